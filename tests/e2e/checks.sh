# The checks both end-to-end scripts count and report, sourced by them: each
# check says ok or FAIL under the current step, and summary ends the script
# with the counts, failing if any check did. A script that also sources
# tests/missing.sh ends with 77 when every check passed but a part was skipped.
passed=0
failed=0
step="start"

pass() {
  passed=$((passed + 1))
  echo "ok    [$step] $1"
}
fail() {
  failed=$((failed + 1))
  echo "FAIL  [$step] $1"
}
# expect WHAT EXPECTED ACTUAL
expect() {
  if [ "$2" = "$3" ]; then pass "$1: \"$3\""; else fail "$1: expected \"$2\", saw \"$3\""; fi
}
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ] || exit 1
  if declare -F skip_exit >/dev/null; then skip_exit 0; fi
  exit 0
}
