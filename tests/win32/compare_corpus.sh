#!/usr/bin/env bash
# Compares what the core makes of its fixed corpus in this Windows build, run
# under Wine, with what a native x86-64 Linux build made of it (a file):
#   compare_corpus.sh WINE_RUNNER core_corpus.exe NATIVE_OUTPUT
# Every byte must agree. Exits 77 (reported as skipped) when no native output
# was named at configure time.
set -uo pipefail
runner=$1
program=$2
native=${3:-}

if [ -z "$native" ]; then
  echo "TARVELIN_NATIVE_CORPUS is not set: no native output to compare with"
  exit 77
fi
if [ ! -s "$native" ]; then
  echo "the native corpus output $native is missing or empty" >&2
  exit 1
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
if ! "$runner" "$program" >"$out"; then
  echo "core_corpus failed under Wine" >&2
  exit 1
fi
if cmp -s "$native" "$out"; then
  echo "identical to the native build's output: $(wc -l <"$out") lines, $(wc -c <"$out") bytes"
  exit 0
fi
echo "DIFFERS from the native build's output ($native); first differences:" >&2
diff "$native" "$out" | head -20 >&2
exit 1
