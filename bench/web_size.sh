#!/usr/bin/env bash
# The web site's size: each file's bytes as served raw and gzipped (gzip -9),
# the program's WebAssembly and JavaScript together gzipped, and the whole
# site gzipped, beside the goals (1 KB = 1000 bytes here, the stricter reading).
#   bench/web_size.sh [SITE_DIR]      (default build-web/site, after a web build)
set -euo pipefail
site=${1:-build-web/site}
[ -d "$site" ] || { echo "no site in $site: build it first (cmake --preset web && cmake --build --preset web)" >&2; exit 1; }
code_goal=50000 site_goal=120000

code_raw=0 code_gz=0 all_raw=0 all_gz=0 fonts_gz=0
printf '%-32s %9s %9s\n' file bytes gzip-9
while IFS= read -r file; do
  raw=$(wc -c <"$site/$file")
  gz=$(gzip -9 -n -c "$site/$file" | wc -c)
  printf '%-32s %9d %9d\n' "$file" "$raw" "$gz"
  all_raw=$((all_raw + raw)) all_gz=$((all_gz + gz))
  case $file in
    *.wasm | *.js) code_raw=$((code_raw + raw)) code_gz=$((code_gz + gz)) ;;
    fonts/*.woff2) fonts_gz=$((fonts_gz + gz)) ;;
  esac
done < <(cd "$site" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)

verdict() { if [ "$1" -le "$2" ]; then echo "within the goal of $2"; else echo "OVER the goal of $2"; fi; }
echo
printf '%-32s %9d %9d  %s\n' "wasm + JavaScript (.wasm, .js)" "$code_raw" "$code_gz" "$(verdict "$code_gz" "$code_goal")"
printf '%-32s %9s %9d\n' "fonts (woff2)" "" "$fonts_gz"
printf '%-32s %9d %9d  %s\n' "whole site" "$all_raw" "$all_gz" "$(verdict "$all_gz" "$site_goal")"
