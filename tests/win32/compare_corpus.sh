#!/usr/bin/env bash
# Compares what the core makes of its fixed corpus in this Windows build, run
# under Wine, with what a native x86-64 Linux build of the same sources makes
# of it:
#   compare_corpus.sh WINE_RUNNER core_corpus.exe NATIVE_core_corpus
# Every byte must agree. A native program that is missing or prints nothing is
# a failure, never a pass: there would be nothing to compare with.
set -uo pipefail
runner=$1
program=$2
native=$3

if [ ! -x "$native" ]; then
  echo "the native corpus program $native is missing: build the windows preset first" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! "$native" >"$tmp/native"; then
  echo "the native corpus program failed" >&2
  exit 1
fi
if [ ! -s "$tmp/native" ]; then
  echo "the native corpus program printed nothing" >&2
  exit 1
fi
if ! "$runner" "$program" >"$tmp/wine"; then
  echo "core_corpus failed under Wine" >&2
  exit 1
fi
if cmp -s "$tmp/native" "$tmp/wine"; then
  echo "identical to the native build's output: $(wc -l <"$tmp/wine") lines, $(wc -c <"$tmp/wine") bytes"
  exit 0
fi
echo "DIFFERS from the native build's output; first differences:" >&2
diff "$tmp/native" "$tmp/wine" | head -20 >&2
exit 1
