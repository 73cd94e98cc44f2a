#!/usr/bin/env bash
# Compares what the core makes of its fixed corpus (tests/core/corpus_output.cpp)
# in a build for another machine, run here through that build's emulator (Wine,
# node), with what a native x86-64 Linux build of the same sources makes of it:
#   compare_corpus.sh NATIVE_core_corpus EMULATOR... core_corpus
# Every byte must agree. A native program that is missing, fails or prints
# nothing is a failure, never a pass: there would be nothing to compare with.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 NATIVE_core_corpus [EMULATOR...] core_corpus" >&2
  exit 2
fi
native=$1
shift

if [ ! -x "$native" ]; then
  echo "the native corpus program $native is missing: build this preset first" >&2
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
if ! "$@" >"$tmp/target"; then
  echo "the corpus program failed: $*" >&2
  exit 1
fi
if cmp -s "$tmp/native" "$tmp/target"; then
  echo "identical to the native build's output: $(wc -l <"$tmp/target") lines," \
    "$(wc -c <"$tmp/target") bytes"
  exit 0
fi
echo "DIFFERS from the native build's output:" >&2
cmp "$tmp/native" "$tmp/target" >&2
diff "$tmp/native" "$tmp/target" | head -20 >&2
exit 1
