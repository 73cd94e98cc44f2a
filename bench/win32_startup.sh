#!/usr/bin/env bash
# The Windows program's benchmarks under Wine, on the build directory's own
# prefix and X server (tests/win32/wine_run.sh):
#   bench/win32_startup.sh BUILD_DIR [RUNS]
# - start-up to the first shown window and peak working set of tarvelin.exe
#   beside a bare Win32 window program (the floor), RUNS runs each (default
#   21), alternated, medians and ratios;
# - the per-keystroke time in-process (median of 9 samples of 2000 keys);
# - the size of the .exe, stripped as `cmake --install --strip` leaves it.
# Build first: cmake --preset windows && cmake --build --preset windows
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd) runs=${2:-21}
runner=$here/../tests/win32/wine_run.sh
cd "$build"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$runner" --prepare >/dev/null
"$runner" bench/win32/startup_launcher.exe "$runs" win32/tarvelin.exe bench/win32/bare_window.exe |
  sed "s|Z:${build//\//\\\\}\\\\||"
echo
"$runner" bench/win32/keystroke_bench.exe 2000 9
echo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' CMakeCache.txt)
cmake --install . --strip --prefix "$tmp/installed" >/dev/null
"$strip" -o "$tmp/bare_window.exe" bench/win32/bare_window.exe
printf 'tarvelin.exe: %d bytes as built, %d bytes stripped (as installed)\n' \
  "$(stat -c %s win32/tarvelin.exe)" "$(stat -c %s "$tmp/installed/tarvelin.exe")"
printf 'bare_window.exe: %d bytes stripped\n' "$(stat -c %s "$tmp/bare_window.exe")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
