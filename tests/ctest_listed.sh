#!/usr/bin/env bash
# Runs ctest, then says which tests and test cases were skipped and why
# (tests/skipped_tests.py): a skipped test counts as passed in ctest's exit
# status, so CI needs the list to know what its green run left out.
#   ctest_listed.sh CTEST_ARGUMENTS...   runs ctest with them; exits as ctest did
#   ctest_listed.sh --report             prints everything listed so far, or "none"
# With TARVELIN_SKIP_LIST naming a file, each run adds its list to it, and
# --report prints that file: CI gathers all its runs' skips so.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
list=${TARVELIN_SKIP_LIST:-}

if [ "${1:-}" = --report ]; then
  if [ -z "$list" ]; then
    echo "ctest_listed.sh --report: TARVELIN_SKIP_LIST names no file" >&2
    exit 2
  fi
  echo "== skipped tests, each with its reason"
  if [ -s "$list" ]; then cat "$list"; else echo "none"; fi
  exit 0
fi

if [ -n "$list" ]; then
  mkdir -p "$(dirname "$list")"
  touch "$list"
fi
junit=$(mktemp --suffix=.xml)
trap 'rm -f "$junit"' EXIT
# A run that finds no test at all has checked nothing, and must fail. The
# output limits keep every skip message of a long test program in the file.
ctest "$@" --no-tests=error --output-junit "$junit" \
  --test-output-size-passed 16777216 --test-output-size-failed 16777216
status=$?
# The run is named by its build directory or preset, relative to the tree.
run="ctest $*"
for ((i = 1; i < $#; i++)); do
  case ${!i} in
    --test-dir | --preset) j=$((i + 1)); run="${!i} ${!j#"$(cd "$here/.." && pwd)/"}" ;;
  esac
done
skipped=$(python3 "$here/skipped_tests.py" "$junit" "$run")
if [ -n "$skipped" ]; then
  echo "skipped in this run:"
  echo "$skipped"
  if [ -n "$list" ]; then echo "$skipped" >>"$list"; fi
else
  echo "skipped in this run: none"
fi
exit "$status"
