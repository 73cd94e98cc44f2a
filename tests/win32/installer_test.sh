#!/usr/bin/env bash
# Installs the Windows package as a user would, in a Wine prefix made for this
# test alone, and removes it again:
#   installer_test.sh RUNNER INSTALLER.exe PORTABLE.zip NAME PACKAGE_NAME VERSION "PUBLISHER"
#                     LICENSE_FILE FIND_ADDRESSES
# The installer runs silently (/S); the program, its licence, the Start menu
# shortcut and the entry in the installed programs (name, version, publisher,
# icon) must be where Windows looks for them, with no address outside .invalid;
# the installed program starts, shows its window and ends with 0 when closed;
# the silent uninstaller must leave the prefix's files and registry as they
# were before the installer ran. The portable zip must hold the same program
# and the licence.
#
# The prefix is fresh, not the suite's shared one, so that nothing another test
# left there is taken for the installer's work; it is removed at the end. The X
# display is the suite's (RUNNER --display); CTest runs this test alone, so the
# only window named NAME on it is the one started here.
set -uo pipefail
runner=$1 installer=$2 zip=$3 name=$4 package=$5 version=$6 publisher=$7 license_file=$8
find_addresses=$9

passed=0 failed=0
check() {  # check DESCRIPTION COMMAND..., showing the command's output if it fails
  local what=$1 out; shift
  if out=$("$@" 2>&1); then passed=$((passed + 1)); echo "ok    $what"
  else failed=$((failed + 1)); echo "FAIL  $what"; [ -z "$out" ] || printf '      %s\n' "${out//$'\n'/$'\n'      }"; fi
}
same() { [ "$1" = "$2" ] || { echo "got '$1', expected '$2'"; return 1; }; }
absent() { [ ! -e "$1" ] || { echo "still there:"; find "$1" | head; return 1; }; }
now() { date +%s%3N; }
# The local path a shell link (.lnk) points to: the header's flags say which
# parts follow; the link info holds the path as ANSI text.
link_target() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
pos = 76
if flags & 1:  # an item id list first
    pos += 2 + struct.unpack_from("<H", data, pos)[0]
if flags & 2:  # the link info
    info = pos
    local = struct.unpack_from("<I", data, info + 16)[0]
    end = data.index(b"\0", info + local)
    print(data[info + local:end].decode("cp1252"))
PY
}
elapsed() { local ms=$(($(now) - $1)); printf '%d.%03d s' $((ms / 1000)) $((ms % 1000)); }

for f in "$installer" "$zip" "$license_file"; do
  [ -s "$f" ] || { echo "FAIL  $f is missing: build the packages first (cpack)"; exit 1; }
done

display=$("$runner" --display) || { echo "FAIL  no X display from $runner"; exit 1; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-installer.XXXXXX")
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  if [ -d "$tmp/prefix" ]; then
    WINEPREFIX=$tmp/prefix wineserver -k 2>/dev/null
    WINEPREFIX=$tmp/prefix wineserver -w 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM  # CTest's timeout too: the prefix still goes

export WINEPREFIX=$tmp/prefix DISPLAY=$display WINEDEBUG=-all
# No prompts for Mono or Gecko; no menus, .desktop files or icons written into
# the user's home for the installer's shortcuts.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/$name"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/$name"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$name"

# --- the prefix --------------------------------------------------------------
start=$(now)
# With Wine's fonts, as the suite's own prefix (wine_fonts.sh): the installed
# program is started below. They go in first, so that making the prefix
# registers them and no later program adds them to the registry.
. "$(dirname "$0")/wine_fonts.sh"
install_wine_fonts "$WINEPREFIX" || { echo "FAIL  no fonts for the prefix"; exit 1; }
wine wineboot -i >"$tmp/wineboot.log" 2>&1
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL  wineboot made no prefix:"; cat "$tmp/wineboot.log"; exit 1; }
echo "      prefix made in $(elapsed "$start")"

# What the prefix holds before the installer runs, to compare after the
# uninstaller: its files (outside the system folder and the temporary ones,
# which Wine itself changes as programs run), and the registry's software
# keys with their values. A snapshot that could not be taken is a failure:
# two empty ones would compare equal.
snapshot() {
  (cd "$drive" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort) >"$tmp/$1.files" ||
    { echo "listing C: failed"; return 1; }
  : >"$tmp/$1.reg"
  local hive
  for hive in 'HKEY_LOCAL_MACHINE\Software' 'HKEY_CURRENT_USER\Software'; do
    rm -f "$tmp/hive.reg"
    if ! wine reg export "$hive" "$tmp/hive.reg" /y >"$tmp/export.log" 2>&1; then
      echo "wine reg export $hive failed:"; cat "$tmp/export.log"; return 1
    fi
    iconv -f UTF-16 -t UTF-8 "$tmp/hive.reg" | tr -d '\r' >"$tmp/hive.txt" ||
      { echo "the export of $hive is not UTF-16 text"; return 1; }
    grep -qixF "[$hive]" "$tmp/hive.txt" ||
      { echo "the export of $hive does not hold the key:"; head -5 "$tmp/hive.txt"; return 1; }
    cat "$tmp/hive.txt" >>"$tmp/$1.reg"
  done
}
if ! out=$(snapshot before); then
  echo "FAIL  the prefix's files and registry before installing:"; printf '      %s\n' "${out//$'\n'/$'\n'      }"
  exit 1
fi

# --- installing --------------------------------------------------------------
start=$(now)
wine "$installer" /S
status=$?
wineserver -w
check "the installer exits with 0 (in $(elapsed "$start"))" same "$status" 0
check "the program is in Program Files\\$name" test -s "$folder/$package.exe"
cp "$folder/$package.exe" "$tmp/installed.exe" 2>/dev/null
check "the licence is installed beside it" cmp "$license_file" "$folder/LICENSE.txt"
check "the uninstaller is installed" test -s "$folder/Uninstall.exe"
check "the Start menu shortcut \"$name\"" test -s "$menu/$name.lnk"
# The shortcut's target, as Windows keeps it (the link's local path). Read
# here from the file: Wine has no shell to resolve it from a script.
check "the shortcut starts the installed program" \
  same "$(link_target "$menu/$name.lnk")" "C:\\Program Files\\$name\\$package.exe"

# The entry in the installed programs, as Windows' own list reads it.
query() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 \+REG_SZ \+//p"; }
check "Add/Remove DisplayName" same "$(query DisplayName)" "$name"
check "Add/Remove DisplayVersion" same "$(query DisplayVersion)" "$version"
check "Add/Remove Publisher" same "$(query Publisher)" "$publisher"
check "Add/Remove DisplayIcon" same "$(query DisplayIcon)" "C:\\Program Files\\$name\\$package.exe"
check "Add/Remove UninstallString" same "$(query UninstallString)" "\"C:\\Program Files\\$name\\Uninstall.exe\""
wine reg query "$key" 2>/dev/null | tr -d '\r' >"$tmp/entry.txt"
check "no address outside .invalid in the entry" "$find_addresses" "$tmp/entry.txt"

# --- the installed program ---------------------------------------------------
start=$(now)
wine "C:\\Program Files\\$name\\$package.exe" </dev/null >"$tmp/app.out" 2>&1 &
app_pid=$!
# Seen once, on a loaded machine: no visible window after 30 s, though
# Alt+F4 closed one later. So wait longer, and say what there was if none.
window=$(timeout 60 xdotool search --sync --onlyvisible --name "^$name\$" 2>/dev/null | head -n1)
shown_windows() {
  echo "no visible window \"$name\"; the program is $(kill -0 "$app_pid" 2>/dev/null && echo running || echo gone)"
  echo "windows named \"$name\" on the display, with their map state:"
  for w in $(xdotool search --name "^$name\$" 2>/dev/null); do
    echo "  $w $(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *Map State: //p')"
  done
  echo "the program's output:"
  sed 's/^/  /' "$tmp/app.out"
  return 1
}
check "the installed program shows its window (after $(elapsed "$start"))" \
  eval '[ -n "$window" ] || shown_windows'

# Alt+F4 as the user presses it, once the window manager has made the window
# the active one: a key sent before that goes to whichever window had the
# focus.
active=""
if [ -n "$window" ]; then
  for _ in $(seq 50); do
    xdotool windowactivate "$window" 2>/dev/null
    active=$(xdotool getactivewindow 2>/dev/null)
    [ "$active" = "$window" ] && break
    sleep 0.2
  done
fi
check "its window becomes the active one" same "${active:-none}" "${window:-no window}"
closed=$(now)
xdotool key alt+F4
status=timeout
for _ in $(seq 100); do
  if ! kill -0 "$app_pid" 2>/dev/null; then wait "$app_pid"; status=$?; app_pid=""; break; fi
  sleep 0.1
done
if [ "$status" = timeout ]; then
  echo "      still running 10 s after Alt+F4; ended here"
  kill "$app_pid"; wait "$app_pid"; app_pid=""
else
  echo "      ended $(elapsed "$closed") after Alt+F4"
fi
check "it ends with 0 when its window is closed" same "$status" 0

# --- uninstalling ------------------------------------------------------------
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns at once; the copy does the work. Wait for every process of the
# prefix to end.
start=$(now)
wine "C:\\Program Files\\$name\\Uninstall.exe" /S
status=$?
wineserver -w
check "the uninstaller exits with 0 (with its copy: $(elapsed "$start"))" same "$status" 0
check "Program Files\\$name is gone" absent "$folder"
check "the Start menu folder is gone" absent "$menu"
# Gone, as far as reg can tell: the installed programs' key answers, and it
# holds no key of this name any more. A reg that fails altogether fails here,
# not passes as "not found".
entry_gone() {
  local out status listing
  if ! listing=$(wine reg query "${key%\\*}" 2>&1); then
    echo "wine reg query ${key%\\*} failed:"; echo "$listing"; return 1
  fi
  if grep -qiF "\\Uninstall\\$name" <<<"$listing"; then
    echo "still listed:"; echo "$listing"; return 1
  fi
  out=$(wine reg query "$key" 2>&1); status=$?
  [ "$status" -eq 1 ] || { echo "wine reg query $key exited with $status:"; echo "$out"; return 1; }
}
check "the installed programs' entry is gone" entry_gone
check "the prefix's files and registry after uninstalling" snapshot after
check "no file left or removed in C:" diff "$tmp/before.files" "$tmp/after.files"
check "no registry key or value left or changed" diff "$tmp/before.reg" "$tmp/after.reg"

# --- the portable zip --------------------------------------------------------
mkdir "$tmp/zip"
unzip -q "$zip" -d "$tmp/zip"
zip_exe=$(find "$tmp/zip" -name "$package.exe")
zip_license=$(find "$tmp/zip" -name LICENSE.txt)
check "the zip holds $package.exe" test -s "$zip_exe"
check "the zip's program is the installer's" cmp "$zip_exe" "$tmp/installed.exe"
check "the zip holds the licence" cmp "$license_file" "${zip_license:-/nonexistent}"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
