#!/usr/bin/env bash
# A mode is its runner, its page and one row of the mode table: no mode's name (as the bus,
# the web and the command line know it), its drawing, its scheme kind's icon or extension,
# or its list block's header is written anywhere but in src/engine/modes/ModeTable.cpp — not in
# the program's other sources, the web page or the build. Comments may name them. Prints
# each place that does and fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
names='down|up|custom|keyboard|music|cpuram'
pattern="[\"'](${names})[\"']|[\"'/](${names}|CpuRam)\.(svg|ico)\b|\[>(Sestava|MusicConditions|CPUConditions|KEYConditions)<\]|[\"']\.?(cl|kl|ml|crl)[\"']|data-mode=\"(${names})\""
bad=""
while IFS= read -r -d '' f; do
  case "$f" in "$root/src/engine/modes/ModeTable.cpp") continue ;; esac
  # The code of each line without its comment (// in C++ and JavaScript, # in CMake).
  case "$f" in
    *.txt|*.cmake) code=$(sed -E 's/#.*$//' "$f") ;;
    *) code=$(sed -E 's#(^|[[:space:]])//.*$##' "$f") ;;
  esac
  hits=$(printf '%s\n' "$code" | grep -nE "$pattern" || true)
  [ -n "$hits" ] && bad+="$(printf '%s\n' "$hits" | sed "s#^#${f#$root/}:#")"$'\n'
done < <(find "$root/src" "$root/resources/web" "$root/cmake" "$root/tools" "$root/CMakeLists.txt" -type f \
           \( -name '*.cpp' -o -name '*.h' -o -name '*.js' -o -name '*.html' -o -name 'CMakeLists.txt' -o -name '*.cmake' \) -print0)
if [ -n "$bad" ]; then
  echo "Mode names written outside the mode table (src/engine/modes/ModeTable.cpp):"
  printf '%s' "$bad"
  exit 1
fi
echo "no mode name outside the mode table"
