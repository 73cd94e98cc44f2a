#!/usr/bin/env bash
# Builds the core for another machine with Debian's cross compilers and checks
# it there:
#
#   bash tools/cross_core.sh <triple>
#
#   aarch64-linux-gnu     64-bit ARM: long double is the 128-bit format, so the
#                         software type, on 128-bit integers; under qemu-aarch64
#   i686-linux-gnu        32-bit x86: x87 long double, no 128-bit integers;
#                         under qemu-i386, the suite on a processor without
#                         SSE (a Pentium II), as Debian's i386 baseline allows
#   arm-linux-gnueabihf   32-bit ARM: long double is a double, so the software
#                         type, on its portable wide arithmetic; under qemu-arm
#   i686-w64-mingw32      32-bit Windows: the whole program (the windows-i686
#                         preset), linked statically; nothing runs (this
#                         machine's kernel runs no 32-bit x86 code, and so Wine
#                         cannot either)
#
# For a Linux triple: builds GoogleTest for it into build-cross/, then the
# core's tests with the preset cross-<triple> (the toolchain file
# cross/<triple>.cmake), checks that the programs are for that machine, runs
# the core's suite under qemu-user, and compares what the core makes of a fixed
# corpus (tests/core/corpus_output.cpp) there, byte for byte, with what three
# x86-64 builds make of it: x87 long double (the default preset), the software
# type (soft) and the software type on its portable wide arithmetic
# (portable). Those are the presets' own build directories, shared with
# whoever else builds them. Exits non-zero when a test fails or an output
# differs in one byte.
#
# Installs the packages it needs with apt-get when they are missing (as root, or
# through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ]; then
  sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2
  exit 2
fi
triple=$1

# Per triple: its packages, its emulator, the processor the emulator shows the
# suite (its default when empty), and the machine field of its executables
# (ELF e_machine, or the PE header's Machine for Windows).
test_cpu=""
case "$triple" in
  aarch64-linux-gnu)
    packages=(g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user googletest)
    qemu=qemu-aarch64 machine=183 ;;
  i686-linux-gnu)
    packages=(g++-i686-linux-gnu libc6-dev-i386-cross qemu-user googletest)
    qemu=qemu-i386 machine=3 test_cpu=pentium2 ;;
  arm-linux-gnueabihf)
    packages=(g++-arm-linux-gnueabihf libc6-dev-armhf-cross qemu-user googletest)
    qemu=qemu-arm machine=40 ;;
  i686-w64-mingw32)
    packages=(g++-mingw-w64-i686-posix)
    qemu="" machine=332 ;;  # 0x14c, IMAGE_FILE_MACHINE_I386
  *)
    echo "unknown triple $triple; cross/ has a toolchain file for each known one" >&2
    exit 2 ;;
esac
packages+=(g++ cmake ninja-build libgtest-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

out="$root/build-cross"
mkdir -p "$out"

# The machine field of an executable: ELF's e_machine at byte 18, or the PE
# header's, which starts where the 32-bit word at byte 60 says.
machine_of() {
  if [ "$(head -c2 "$1")" = MZ ]; then
    local pe
    pe=$(od -An -j60 -N4 -tu4 "$1" | tr -d ' ')
    od -An -j$((pe + 4)) -N2 -tu2 "$1" | tr -d ' '
  else
    od -An -j18 -N2 -tu2 "$1" | tr -d ' '
  fi
}

if [ -z "$qemu" ]; then
  echo "== the program for $triple (preset windows-i686), statically linked"
  cmake --preset windows-i686 >/dev/null
  cmake --build --preset windows-i686
  for program in build-windows-i686/win32/tarvelin.exe build-windows-i686/tests/core/core_corpus.exe; do
    got=$(machine_of "$program")
    if [ "$got" != "$machine" ]; then
      echo "the $triple build made $program for machine $got, not $machine" >&2
      exit 1
    fi
    # Statically linked: the only DLLs it names are the system's own.
    dlls=$("$triple-objdump" -p "$program" | sed -n 's/^\tDLL Name: //p' | tr '\n' ' ')
    echo "$triple: $(basename "$program") links ($(stat -c %s "$program") bytes; DLLs: $dlls)"
    case "$dlls" in
      *libstdc++*|*libgcc*|*libwinpthread*)
        echo "the $triple program $program needs MinGW's DLLs: not statically linked" >&2
        exit 1 ;;
    esac
  done
  exit 0
fi

echo "== GoogleTest for $triple, from /usr/src/googletest"
cmake -S /usr/src/googletest -B "$out/googletest-build-$triple" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$root/cross/$triple.cmake" \
  -DCMAKE_INSTALL_PREFIX="$out/googletest-$triple" -DBUILD_GMOCK=OFF >/dev/null
cmake --build "$out/googletest-build-$triple"
cmake --install "$out/googletest-build-$triple" >/dev/null

echo "== the core and its tests for $triple (preset cross-$triple)"
cmake --preset "cross-$triple" >/dev/null
cmake --build --preset "cross-$triple"
got=$(machine_of "$out/$triple/tests/core/core_corpus")
if [ "$got" != "$machine" ]; then
  echo "the $triple build made programs for machine $got, not $machine" >&2
  exit 1
fi

echo "== the core's tests on $triple, under $qemu${test_cpu:+ as a $test_cpu}"
if [ -n "$test_cpu" ]; then export QEMU_CPU=$test_cpu; fi
# Through the wrapper that lists what was skipped (the armhf C library has no
# rounding to the extended format, so a few comparisons skip there).
bash "$root/tests/ctest_listed.sh" --preset "cross-$triple"
unset QEMU_CPU  # the corpus program may use SSE2 (tests/core/CMakeLists.txt)

echo "== the x86-64 builds: x87 long double, the software type, its portable wide arithmetic"
# preset:name of its output
for reference in default:x86-64 soft:x86-64-soft portable:x86-64-portable; do
  preset=${reference%%:*} name=${reference#*:}
  # A build directory configured already (by README's command, say) is kept.
  case "$preset" in default) dir=build ;; *) dir=build-$preset ;; esac
  [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build "$dir" --target core_corpus
  # Once per state of the program: a corpus newer than its program is kept.
  if [ ! "$out/corpus-$name.txt" -nt "$dir/tests/core/core_corpus" ]; then
    "$dir/tests/core/core_corpus" >"$out/corpus-$name.txt.new"
    mv "$out/corpus-$name.txt.new" "$out/corpus-$name.txt"
  fi
done

echo "== the corpus on $triple against the x86-64 builds"
"$qemu" -L "/usr/$triple" "$out/$triple/tests/core/core_corpus" >"$out/corpus-$triple.txt"

status=0
for other in x86-64-soft x86-64-portable "$triple"; do
  if cmp -s "$out/corpus-x86-64.txt" "$out/corpus-$other.txt"; then
    echo "$other: identical to x86-64 ($(wc -l <"$out/corpus-$other.txt") lines," \
      "$(wc -c <"$out/corpus-$other.txt") bytes)"
  else
    echo "$other: DIFFERS from x86-64; first differences:" >&2
    diff "$out/corpus-x86-64.txt" "$out/corpus-$other.txt" | head -20 >&2 || true
    status=1
  fi
done
exit $status
