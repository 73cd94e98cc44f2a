#!/usr/bin/env bash
# The source tree's own files hold no address that the project does not
# control. The list of those files is git's, so the test needs a checkout;
# outside one it is skipped (tests/missing.sh: under TARVELIN_REQUIRE_ALL=1 it
# fails). The check's own test is left out: it holds made-up addresses on
# purpose.
#   tree_addresses.sh SOURCE_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
source "$here/../missing.sh"
cd "$1"
command -v git >/dev/null || skip_test "git, to list the tree's files (package git)"
# A checkout owned by another user (root running the tests of someone's tree)
# is one git refuses to read; this one is ours to read, and only its list of
# files is asked for.
git_here() { git -c safe.directory="$(pwd -P)" "$@"; }
if ! git_here rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  skip_test "a git checkout, to list the tree's files: $(pwd -P) is not one"
fi
list=$(mktemp)
trap 'rm -f "$list"' EXIT
git_here ls-files -z ':!tests/install/find_addresses_test.sh' >"$list"
# An empty list would pass without checking anything.
count=$(tr -cd '\0' <"$list" | wc -c)
if [ "$count" -eq 0 ]; then
  echo "git lists no file in $(pwd -P)"
  exit 1
fi
echo "$count files"
xargs -0 "$here/find_addresses.sh" <"$list"
