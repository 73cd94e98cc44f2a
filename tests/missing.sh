# shellcheck shell=bash
# What a test script does when something it needs is not on this machine,
# sourced by the scripts. Left alone, the part that needs it is skipped and the
# script says what is missing; with TARVELIN_REQUIRE_ALL=1 in the environment
# (CI sets it) the script fails instead, so that a green run means every check
# ran. A skip is reported to ctest with exit status 77: give the test
# SKIP_RETURN_CODE 77.
#
#   skip_test REASON        the whole test cannot run: exits 77 (1 under
#                           TARVELIN_REQUIRE_ALL=1)
#   skip_part REASON        one part cannot run and the rest goes on: returns 0
#                           after saying so, and remembers it for skip_exit;
#                           under TARVELIN_REQUIRE_ALL=1 exits 1 at once
#   skip_exit [STATUS]      ends a script that ran to its end with STATUS
#                           (default 0): exits with STATUS when it is not 0,
#                           else with 77 when a part was skipped, else with 0
#   need_program PROGRAM WHERE
#                           skip_test unless PROGRAM (a name on PATH or a
#                           path) can be run; WHERE says what brings it

skipped_parts=()

require_all() { [ "${TARVELIN_REQUIRE_ALL:-}" = 1 ]; }

skip_test() {
  if require_all; then
    echo "FAIL: missing: $1 (TARVELIN_REQUIRE_ALL=1: a missing requirement fails)" >&2
    exit 1
  fi
  echo "SKIP: missing: $1"
  exit 77
}

skip_part() {
  if require_all; then
    echo "FAIL: missing: $1 (TARVELIN_REQUIRE_ALL=1: a missing requirement fails)" >&2
    exit 1
  fi
  echo "SKIP: missing: $1"
  skipped_parts+=("$1")
}

skip_exit() {
  local status=${1:-0}
  if [ "$status" -ne 0 ]; then exit "$status"; fi
  if [ "${#skipped_parts[@]}" -gt 0 ]; then
    echo "${#skipped_parts[@]} part(s) skipped, each said above; exit status 77"
    exit 77
  fi
  exit 0
}

need_program() {
  [ -x "$1" ] || command -v "$1" >/dev/null || skip_test "$1 ($2, tools/setup.sh)"
}
