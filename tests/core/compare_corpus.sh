#!/usr/bin/env bash
# Compares what the core makes of its fixed corpus (tests/core/corpus_output.cpp)
# with what it must make of it, byte for byte:
#   compare_corpus.sh NATIVE_core_corpus EMULATOR... core_corpus
#     a build for another machine, run here through that build's emulator
#     (Wine, node), against a native x86-64 Linux build of the same sources;
#   compare_corpus.sh --digest DIGEST_FILE [EMULATOR...] core_corpus
#     any build against the SHA-256 digest checked in beside this script
#     (corpus.sha256), so that every compiler and every machine, GCC 12 and 14
#     and clang alike, is held to the same bytes.
# A reference that is missing, fails or is empty is a failure, never a pass:
# there would be nothing to compare with.
set -uo pipefail
usage() {
  echo "usage: $0 NATIVE_core_corpus [EMULATOR...] core_corpus" >&2
  echo "       $0 --digest DIGEST_FILE [EMULATOR...] core_corpus" >&2
  exit 2
}
[ $# -ge 2 ] || usage

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The corpus program's output into $tmp/target; a program that fails is a failure.
run_target() {
  if ! "$@" >"$tmp/target"; then
    echo "the corpus program failed: $*" >&2
    exit 1
  fi
}
sizes() {
  echo "$(wc -l <"$tmp/target") lines, $(wc -c <"$tmp/target") bytes"
}

if [ "$1" = "--digest" ]; then
  [ $# -ge 3 ] || usage
  digest_file=$2
  shift 2
  expected=$(sed -n 's/^\([0-9a-f]\{64\}\)\b.*/\1/p' "$digest_file" 2>/dev/null | head -n1)
  if [ -z "$expected" ]; then
    echo "no SHA-256 digest in $digest_file" >&2
    exit 1
  fi
  run_target "$@"
  got=$(sha256sum <"$tmp/target" | cut -d' ' -f1)
  if [ "$got" = "$expected" ]; then
    echo "the checked-in digest: $(sizes)"
    exit 0
  fi
  echo "DIFFERS from the checked-in digest: $(sizes)" >&2
  echo "  expected $expected ($digest_file)" >&2
  echo "  got      $got" >&2
  echo "A change of the corpus or of what the core computes that is meant needs a new" >&2
  echo "digest, made by a build that passes the whole suite and agreed by the others." >&2
  exit 1
fi

native=$1
shift
if [ ! -x "$native" ]; then
  echo "the native corpus program $native is missing: build this preset first" >&2
  exit 1
fi
if ! "$native" >"$tmp/native"; then
  echo "the native corpus program failed" >&2
  exit 1
fi
if [ ! -s "$tmp/native" ]; then
  echo "the native corpus program printed nothing" >&2
  exit 1
fi
run_target "$@"
if cmp -s "$tmp/native" "$tmp/target"; then
  echo "identical to the native build's output: $(sizes)"
  exit 0
fi
echo "DIFFERS from the native build's output:" >&2
cmp "$tmp/native" "$tmp/target" >&2
diff "$tmp/native" "$tmp/target" | head -20 >&2
exit 1
