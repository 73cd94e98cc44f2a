#!/usr/bin/env bash
# The Windows program's benchmarks under Wine, on the build directory's own
# prefix and X server (tests/win32/wine_run.sh):
#   bench/win32_startup.sh BUILD_DIR [RUNS]
# - start-up to the first shown window and peak working set of tarvelin.exe
#   beside a bare Win32 window program (the floor), the same with a label and
#   an edit field, and that with the program's manifest too (common controls
#   6), RUNS runs each (default 21), alternated, medians and ratios to the
#   floor. All are stripped, as installed and packaged: a
#   RelWithDebInfo build's debug sections are part of the image Wine loads
#   and would count in the working set;
# - the per-keystroke time in-process (median of 9 samples of 2000 keys);
# - the size of the .exe, as built and stripped (`cmake --install --strip`).
# Build first: cmake --preset windows && cmake --build --preset windows
#
# Everything runs on one processor (TARVELIN_BENCH_CPU, default 1): the
# program, the wineserver and the X server, which the script restarts there
# (it ends the build directory's Wine processes first). Each message a Wine
# program handles is a round trip to the wineserver; on an idle virtual
# machine, a round trip between two processors waits for the other one to
# wake, and made every keystroke five times slower than on a busy machine.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd) runs=${2:-21}
runner=$here/../tests/win32/wine_run.sh
cd "$build"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip=$(sed -n 's/^CMAKE_STRIP:[A-Z]*=//p' CMakeCache.txt)
cmake --install . --strip --prefix "$tmp" >/dev/null
for program in bare_styled_window bare_text_window bare_window; do
  "$strip" -o "$tmp/$program.exe" "bench/win32/$program.exe"
done

cpu=${TARVELIN_BENCH_CPU:-1}
run() { taskset -c "$cpu" "$runner" "$@"; }
"$runner" --shutdown
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); on processor $cpu"
run --prepare >/dev/null
run bench/win32/startup_launcher.exe "$runs" \
  "$tmp/tarvelin.exe" "$tmp/bare_styled_window.exe" "$tmp/bare_text_window.exe" \
  "$tmp/bare_window.exe"
echo
run bench/win32/keystroke_bench.exe 2000 9
echo
printf 'tarvelin.exe: %d bytes as built, %d bytes stripped (as installed)\n' \
  "$(stat -c %s win32/tarvelin.exe)" "$(stat -c %s "$tmp/tarvelin.exe")"
printf 'bare_window.exe: %d bytes stripped\n' "$(stat -c %s "$tmp/bare_window.exe")"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
"$runner" --shutdown
