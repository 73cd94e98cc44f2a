#!/usr/bin/env bash
# Checks the web site's static files as the build made them (site_check.py).
# Reading the fonts needs fontTools and brotli in the Python given: without
# them the check cannot run, which fails under TARVELIN_REQUIRE_ALL=1 (CI).
#   site_check.sh PYTHON ARGUMENTS-OF-site_check.py...
set -uo pipefail
here=$(dirname "$0")
# shellcheck source=../missing.sh
source "$here/../missing.sh"
python=$1; shift
command -v "$python" >/dev/null || skip_test "$python (python3)"
"$python" -c 'import fontTools.ttLib, brotli' 2>/dev/null \
  || skip_test "fontTools and brotli for $python (python3-fonttools, python3-brotli)"
exec "$python" "$here/site_check.py" "$@"
