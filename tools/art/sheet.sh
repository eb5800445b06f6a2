#!/usr/bin/env bash
# Renders sprites into one labelled contact sheet PNG, to look at the art in one picture.
#
#   tools/art/sheet.sh [-o OUT.png] [-z ZOOM] [-t TILE_PX] [-b BACKGROUND] [DIR_OR_SVG ...]
#
# DIR_OR_SVG defaults to assets/sprites. ZOOM is pixels per reference pixel (default 1, i.e.
# 100 px per world unit); TILE_PX is the tile size (default 160); BACKGROUND a montage colour
# (default a mid grey, so white outlines and highlights show). Needs librsvg2-bin and imagemagick.
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="sheet.png"
zoom=1
tile=160
bg="#8a93a0"
while getopts "o:z:t:b:h" opt; do
  case "$opt" in
    o) out="$OPTARG" ;;
    z) zoom="$OPTARG" ;;
    t) tile="$OPTARG" ;;
    b) bg="$OPTARG" ;;
    *) sed -n '2,9p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- "$root/assets/sprites"

for tool in rsvg-convert montage; do
  command -v "$tool" >/dev/null || { echo "sheet.sh: $tool missing (apt-get install librsvg2-bin imagemagick)" >&2; exit 1; }
done

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mapfile -t svgs < <(for p in "$@"; do
  if [ -d "$p" ]; then find "$(realpath "$p")" -name '*.svg'; else realpath "$p"; fi
done | sort)
[ ${#svgs[@]} -gt 0 ] || { echo "sheet.sh: no SVG found" >&2; exit 1; }

# Render in parallel; each PNG is named after its path so the labels say where it came from.
printf '%s\n' "${svgs[@]}" | nl -w1 -s' ' | xargs -P "$(nproc)" -L1 sh -c '
  n="$1"; svg="$2"
  rsvg-convert -z "'"$zoom"'" -o "'"$tmp"'/$(printf %05d "$n").png" "$svg" || echo "FAILED: $svg" >&2
' _

labels=()
for i in "${!svgs[@]}"; do
  png="$tmp/$(printf %05d $((i + 1))).png"
  [ -s "$png" ] || continue
  rel="${svgs[$i]#"$root"/assets/sprites/}"
  labels+=(-label "${rel%.svg}" "$png")
done

montage -background "$bg" -fill white -pointsize 11 "${labels[@]}" \
  -geometry "${tile}x${tile}>+6+6" -tile 10x "$out"
echo "$out: ${#svgs[@]} sprites"
