#!/usr/bin/env bash
# Validates a metainfo file with appstreamcli, strictly: any error, warning or
# info fails, except two that are known and have nothing to answer with:
#   url-homepage-missing  (AppStream 1.0) while no home page is configured:
#                         the project has none and makes none up;
#   unknown-tag developer (AppStream before 1.0, Debian 12's) on the
#                         <developer> element, the form 1.0 asks for, which the
#                         older validator does not know yet.
# With a home page given, or a validator that knows <developer>, those are not
# accepted either.
#   metainfo_valid.sh METAINFO [HOMEPAGE]
set -uo pipefail
file=$1 homepage=${2:-}

version=$(appstreamcli --version | grep -oE '[0-9]+\.[0-9]+(\.[0-9]+)?' | head -n1)
[ -n "$version" ] || { echo "appstreamcli gives no version"; exit 1; }
major=${version%%.*}
echo "appstreamcli $version"
# A validator that does not know <url> might not miss it: the file must name
# the page it was given.
if [ -n "$homepage" ] && ! grep -qF "<url type=\"homepage\">$homepage</url>" "$file"; then
  echo "FAIL: $file does not give the home page $homepage"
  exit 1
fi

out=$(appstreamcli validate --no-net --strict --no-color "$file" 2>&1)
status=$?
echo "$out"
[ "$status" -eq 0 ] && exit 0

accepted=()
[ -z "$homepage" ] && accepted+=("url-homepage-missing")
[ "$major" -lt 1 ] && accepted+=("unknown-tag developer")

# Each issue is a line "E|W|I: COMPONENT:LINE: TAG [DETAIL]".
issues=$(printf '%s\n' "$out" | sed -nE 's/^[EWI]: [^ ]+: (.*)$/\1/p')
if [ -z "$issues" ]; then
  echo "FAIL: appstreamcli failed (exit $status) with no issue that this check can read"
  exit 1
fi
bad=0
while IFS= read -r issue; do
  ok=0
  for a in "${accepted[@]}"; do [ "$issue" = "$a" ] && ok=1; done
  if [ "$ok" = 1 ]; then echo "accepted: $issue"; else echo "FAIL: $issue"; bad=1; fi
done <<<"$issues"
exit "$bad"
