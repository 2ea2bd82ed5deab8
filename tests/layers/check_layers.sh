#!/usr/bin/env bash
# The engine, the web server beside it and the platform layer beneath them are the program
# without its window: no file of theirs may include a header of Qt Widgets or Qt Gui, a
# widget part of the platform layer, or a file of the window. Prints each such include and fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"
bad=$(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]((QtWidgets|QtGui)/|Q(Widget|Application|GuiApplication|Painter|Color|Palette|Pixmap|Image|Icon|Font|FontMetrics|Screen|Window|Dialog|MessageBox|Label|LineEdit|PlainTextEdit|ListWidget|PushButton|ToolButton|CheckBox|ComboBox|Slider|Menu|SystemTrayIcon|TextBrowser|Frame|ColorDialog|FileDialog|InputDialog|KeyEvent|MouseEvent|StyledItemDelegate|Drag)\b|ui/|ui/widgets/)' \
      "$src"/engine/*.h "$src"/engine/*.cpp "$src"/platform/*.h "$src"/platform/*.cpp "$src"/web/*.h "$src"/web/*.cpp || true)
if [ -n "$bad" ]; then
  echo "Files of the engine, the web server or the platform layer that include parts of the window:"
  echo "$bad"
  exit 1
fi
echo "engine, web and platform: $(ls "$src"/engine/* "$src"/web/* "$src"/platform/*.* | wc -l) files, none includes a part of the window"
