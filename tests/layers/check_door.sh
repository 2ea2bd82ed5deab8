#!/usr/bin/env bash
# The command layer is the only door to the engine: the window, the web server, the bus and MQTT
# hold the command layer and read the engine through its view (a const Engine), so the
# compiler refuses any change made past the layer (tests/layers/DoorBreach.cpp shows it
# does). What the compiler cannot see is held here: outside the engine and the owner of the
# program's parts (src/app/Program.*), no file names a non-const Engine, calls through a
# pointer that the view leaves writable, or listens to a part of the engine rather than to
# the layer's signals. Prints each such line and fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"
files=$(ls "$src"/ui/*.h "$src"/ui/*.cpp "$src"/ui/widgets/*.h "$src"/ui/widgets/*.cpp "$src"/web/*.h "$src"/web/*.cpp \
           "$src"/bus/*.h "$src"/bus/*.cpp "$src"/mqtt/*.h "$src"/mqtt/*.cpp "$src"/app/*.h "$src"/app/*.cpp | grep -v '/app/Program\.')
# shellcheck disable=SC2086
strip() { sed -E 's#(^|[[:space:]])//.*$##' "$1"; }
bad=""
for f in $files; do
  code=$(strip "$f")
  hits=$( { printf '%s\n' "$code" | grep -nE '(^|[^[:alnum:]_])Engine[[:space:]]*[&*]' | grep -v 'const Engine' ;
            printf '%s\n' "$code" | grep -nE '^[[:space:]]*Engine[[:space:]]+[A-Za-z_]+[[:space:]]*[;({]' ;
            printf '%s\n' "$code" | grep -nE '(engine_?|View\(\)|commandsView\(\))(\.[A-Za-z_][A-Za-z0-9_]*(\[[^]]*\])?)+->' ;
            printf '%s\n' "$code" | grep -nE 'EngineForTests' ;
            printf '%s\n' "$code" | grep -nE '&(Engine|LedOutput|ModeSwitch|ModeRunner|SequencePlayer|ConditionMode|KeyboardMode|MusicMode|CpuRamMode|SoundAnalysis|PluginHost)::[a-z][A-Za-z]*[[:space:]]*[,)]' ; } || true)
  [ -n "$hits" ] && bad+="$(printf '%s\n' "$hits" | sed "s#^#${f#$src/}:#")"$'\n'
done
if [ -n "$bad" ]; then
  echo "Ways past the command layer into the engine:"
  printf '%s' "$bad"
  exit 1
fi
echo "the window, the web server, the bus and MQTT reach the engine through the command layer alone"
