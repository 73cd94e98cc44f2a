#!/usr/bin/env bash
# Builds the Debian package, checks what it holds and depends on, unpacks it into
# a scratch root and starts the program from there. The package's control fields,
# its copyright file, metainfo and desktop entry must all give the version,
# licence and summary that the build was configured with, and no address outside
# .invalid. With CI=true it also installs the package for real with dpkg, starts
# /usr/bin/tarvelin and removes it again. Started, a program must show its window.
#   package_test.sh BUILD_DIR APP_ID VERSION LICENCE "MAINTAINER" "SUMMARY" LICENSE_FILE
set -uo pipefail
build=$1 id=$2 version=$3 licence=$4 maintainer=$5 summary=$6 license_file=$7
here=$(dirname "$0")
# shellcheck source=../missing.sh
source "$here/../missing.sh"
passed=0 failed=0
check() {  # check DESCRIPTION COMMAND..., showing the command's output if it fails
  local what=$1 out; shift
  if out=$("$@" 2>&1); then passed=$((passed + 1))
  else failed=$((failed + 1)); echo "FAILED: $what" >&2; [ -z "$out" ] || sed 's/^/  /' <<<"$out" >&2; fi
}
# Starts a program on a private X server, where it must show its window
# captioned "Tarvelin" and still run, then ends it (shows_window.sh).
starts() { "$here/shows_window.sh" "$1"; }
same() {  # same ACTUAL EXPECTED, saying what differs
  [ "$1" = "$2" ] || { echo "got '$1', expected '$2'"; return 1; }
}
# The one value between an XML element's tags: xml_value FILE 'summary xml:lang="en"'
xml_value() { grep -oP "<$2>\K[^<]*" "$1"; }

cmake --build "$build" --target package >/dev/null || { echo "0 passed, 1 failed"; exit 1; }
deb=$(ls -t "$build"/tarvelin_*.deb | head -n1)
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt Widgets" grep -q 'libqt6widgets6' <<<"$depends"
check "depends on the window's fonts" grep -q 'fonts-liberation2, fonts-comic-neue' <<<"$depends"
check "recommends Qt's Wayland platform" grep -qx 'qt6-wayland' <<<"$(dpkg-deb -f "$deb" Recommends)"
check "the binary is stripped" sh -c "dpkg-deb --fsys-tarfile '$deb' | tar -xO ./usr/bin/tarvelin | file - | grep -q stripped"

root=$(mktemp -d)
trap 'rm -rf "$root" "$root.control"' EXIT
dpkg-deb -x "$deb" "$root"
entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
copyright=$root/usr/share/doc/tarvelin/copyright
for f in usr/bin/tarvelin usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/32x32/apps/$id.png usr/share/icons/hicolor/scalable/apps/$id.svg \
         usr/share/doc/tarvelin/copyright; do
  check "holds /$f" test -s "$root/$f"
done
check "the entry runs the installed binary" grep -qx 'Exec=tarvelin' "$entry"

# One identity everywhere: the control fields, the metainfo and the entry.
check "the control's Version" same "$(dpkg-deb -f "$deb" Version)" "$version"
check "the control's Maintainer" same "$(dpkg-deb -f "$deb" Maintainer)" "$maintainer"
check "the control's summary" same "$(dpkg-deb -f "$deb" Description | head -n1)" "$summary"
check "the metainfo's licence" same "$(xml_value "$metainfo" project_license)" "$licence"
check "the metainfo's release" same "$(grep -oP '<release version="\K[^"]*' "$metainfo")" "$version"
check "the metainfo's summary" same "$(xml_value "$metainfo" 'summary xml:lang="en"')" "$summary"
check "the entry's summary" same "$(sed -n 's/^Comment\[en\]=//p' "$entry")" "$summary"
check "the entry's icon" same "$(sed -n 's/^Icon=//p' "$entry")" "$id"

# Debian's machine-readable copyright file, with LICENSE's notice and text.
notice=$(grep -m1 '^Copyright ' "$license_file")
check "the copyright file's format" same "$(head -n1 "$copyright")" \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
check "the copyright file covers every file" grep -qx 'Files: \*' "$copyright"
check "the copyright file's notice" grep -qxF "Copyright: ${notice#Copyright (c) }" "$copyright"
check "the copyright file's licence" grep -qxF "License: $licence" "$copyright"
check "the copyright file holds LICENSE's text" same \
  "$(sed -n '/^License: /,$p' "$copyright" | tail -n +2 | sed 's/^ //; s/^\.$//')" \
  "$(sed '1,/^Copyright /d' "$license_file" | sed '/./,$!d')"

# No address anyone else may own, in the control fields or any text the package
# installs. A maintainer address set at configure time is the packager's choice.
dpkg-deb -f "$deb" >"$root.control"
maintainer_address=${maintainer##*<}; maintainer_address=${maintainer_address%>}
check "no address outside .invalid" "$here/find_addresses.sh" --allow "$maintainer_address" \
  "$root.control" $(find "$root" -type f)
check "the unpacked program shows its window" starts "$root/usr/bin/tarvelin"

if [ "${CI:-}" = true ]; then
  if [ "$(id -u)" -eq 0 ]; then
    check "dpkg installs the package" dpkg -i "$deb"
    check "the installed program shows its window" starts /usr/bin/tarvelin
    check "dpkg removes it again" dpkg -r tarvelin
  else
    skip_part "root, to install the package with dpkg (CI=true)"
  fi
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] || exit 1
skip_exit 0
