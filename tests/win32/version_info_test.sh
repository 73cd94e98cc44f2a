#!/usr/bin/env bash
# Checks a packaged Windows file's version information against the identity
# the build was configured with, and that none of its strings holds an address
# outside .invalid:
#   version_info_test.sh RUNNER READER.exe FIND_ADDRESSES FILE [--in-zip MEMBER] NAME=VALUE...
# READER (version_info.cpp) prints what Windows reads from FILE, one NAME=VALUE
# a line; each NAME=VALUE given must be among them exactly. With --in-zip, the
# file checked is MEMBER (a file name) inside the zip FILE, as users get it.
set -uo pipefail
runner=$1 reader=$2 find_addresses=$3 file=$4
shift 4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ "${1:-}" = --in-zip ]; then
  unzip -q "$file" -d "$tmp/zip" || exit 1
  file=$(find "$tmp/zip" -name "$2" | head -n1)
  [ -n "$file" ] || { echo "FAIL  the zip holds no $2"; exit 1; }
  shift 2
fi

"$runner" "$reader" "$file" >"$tmp/info.txt" || { echo "FAIL  no version information read"; exit 1; }
echo "      what Windows reads from $(basename "$file"):"
sed 's/^/      /' "$tmp/info.txt"

passed=0 failed=0
for expected in "$@"; do
  if grep -qxF -- "$expected" "$tmp/info.txt"; then
    passed=$((passed + 1)); echo "ok    $expected"
  else
    failed=$((failed + 1)); echo "FAIL  $expected"
    grep -F -- "${expected%%=*}=" "$tmp/info.txt" | sed 's/^/      got /'
  fi
done
if out=$("$find_addresses" "$tmp/info.txt"); then
  passed=$((passed + 1)); echo "ok    no address outside .invalid"
else
  failed=$((failed + 1)); echo "FAIL  an address outside .invalid:"; echo "$out"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
