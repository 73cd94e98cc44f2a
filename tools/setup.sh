#!/usr/bin/env bash
# Installs what building, running and testing Tarvelin needs on Debian 12 or 13.
# Every name below is a package both releases have.
# Safe to run again; uses sudo when not run as root.
set -euo pipefail

packages=(
  # build
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools
  # the window's fonts: substitutes with the designed text heights
  fonts-liberation2 fonts-comic-neue
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils openbox xdotool xclip dbus-daemon at-spi2-core libglib2.0-bin bc
  # the program's Wayland platform, and its test in a headless Wayland session
  # with Xwayland (tests/ui/wayland_session.sh)
  qt6-wayland weston xwayland
  # the screen-reader tests (tests/a11y): Orca and the Python bindings it runs on
  orca python3-pyatspi
  # the documentation's window pictures (tools/screenshot_x11.sh, screenshot_wine.sh)
  imagemagick
  # installation and package checks
  desktop-file-utils appstream dpkg-dev file
  # the list of the tree's files for the address check
  git
  # CI's run of the Linux suite in a fresh Debian 13 root (tools/debian13_suite.sh)
  debootstrap
  # fuzzing (libFuzzer) and clang's sanitizer runtimes: the release's own
  # clang (14 on Debian 12, 19 on Debian 13), which any recent one serves; the clang
  # preset builds the core and its suite with it too
  clang libclang-rt-dev
  # the core built for other machines (tools/cross_core.sh): aarch64, i686 and
  # armhf Linux run under qemu, 32-bit Windows linked only
  qemu-user googletest
  g++-aarch64-linux-gnu libc6-dev-arm64-cross
  g++-i686-linux-gnu libc6-dev-i386-cross
  g++-arm-linux-gnueabihf libc6-dev-armhf-cross
  # the Windows builds (MinGW-w64; the posix variants have std::thread) and
  # their tests under Wine. Only the 64-bit Wine: wine32 cannot run here and
  # breaks the launcher for 64-bit programs. GoogleTest is built for Windows
  # from the googletest sources above. Wine's preloader is only suggested by
  # wine64, but without it a few starts in 10,000 fail before the program
  # runs (tests/win32/wine_run.sh says why).
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine64-preloader
  # Wine's own "MS Sans Serif" and the other system fonts, copied into every
  # Wine prefix the tests make (tests/win32/wine_fonts.sh)
  fonts-wine
  # the core in WebAssembly (the web preset): Debian's emscripten, whose system
  # libraries come prebuilt, and the nodejs it depends on, which runs the tests.
  # Not Debian's npm in this list: it conflicts with NodeSource's nodejs, which
  # some machines have in place of Debian's (see the end of this script).
  emscripten
  # the web page's end-to-end tests drive Debian's chromium, headless
  chromium
  # ...and Firefox ESR (WebDriver BiDi) and WebKitGTK's MiniBrowser (in
  # libwebkit2gtk-4.1-0) through WebKitWebDriver, on Xvfb with real X keys
  firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0
  # ...the French locale WebKit needs for its language (made privately, LOCPATH)
  locales
  # the web page's fonts, subset at build time (web/site.cmake) and read by
  # its check: fontTools and the brotli of WOFF 2.0, for Debian's python3
  python3-fonttools python3-brotli
  # the Windows layout generator and the package tests' link reader (python3),
  # the installer (NSIS, through CPack) and the check of the portable zip
  python3 nsis unzip
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The web page's end-to-end tests (tests/web) drive chromium through
# playwright-core, firefox-esr through puppeteer-core and MiniBrowser through
# selenium-webdriver, pinned by tests/web/package-lock.json and installed there
# with npm ci (the package only: it downloads no browser). The lock file keeps
# no "funding" links, which npm ci never reads: the tree holds no address the
# project does not control (tests/install/tree_addresses.sh), so a lock file
# remade by npm install has them taken out again. NodeSource's nodejs
# brings its own npm; Debian's npm, which conflicts with that nodejs, is
# installed only where there is no npm at all.
if ! command -v npm >/dev/null; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends npm
fi
(cd "$(dirname "$0")/../tests/web" && npm ci --no-audit --no-fund)
