#!/usr/bin/env bash
# README's test command on a fresh Debian 13 (trixie), from a Debian 12 host,
# as root: a minimal trixie root made with debootstrap from the Debian mirror
# this machine's apt already uses, the tree's committed files cloned into it,
# then tools/setup.sh, the Linux build and its whole suite inside a chroot.
#
# The debootstrap is made once per machine and kept, untouched, under
# /var/cache/tarvelin/ (with the .deb files apt fetched, so a second run
# downloads less); every run works on a fresh copy of it, which it deletes at
# the end. So each run still starts from what a new Debian 13 machine has.
#
# TARVELIN_REQUIRE_ALL is on inside, as in CI. The run's skipped tests are
# added to the host's TARVELIN_SKIP_LIST (when set) under "Debian 13", and a
# test skipped here that the Debian 12 run of the same suite (--test-dir build
# in that list) did not skip fails the run. Each phase's time is printed.
#   tools/debian13_suite.sh
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
suite=trixie
cache=/var/cache/tarvelin
pristine=$cache/debian13-root
archives=$cache/debian13-apt-archives

[ "$(id -u)" -eq 0 ] || { echo "debian13_suite.sh: needs root (debootstrap, chroot, mounts)" >&2; exit 1; }
for tool in debootstrap git; do
  command -v "$tool" >/dev/null || { echo "debian13_suite.sh: needs $tool (tools/setup.sh installs it)" >&2; exit 1; }
done

# The mirror that serves this machine's own Debian release, as apt is set up
# here: one-line sources (sources.list, *.list) and deb822 ones (*.sources).
# The security archive and other vendors' repositories are left out.
host_mirror() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  {
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk -v c="$codename" '$1 == "deb" { i = 2; if ($2 ~ /^\[/) while ($i !~ /\]$/) i++; if ($2 ~ /^\[/) i++;
                                          if ($(i + 1) == c) print $i }'
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      # One stanza a paragraph: its URIs when its Suites name the release.
      awk -v c="$codename" 'BEGIN { RS = ""; FS = "\n" }
        { uris = ""; hit = 0
          for (k = 1; k <= NF; k++) {
            if ($k ~ /^URIs:/) { uris = $k; sub(/^URIs:[ \t]*/, "", uris) }
            if ($k ~ /^Suites:/) { n = split($k, s, /[ \t]+/); for (j = 2; j <= n; j++) if (s[j] == c) hit = 1 }
          }
          if (hit && uris != "") { split(uris, u, /[ \t]+/); print u[1] } }' "$f"
    done
  } | grep -v -- '-security' | head -n1
}
mirror=$(host_mirror)
[ -n "$mirror" ] || { echo "debian13_suite.sh: no Debian mirror found in /etc/apt/sources.list*" >&2; exit 1; }
echo "== Debian 13 from $mirror"

now() { date +%s; }
phase_start=0
phase_open=0
phase() { phase_name=$1; phase_start=$(now); phase_open=1; echo "== Debian 13: $1"; }
times=()
phase_end() { times+=("$phase_name: $(($(now) - phase_start)) s${1:-}"); phase_open=0; }

# The pristine root, made once. A run cut short leaves no stamp, and the next
# one starts the debootstrap again.
phase "debootstrap (kept in $pristine)"
if [ ! -e "$pristine.done" ] || [ "$(cat "$pristine.done")" != "$mirror $suite" ]; then
  rm -rf "$pristine" "$pristine.done"
  mkdir -p "$cache"
  debootstrap --variant=minbase "$suite" "$pristine" "$mirror"
  echo "$mirror $suite" >"$pristine.done"
fi
phase_end

root=$(mktemp -d /var/tmp/tarvelin-debian13.XXXXXX)
mounted=()
cleanup() {
  local status=$? i
  # The phases' times, also when one of them failed.
  [ "$phase_open" = 0 ] || phase_end " (stopped there)"
  [ "${#times[@]}" -eq 0 ] || printf '%s\n' "== Debian 13 times:" "${times[@]}"
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  # Nothing may still be mounted under the root before it is deleted.
  if grep -q " $root/" /proc/mounts; then
    echo "debian13_suite.sh: $root still has mounts; left in place" >&2
  else
    rm -rf "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
  local target=$root$1; shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
}

phase "fresh root and the tree's files"
cp -a "$pristine/." "$root/"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp /etc/hosts "$root/etc/hosts"
# The certificate authorities this machine's administrator added, as Debian
# keeps them: a network that inspects TLS (npm's registry) needs them, and
# the ca-certificates package that tools/setup.sh brings in adds them.
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
fi
# No service starts inside the chroot while packages install.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
printf 'deb %s %s main\ndeb %s %s-updates main\n' "$mirror" "$suite" "$mirror" "$suite" \
  >"$root/etc/apt/sources.list"
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
# The host's /dev, as a slave: nothing mounted over it in here (the chroot's
# own pseudo-terminals and shared memory) reaches the host's /dev.
mount_in /dev --bind /dev
mount --make-rslave "$root/dev"
mount_in /dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts
mount_in /dev/shm -t tmpfs -o mode=1777 tmpfs
mkdir -p "$archives/partial"
mount_in /var/cache/apt/archives --bind "$archives"
# The committed tree, as CI's own fresh clone has it.
git -c safe.directory='*' clone --quiet --no-hardlinks "$src" "$root/src"
phase_end

inside() {  # inside COMMAND: runs a shell command in the tree, in the chroot
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    TARVELIN_REQUIRE_ALL=1 TARVELIN_SKIP_LIST=/src/build/skipped-tests.txt ${CI:+CI=$CI} \
    bash -c "cd /src && $1"
}

# README's test command, one step at a time to time each.
phase "tools/setup.sh"
inside "bash tools/setup.sh"
phase_end
phase "build"
inside "cmake -S . -B build -G Ninja && cmake --build build"
phase_end
phase "suite"
status=0
inside "bash tests/ctest_listed.sh --test-dir build --output-on-failure" || status=$?
phase_end

# The skips: added to CI's list, and none that Debian 12 did not have.
skips=$root/src/build/skipped-tests.txt
if [ -s "$skips" ] && [ -n "${TARVELIN_SKIP_LIST:-}" ]; then
  while IFS= read -r line; do
    # "RUN: TEST: REASON", the run being "--test-dir build" in both: the whole
    # line, so that a new case skipped inside a test that skipped others is seen.
    if ! grep -qxF -- "$line" "$TARVELIN_SKIP_LIST"; then
      echo "FAIL: Debian 13 skipped what Debian 12 ran: $line"
      status=1
    fi
  done <"$skips"
  sed 's/^/Debian 13, /' "$skips" >>"$TARVELIN_SKIP_LIST"
fi

exit "$status"
