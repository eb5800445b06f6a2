#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree: every part is in its standard
# place, the installed program runs headless from another folder with no --assets and logs no
# error, no source or build path is left in the shipped binaries, and the desktop entry and the
# AppStream metainfo validate.
#
#   install_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
id=io.github.popride.PopRide
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
fail() {
  echo "install check: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$prefix" --strip >/dev/null

for f in bin/popride lib/popride/libpopride_app.so "share/applications/$id.desktop" \
  "share/metainfo/$id.metainfo.xml" "share/icons/hicolor/scalable/apps/$id.svg" \
  share/popride/assets/scenes/Main.json share/popride/assets/bake_zooms.json \
  share/popride/assets/atlas/index.json share/popride/assets/atlas/sprites_lobby_0.png \
  share/popride/assets/sprites/landscape/classic/sky.png share/popride/assets/fonts/Andika-Regular.ttf \
  share/popride/assets/fonts/Andika-OFL.txt share/doc/popride/CREDITS.md; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
if [ -e "$src/assets/docs/privacy.html" ]; then
  [ -e "$prefix/share/popride/assets/docs/privacy.html" ] || fail "the privacy page is not installed"
fi
# Each picture once: no SVG (baked at build time), no PNG of a picture an atlas page holds.
svgs=$(find "$prefix/share/popride/assets" -name '*.svg' | head -3)
[ -z "$svgs" ] || fail "SVGs are installed: $svgs"
python3 - "$prefix/share/popride/assets" <<'PY' || fail "pictures are installed twice"
import glob, json, os, sys
root = sys.argv[1]
twice = [p for f in glob.glob(os.path.join(root, "atlas", "*.json")) if not f.endswith("index.json")
         for p in json.load(open(f))["sprites"] if os.path.exists(os.path.join(root, p + ".png"))]
if twice:
    sys.exit("both on an atlas page and in their own file: " + ", ".join(twice[:3]))
PY
# Each fixed icon size is a PNG of that size.
for s in 16 22 24 32 48 64 128 256 512; do
  png=$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png
  [ -s "$png" ] || fail "no ${s}x${s} icon"
  size=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "")' "$png")
  [ "$size" = "${s}x${s}" ] || fail "the ${s}x${s} icon is '$size'"
done

for f in "$prefix/bin/popride" "$prefix"/lib/popride/*.so; do
  if strings "$f" | grep -F -e "$src" -e "$build" >"$tmp/paths"; then
    fail "$(basename "$f") holds a build path: $(head -1 "$tmp/paths")"
  fi
done

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop entry"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$id.metainfo.xml" >"$tmp/as" 2>&1 ||
  { cat "$tmp/as" >&2; fail "metainfo"; }

# Run from an unrelated folder: the program finds its assets from its own location.
mkdir "$tmp/elsewhere"
cd "$tmp/elsewhere"
status=0
"$prefix/bin/popride" --headless --seconds 6 --events "$tmp/events.jsonl" 2>"$tmp/stderr" || status=$?
[ "$status" = 0 ] || { cat "$tmp/stderr" >&2; fail "the installed program exited with $status"; }
if grep -F '"level":"error"' "$tmp/events.jsonl" >&2; then
  fail "the installed program logged errors"
fi
grep -q '"scene":"LOBBY","shown":true' "$tmp/events.jsonl" ||
  fail "the installed program never showed the lobby"
# A ride draws a world's landscape, a vehicle and balloons: all from atlas pages.
"$prefix/bin/popride" --headless --world Jungle --set letters --seconds 6 \
  --events "$tmp/ride.jsonl" 2>"$tmp/stderr" || { cat "$tmp/stderr" >&2; fail "the ride exited with an error"; }
if grep -F '"level":"error"' "$tmp/ride.jsonl" >&2; then
  fail "the installed program logged errors in a ride"
fi
echo "install check: ok ($(du -sh "$prefix" | cut -f1) installed)"
