#!/usr/bin/env bash
# Composes every balloon shape as the engine draws it (stroke and body multiplied by a colour,
# cover untinted on top, string below) in a few colours over light and dark skies, into one PNG.
#
#   tools/art/balloon_preview.sh [OUT.png]     (needs librsvg2-bin and imagemagick)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
src="$root/assets/sprites/balloons"
out="${1:-balloons.png}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
zoom=2

# name r g b (0..1), roughly the content palette
colours="red:0.93:0.2:0.2 yellow:1:0.84:0.1 blue:0.2:0.45:0.95 green:0.3:0.78:0.25 purple:0.6:0.3:0.85 white:1:1:1 black:0.2:0.2:0.22"

rsvg-convert -z $zoom -o "$tmp/string.png" "$src/balloon_string.svg"
row=0
for shape in simple star heart stars simplenew; do
  for layer in stroke body cover; do
    rsvg-convert -z $zoom -o "$tmp/$layer.png" "$src/${shape}_$layer.svg"
  done
  tiles=()
  for c in $colours; do
    IFS=: read -r name r g b <<<"$c"
    for layer in stroke body; do
      convert "$tmp/$layer.png" -channel R -evaluate multiply "$r" -channel G -evaluate multiply "$g" \
        -channel B -evaluate multiply "$b" +channel "$tmp/${layer}_t.png"
    done
    convert "$tmp/body_t.png" "$tmp/stroke_t.png" -background none -compose over -flatten \
      "$tmp/cover.png" -compose over -composite \
      \( "$tmp/string.png" -gravity center -background none -extent "$(identify -format %w "$tmp/body.png")x0" \) \
      -append "$tmp/b_${row}_$name.png"
    tiles+=("$tmp/b_${row}_$name.png")
  done
  convert "${tiles[@]}" -background none -gravity south +append "$tmp/row_$row.png"
  row=$((row + 1))
done
convert "$tmp"/row_*.png -background none -append "$tmp/all.png"
w=$(identify -format %w "$tmp/all.png")
h=$(identify -format %h "$tmp/all.png")
convert -size "${w}x$((h / 2))" gradient:"#9fd8ff"-"#e8f7ff" -size "${w}x$((h - h / 2))" gradient:"#0e2a4d"-"#1f4f7a" \
  -append "$tmp/all.png" -compose over -composite "$out"
echo "$out"
