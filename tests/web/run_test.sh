#!/usr/bin/env bash
# Runs one end-to-end script of the web page in headless Chromium:
#   run_test.sh SCRIPT SITE_FOLDER [MORE ARGUMENTS FOR THE SCRIPT]
# Without playwright-core (tools/setup.sh installs it into tests/web with
# npm ci) or Debian's chromium the script cannot run: it is skipped with the
# reason, or fails under TARVELIN_REQUIRE_ALL=1 (tests/missing.sh).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
source "$here/../missing.sh"

script=$1 site=$2
shift 2
node=${TARVELIN_NODE:-node}
chromium=${TARVELIN_CHROMIUM:-/usr/bin/chromium}
command -v "$node" >/dev/null || skip_test "node (tools/setup.sh)"
[ -f "$here/node_modules/playwright-core/package.json" ] ||
  skip_test "playwright-core in tests/web/node_modules (tools/setup.sh runs npm ci there)"
[ -x "$chromium" ] || skip_test "$chromium (Debian's chromium, tools/setup.sh)"
# The site is this build's own output: without it the build is broken, which
# is a failure, not something missing from the machine.
if [ ! -f "$site/index.html" ]; then
  echo "FAIL: no site at $site (build the web preset first)" >&2
  exit 1
fi
export TARVELIN_CHROMIUM=$chromium
exec "$node" "$here/$script" "$site" "$@"
