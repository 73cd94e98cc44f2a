#!/usr/bin/env bash
# Runs one end-to-end script of the web page in one browser engine:
#   run_test.sh SCRIPT SITE_FOLDER [MORE ARGUMENTS FOR THE SCRIPT]
# TARVELIN_WEB_ENGINE chooses it: chromium (the default, headless, through
# playwright-core), firefox (Debian's firefox-esr, headless, through
# puppeteer-core) or webkit (MiniBrowser through WebKitWebDriver and
# selenium-webdriver, on a private X server with a window manager).
# Without node, the npm packages (tools/setup.sh installs them into tests/web
# with npm ci) or the engine's Debian packages the script cannot run: it is
# skipped with the reason, or fails under TARVELIN_REQUIRE_ALL=1
# (tests/missing.sh).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../missing.sh
source "$here/../missing.sh"

script=$1 site=$2
shift 2
node=${TARVELIN_NODE:-node}
engine=${TARVELIN_WEB_ENGINE:-chromium}
command -v "$node" >/dev/null || skip_test "node (tools/setup.sh)"
need_module() {
  [ -f "$here/node_modules/$1/package.json" ] ||
    skip_test "$1 in tests/web/node_modules (tools/setup.sh runs npm ci there)"
}
# Playwright drives Chromium, and the tests are written to its page: always.
need_module playwright-core
wrap=()
case $engine in
  chromium)
    chromium=${TARVELIN_CHROMIUM:-/usr/bin/chromium}
    need_program "$chromium" "Debian's chromium"
    export TARVELIN_CHROMIUM=$chromium ;;
  firefox)
    need_module puppeteer-core
    need_program "${TARVELIN_FIREFOX:-/usr/bin/firefox-esr}" "Debian's firefox-esr" ;;
  webkit)
    need_module selenium-webdriver
    need_program "${TARVELIN_WEBKIT_DRIVER:-/usr/bin/WebKitWebDriver}" "Debian's webkit2gtk-driver"
    need_program "${TARVELIN_MINIBROWSER:-/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser}" "Debian's libwebkit2gtk-4.1-0"
    for p in Xvfb openbox xdotool xclip xdpyinfo localedef; do need_program "$p" "X server tools and locales"; done
    wrap=(bash "$here/../ui/with_xvfb.sh") ;;
  *)
    echo "FAIL: unknown TARVELIN_WEB_ENGINE \"$engine\" (chromium, firefox or webkit)" >&2
    exit 1 ;;
esac
# The site is this build's own output: without it the build is broken, which
# is a failure, not something missing from the machine.
if [ ! -f "$site/index.html" ]; then
  echo "FAIL: no site at $site (build the web preset first)" >&2
  exit 1
fi
export TARVELIN_WEB_ENGINE=$engine
exec "${wrap[@]}" "$node" "$here/$script" "$site" "$@"
