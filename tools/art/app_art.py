#!/usr/bin/python3
"""Draws the pictures of the app shell: the splash (sky, title, burst sparks) and the loading
overlay's balloon pump.

    /usr/bin/python3 tools/art/app_art.py [--font PATH] [--out ASSET_DIR]

Writes sprites/app/*.svg under ASSET_DIR (default: the repository's assets/). The title's letters
are Andika Bold outlines copied into <path>s, so the SVG does not need the font when it is baked.
Needs Debian's python3-fonttools and fonts-sil-andika.
"""

import argparse
import math
import os
import sys

try:
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("app_art.py: needs fontTools (apt-get install python3-fonttools; run with /usr/bin/python3)")

from svgkit import fmt, shade, star_points, rounded_polygon
from sun import sun_body, sun_defs  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_FONT = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"
SHADOW = "#1d2445"

# One warm, saturated colour per letter of the title.
TITLE_COLOURS = ["#ff4d4d", "#ff9922", "#ffcc1a", None, "#4cd137", "#1ec8c8", "#3d8bff", "#9b5cff"]


def svg(width, height, body, defs=""):
    w, h = fmt(width), fmt(height)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>\n{defs}</defs>\n{body}</svg>\n')


def title_svg(font_path, text="Pop Ride", cap_px=160.0):
    font = TTFont(font_path)
    glyphs = font.getGlyphSet()
    cmap = font.getBestCmap()
    cap = font["OS/2"].sCapHeight or font["head"].unitsPerEm * 0.7
    s = cap_px / cap
    placed, x = [], 0.0
    for ch in text:
        name = cmap[ord(ch)]
        placed.append((ch, name, x))
        x += glyphs[name].width * 1.02
    xs, ys = [], []
    for ch, name, dx in placed:
        pen = BoundsPen(glyphs)
        glyphs[name].draw(pen)
        if pen.bounds:
            x0, y0, x1, y1 = pen.bounds
            xs += [x0 + dx, x1 + dx]
            ys += [y0, y1]
    x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
    margin = 34.0
    width = (x1 - x0) * s + 2 * margin
    height = (y1 - y0) * s + 2 * margin
    defs, under, fills = "", "", ""
    for i, (ch, name, dx) in enumerate(placed):
        colour = TITLE_COLOURS[i % len(TITLE_COLOURS)]
        if colour is None:
            continue
        pen = SVGPathPen(glyphs, ntos=fmt)
        t = (s, 0, 0, -s, (dx - x0) * s + margin, y1 * s + margin)
        glyphs[name].draw(TransformPen(pen, t))
        d = pen.getCommands()
        # Letters lean a little, alternately, like toy blocks.
        bx = (dx - x0 + glyphs[name].width / 2) * s + margin
        rot = -4 if i % 2 == 0 else 4
        tr = f'rotate({rot} {fmt(bx)} {fmt(height / 2)})'
        defs += (f'<linearGradient id="g{i}" x1="0" y1="0" x2="0" y2="1">'
                 f'<stop offset="0" stop-color="{shade(colour, 0.5)}"/>'
                 f'<stop offset="0.5" stop-color="{colour}"/>'
                 f'<stop offset="1" stop-color="{shade(colour, -0.25)}"/></linearGradient>\n'
                 f'<path id="l{i}" d="{d}"/>\n')
        under += (f'<use href="#l{i}" transform="translate(4 9) {tr}" fill="{SHADOW}" fill-opacity="0.35" '
                  f'stroke="{SHADOW}" stroke-opacity="0.35" stroke-width="30" stroke-linejoin="round" '
                  f'filter="url(#soft)"/>\n'
                  f'<use href="#l{i}" transform="{tr}" fill="#ffffff" stroke="#ffffff" stroke-width="26" '
                  f'stroke-linejoin="round"/>\n')
        fills += f'<use href="#l{i}" transform="{tr}" fill="url(#g{i})"/>\n'
    defs += ('<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
             '<feGaussianBlur stdDeviation="4"/></filter>\n')
    return svg(width, height, under + fills, defs), width, height


def cloud(cx, cy, w, opacity=1.0):
    """A soft rounded cloud of overlapping circles, lit from the top left."""
    h = w * 0.42
    parts = [(-0.30, 0.10, 0.22), (-0.08, -0.06, 0.30), (0.20, 0.02, 0.25), (0.36, 0.14, 0.16),
             (-0.42, 0.18, 0.13)]
    base = "".join(f'<circle cx="{fmt(cx + dx * w)}" cy="{fmt(cy + dy * w)}" r="{fmt(r * w)}"/>'
                   for dx, dy, r in parts)
    floor = (f'<rect x="{fmt(cx - 0.5 * w)}" y="{fmt(cy + 0.08 * w)}" width="{fmt(w)}" '
             f'height="{fmt(h * 0.45)}" rx="{fmt(h * 0.22)}"/>')
    return (f'<g opacity="{opacity}"><g fill="#d6e9fb" transform="translate(0 {fmt(w * 0.05)})">{base}{floor}</g>'
            f'<g fill="url(#cloudFill)">{base}{floor}</g></g>\n')


def sky_svg():
    # 34 x 25 world units at scale 1: the splash scales itself, and this covers any screen then.
    W, H = 3400.0, 2500.0
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#3aa6f0"/><stop offset="0.55" stop-color="#8fd0fa"/>'
            '<stop offset="1" stop-color="#d9f2ff"/></linearGradient>\n'
            + sun_defs("sun_") +
            '<linearGradient id="cloudFill" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#f1f7fd"/></linearGradient>\n'
            '<linearGradient id="hillFar" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#9fdc7c"/><stop offset="1" stop-color="#7cc463"/></linearGradient>\n'
            '<linearGradient id="hillNear" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#79cf4f"/><stop offset="1" stop-color="#4fa83a"/></linearGradient>\n')
    body = f'<rect width="{W}" height="{H}" fill="url(#sky)"/>\n'
    # The screen's middle is the picture's middle; a 4:3 screen shows about the central 60%.
    # The game's one sun (tools/art/sun.py), low enough that a phone-shaped screen (19.5:9, the
    # least sky) still shows all of it.
    sx, sy = W * 0.5 - 820, H * 0.5 - 400
    body += sun_body(sx, sy, 200, "sun_")
    for cx, cy, w, o in [(W / 2 - 1150, H / 2 - 420, 460, 1.0), (W / 2 + 980, H / 2 - 560, 380, 0.95),
                         (W / 2 + 620, H / 2 - 180, 250, 0.85), (W / 2 - 760, H / 2 + 20, 220, 0.8),
                         (W / 2 + 1500, H / 2 - 60, 300, 0.9), (W / 2 - 1600, H / 2 - 700, 300, 0.9),
                         (W / 2 + 60, H / 2 - 780, 320, 0.9)]:
        body += cloud(cx, cy, w, o)
    # Rolling hills along the bottom of what a wide screen shows.
    g = H / 2 + 640  # the hills' crest line, in px from the top

    def hills(y, amp, period, phase, fill):
        pts = [f"M0 {fmt(H)}", f"L0 {fmt(y)}"]
        for i in range(0, 69):
            x = i * W / 68
            pts.append(f"L{fmt(x)} {fmt(y - amp * (0.5 + 0.5 * math.sin(x / period + phase)))}")
        pts.append(f"L{fmt(W)} {fmt(H)}Z")
        return f'<path d="{" ".join(pts)}" fill="{fill}"/>\n'

    body += hills(g, 120, 260, 0.7, "url(#hillFar)")
    body += hills(g + 120, 90, 190, 2.1, "url(#hillNear)")
    return svg(W, H, body, defs)


def spark_svg():
    pts = star_points(32, 32, 30, 13, 5)
    d = rounded_polygon(pts, 3)
    defs = ('<radialGradient id="s" cx="0.45" cy="0.4" r="0.6">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#e8e8e8"/></radialGradient>\n')
    return svg(64, 64, f'<path d="{d}" fill="url(#s)"/>\n', defs)


def confetti_svg():
    return svg(24, 36, '<rect x="2" y="2" width="20" height="32" rx="6" fill="#ffffff"/>\n'
                       '<rect x="5" y="5" width="7" height="26" rx="3.5" fill="#f0f0f0"/>\n')


def dot_svg():
    return svg(16, 16, '<rect width="16" height="16" fill="#ffffff"/>\n')


def pump_body_svg():
    # A toy balloon pump: a round-topped barrel on a foot plate; 100 x 240 px (1 x 2.4 units).
    defs = ('<linearGradient id="barrel" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#ff8a8a"/><stop offset="0.35" stop-color="#ff5a5a"/>'
            '<stop offset="1" stop-color="#c93b4a"/></linearGradient>\n'
            '<linearGradient id="foot" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#4b7bd9"/><stop offset="1" stop-color="#2f56a8"/></linearGradient>\n')
    body = ('<rect x="0" y="206" width="100" height="30" rx="15" fill="url(#foot)"/>\n'
            '<rect x="18" y="10" width="64" height="206" rx="22" fill="url(#barrel)"/>\n'
            '<rect x="27" y="24" width="12" height="170" rx="6" fill="#ffffff" fill-opacity="0.45"/>\n'
            '<rect x="12" y="2" width="76" height="24" rx="12" fill="#ffcc1a"/>\n'
            '<rect x="18" y="6" width="40" height="8" rx="4" fill="#fff4b8"/>\n'
            '<rect x="12" y="150" width="76" height="18" rx="9" fill="#ffcc1a"/>\n')
    return svg(100, 240, body, defs)


def pump_handle_svg():
    # The handle: a grip bar on a rod; pivot at the rod's bottom (sidecar). 140 x 230 px.
    defs = ('<linearGradient id="grip" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#7fd66a"/><stop offset="1" stop-color="#3f9e34"/></linearGradient>\n')
    body = ('<rect x="62" y="30" width="16" height="200" rx="8" fill="#b9c3d3"/>\n'
            '<rect x="65" y="34" width="5" height="190" rx="2.5" fill="#ffffff" fill-opacity="0.6"/>\n'
            '<rect x="2" y="2" width="136" height="40" rx="20" fill="url(#grip)"/>\n'
            '<rect x="16" y="8" width="70" height="10" rx="5" fill="#ffffff" fill-opacity="0.45"/>\n')
    return svg(140, 230, body, defs)


def hose_svg():
    # From the pump's foot (left end, the pivot) curving up to the balloon's knot (right end).
    body = ('<path d="M10 150 C 90 150, 120 40, 250 60 S 330 30, 350 14" fill="none" stroke="#2f56a8" '
            'stroke-width="18" stroke-linecap="round"/>\n'
            '<path d="M10 150 C 90 150, 120 40, 250 60 S 330 30, 350 14" fill="none" stroke="#5b8ef0" '
            'stroke-width="10" stroke-linecap="round"/>\n'
            '<path d="M14 146 C 90 144, 118 36, 248 54" fill="none" stroke="#ffffff" stroke-opacity="0.35" '
            'stroke-width="3" stroke-linecap="round"/>\n')
    return svg(360, 160, body)


def panel_svg():
    # The soft card behind the loading texts and the pump; 900 x 640 px.
    defs = ('<linearGradient id="card" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#e9f4ff"/></linearGradient>\n'
            '<filter id="soft" x="-10%" y="-10%" width="120%" height="130%"><feGaussianBlur stdDeviation="10"/></filter>\n')
    body = ('<rect x="30" y="40" width="840" height="580" rx="90" fill="#1d2445" fill-opacity="0.25" filter="url(#soft)"/>\n'
            '<rect x="30" y="20" width="840" height="580" rx="90" fill="url(#card)"/>\n'
            '<rect x="30" y="20" width="840" height="580" rx="90" fill="none" stroke="#ffffff" stroke-width="10"/>\n')
    return svg(900, 640, body, defs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    out = os.path.join(args.out, "sprites", "app")
    os.makedirs(out, exist_ok=True)
    title, w, h = title_svg(args.font)
    files = {
        "splash_title.svg": title,
        "splash_sky.svg": sky_svg(),
        "spark.svg": spark_svg(),
        "confetti.svg": confetti_svg(),
        "white.svg": dot_svg(),
        "pump_body.svg": pump_body_svg(),
        "pump_handle.svg": pump_handle_svg(),
        "hose.svg": hose_svg(),
        "panel.svg": panel_svg(),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)
    sidecars = {"pump_handle.sprite.json": '{"pivot": [0.5, 0.0]}\n',
                "pump_body.sprite.json": '{"pivot": [0.5, 0.0]}\n',
                "hose.sprite.json": '{"pivot": [0.03, 0.06]}\n'}
    for name, text in sidecars.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(text)
    print(f"app_art.py: wrote {len(files)} pictures under {out} (title {fmt(w)} x {fmt(h)} px)")


if __name__ == "__main__":
    main()
