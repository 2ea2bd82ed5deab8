#!/usr/bin/env bash
# The engine, the bus and the web server beside it and the platform layer beneath them are
# the program without its window: no file of theirs may include a header of Qt Widgets or
# Qt Gui, a widget part of the platform layer, or a file of the window; and the engine needs
# no Qt D-Bus (the bus is an adapter of its own). Prints each such include and fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"
bad=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((QtWidgets|QtGui)/|Q(Widget|Application|GuiApplication|Painter|Color|Palette|Pixmap|Image|Icon|Font|FontMetrics|Screen|Window|Dialog|MessageBox|Label|LineEdit|PlainTextEdit|ListWidget|PushButton|ToolButton|CheckBox|ComboBox|Slider|Menu|SystemTrayIcon|TextBrowser|Frame|ColorDialog|FileDialog|InputDialog|KeyEvent|MouseEvent|StyledItemDelegate|Drag)\b|ui/|ui/widgets/)' \
      "$src"/engine/*.h "$src"/engine/*.cpp "$src"/engine/*/*.h "$src"/engine/*/*.cpp "$src"/platform/*.h "$src"/platform/*.cpp "$src"/web/*.h "$src"/web/*.cpp \
      "$src"/bus/*.h "$src"/bus/*.cpp "$src"/mqtt/*.h "$src"/mqtt/*.cpp || true)
bad+=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](QtDBus/|QDBus)' "$src"/engine/*.h "$src"/engine/*.cpp "$src"/engine/*/*.h "$src"/engine/*/*.cpp || true)
if [ -n "$bad" ]; then
  echo "Files of the engine, the bus, the web server or the platform layer that include parts of the window (or, in the engine, of Qt D-Bus):"
  echo "$bad"
  exit 1
fi
echo "engine, bus, web and platform: $(ls "$src"/engine/*.* "$src"/engine/*/*.* "$src"/bus/* "$src"/mqtt/* "$src"/web/* "$src"/platform/*.* | wc -l) files, none includes a part of the window"
