#!/usr/bin/env bash
# The game window is mapped once at start: on a virtual X display, every map and unmap of a
# top-level window is watched while the game opens and draws a few frames. A window that is
# shown, hidden and shown again (a flash) fails.
#
#   one_window_check.sh POPRIDE_BINARY [--kiosk]
set -euo pipefail
bin=$1
shift
tmp=$(mktemp -d)
xvfb=
xev=
cleanup() {
  [ -z "$xev" ] || kill "$xev" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# A free display number, told by the server itself.
exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log" >&2; echo "no virtual display" >&2; exit 1; }
export DISPLAY=:$(head -1 "$tmp/display")

xev -root -event substructure >"$tmp/xev.log" 2>&1 &
xev=$!
sleep 0.3
SDL_AUDIODRIVER=dummy "$bin" --scene TestScene --size 320x240 --frames 30 \
  --user-dir "$tmp/user" "$@" >"$tmp/out.log" 2>&1 || { cat "$tmp/out.log" >&2; exit 1; }
sleep 0.2
# Helper windows SDL makes and drops (GL probing) are never mapped; the game's window is mapped
# once and unmapped only at exit.
maps=$(grep -c '^MapNotify' "$tmp/xev.log" || true)
if [ "$maps" != 1 ]; then
  echo "windows were mapped $maps times, want 1:" >&2
  grep -E '^(Map|Unmap|Destroy|Create)Notify' -A1 "$tmp/xev.log" >&2
  exit 1
fi
echo "one window: mapped once"
