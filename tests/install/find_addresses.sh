#!/usr/bin/env bash
# Lists every web address and e-mail address in the given files that the
# project does not control, one "file: address" a line, and fails if there is
# one. Addresses under .invalid pass: that top-level domain can never be
# registered. So do the machine's own (127.0.0.1, localhost), where the web
# page's tests and benchmarks serve it. So do the fixed addresses that a file
# format itself demands:
#   https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
#     the Format line of Debian's machine-readable copyright file;
#   http://www.w3.org/2000/svg
#     the namespace of an SVG image, without which it is not SVG;
#   http://schemas.microsoft.com/SMI/2005/WindowsSettings and .../2016/...
#     the namespaces of a Windows manifest's DPI settings, which Windows reads
#     only under those names.
# Binary files are skipped.
#   find_addresses.sh [--allow ADDRESS]... FILE...
set -uo pipefail
allowed=(
  https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
  http://www.w3.org/2000/svg
  http://schemas.microsoft.com/SMI/2005/WindowsSettings
  http://schemas.microsoft.com/SMI/2016/WindowsSettings
)
while [ "${1:-}" = --allow ]; do allowed+=("$2"); shift 2; done

# A backtick ends an address: Markdown quotes code with it.
url='[A-Za-z][A-Za-z0-9+.-]*://[^[:space:]<>"`'\'']+'
www='www\.[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+'
mail='[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+'

found=0
[ "$#" -eq 0 ] && exit 0
while IFS= read -r hit; do
  file=${hit%%:*} address=${hit#*:}
  address=${address%[.,;:)]}  # the sentence's punctuation, not the address's
  host=${address#*://}; host=${host%%[/?#]*}; host=${host##*@}; host=${host%%:*}
  case "$host" in *.invalid | 127.0.0.1 | localhost) continue ;; esac
  for a in "${allowed[@]}"; do [ "$address" = "$a" ] && continue 2; done
  echo "$file: $address"
  found=1
done < <(grep -HIoE -e "$url" -e "$www" -e "$mail" -- "$@")
exit "$found"
