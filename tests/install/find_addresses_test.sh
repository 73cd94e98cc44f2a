#!/usr/bin/env bash
# The address check must flag what it is there to catch, or its silence on the
# package proves nothing. Each row: a line of text, then the address the check
# must report for it ("" where it must report nothing). This file holds made-up
# addresses on purpose and is left out of the check of the source tree.
#   find_addresses_test.sh FIND_ADDRESSES
set -uo pipefail
check=$1
rows=(
  "Maintainer: Dev <dev@tarvelin.org>"                              "dev@tarvelin.org"
  "<image>https://tarvelin.org/screenshots/window.png</image>"      "https://tarvelin.org/screenshots/window.png"
  "See www.tarvelin.org."                                           "www.tarvelin.org"
  "Homepage: http://tarvelin.org:8080/"                             "http://tarvelin.org:8080/"
  "a path that ends in .invalid: https://a.example/x@y.invalid"     "https://a.example/x@y.invalid"
  "not the allowed address itself: https://www.debian.org/x"        "https://www.debian.org/x"
  "Maintainer: The Tarvelin developers <maintainers@tarvelin.invalid>" ""
  "https://screenshots.tarvelin.invalid/window.png"                 ""
  "served at http://127.0.0.1:8000/ and http://localhost/"          ""
  "in Markdown: \`http://127.0.0.1\` and \`https://tarvelin.org\`"    "https://tarvelin.org"
  "not the machine's: http://127.0.0.1.example/"                    "http://127.0.0.1.example/"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ""
  '<svg xmlns="http://www.w3.org/2000/svg" width="32">'             ""
  "Icon=org.tarvelin.Tarvelin"                                      ""
  "Exec=@TARVELIN_PACKAGE_NAME@ and a@b"                            ""
)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
passed=0 failed=0
for ((i = 0; i < ${#rows[@]}; i += 2)); do
  printf '%s\n' "${rows[i]}" >"$tmp/text"
  got=$("$check" "$tmp/text"); rc=$?
  got=${got#"$tmp/text: "}
  want=${rows[i + 1]}
  want_rc=0; [ -n "$want" ] && want_rc=1
  if [ "$got" = "$want" ] && [ "$rc" -eq "$want_rc" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); echo "FAILED: '${rows[i]}': reported '$got' (exit $rc), expected '$want'" >&2
  fi
done
# A packager's real maintainer address is let through when it is named.
printf 'Maintainer: A Packager <packager@example.net>\n' >"$tmp/text"
if "$check" --allow packager@example.net "$tmp/text" >/dev/null; then passed=$((passed + 1))
else failed=$((failed + 1)); echo "FAILED: --allow does not let the named address through" >&2; fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
