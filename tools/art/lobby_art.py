#!/usr/bin/python3
"""Draws the lobby and popup pictures: assets/sprites/lobby/*.svg and assets/sprites/ui/*.svg.

    /usr/bin/python3 lobby_art.py [--out ASSET_DIR]

Sizes are reference pixels (100 px = 1 world unit; for UI sprites the rectangle they fill sets
the size, so only the aspect matters). Name plates carry the world names as outlines of Andika
Bold, so the SVGs do not need the font; one plate per language, plate_<world>_<lang>.svg. Needs
python3-fonttools and fonts-sil-andika.

The world cards carry the vehicle the child rides in that world, put together from the ride's own
parts (assets/sprites/vehicles/*.svg, placed as assets/vehicles/<id>.json places them), so run
vehicles.py and vehicle_templates.py first when those change.
"""

import json
import math
import os
import random
import re
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atlas_copies  # noqa: E402
from svgkit import fmt, shade, star_points, rounded_polygon  # noqa: E402
from sun import sun_body, sun_defs  # noqa: E402

ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets")
OUT = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else ASSETS
FONT = TTFont("/usr/share/fonts/truetype/andika/Andika-Bold.ttf")
GLYPHS = FONT.getGlyphSet()
CMAP = FONT.getBestCmap()
UPM = FONT["head"].unitsPerEm


def write(rel, w, h, body, defs=""):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w)}" height="{fmt(h)}" '
                f'viewBox="0 0 {fmt(w)} {fmt(h)}">\n')
        if defs:
            f.write(f"<defs>\n{defs}\n</defs>\n")
        f.write(body)
        f.write("\n</svg>\n")


def sidecar(rel, pivot):
    with open(os.path.join(OUT, rel.replace(".svg", ".sprite.json")), "w") as f:
        f.write('{"pivot": [%s, %s]}\n' % (fmt(pivot[0]), fmt(pivot[1])))


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}"/>' for o, c in stops)
    return (f'<linearGradient id="{id_}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" '
            f'y2="{fmt(y2)}">{s}</linearGradient>')


def rad(id_, stops, cx=0.35, cy=0.3, r=0.75):
    s = "".join(
        f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}">{s}</radialGradient>'


def text_path(text, size):
    """(path d, width, height) of `text` in Andika Bold at `size` px cap-ish height."""
    scale = size / UPM
    x = 0.0
    parts = []
    for ch in text:
        gname = CMAP.get(ord(ch))
        if gname is None:
            # A dropped letter would misspell a plate without anyone noticing.
            sys.exit(f"lobby_art.py: Andika Bold has no glyph for {ch!r} in {text!r}")
        pen = SVGPathPen(GLYPHS)
        tp = TransformPen(pen, (scale, 0, 0, -scale, x, size * 0.8))
        GLYPHS[gname].draw(tp)
        parts.append(pen.getCommands())
        x += GLYPHS[gname].width * scale
    return " ".join(parts), x, size


def hill_path(w, h, base, amp, waves, phase=0.0, step=10):
    pts = [f"M0 {fmt(h)}"]
    for i in range(0, int(w) + step, step):
        y = base + amp * math.sin((i / w) * waves * 2 * math.pi + phase) \
            + amp * 0.35 * math.sin((i / w) * waves * 5.1 * math.pi + phase * 2)
        pts.append(f"L{fmt(i)} {fmt(y)}")
    pts.append(f"L{fmt(w)} {fmt(h)}Z")
    return "".join(pts)


def cloud(cx, cy, s, opacity=1.0):
    c = [(0, 0, 38), (-40, 10, 28), (42, 10, 30), (-18, -22, 30), (20, -20, 26)]
    shapes = "".join(
        f'<circle cx="{fmt(cx + dx * s)}" cy="{fmt(cy + dy * s)}" r="{fmt(r * s)}"/>' for dx, dy, r in c)
    return (f'<g fill="#ffffff" opacity="{fmt(opacity)}">{shapes}'
            f'<rect x="{fmt(cx - 60 * s)}" y="{fmt(cy)}" width="{fmt(120 * s)}" height="{fmt(30 * s)}" '
            f'rx="{fmt(15 * s)}"/></g>'
            f'<g fill="#dbeefa" opacity="{fmt(opacity * 0.6)}"><rect x="{fmt(cx - 56 * s)}" '
            f'y="{fmt(cy + 18 * s)}" width="{fmt(112 * s)}" height="{fmt(12 * s)}" rx="{fmt(6 * s)}"/></g>')


# --- The lobby's backdrop ---------------------------------------------------------------------

def backdrop():
    w, h = 3600, 1536
    defs = lin("sky", [(0, "#5fc0f5"), (0.55, "#a9e2fb"), (0.8, "#e6f7f4"), (1, "#fff3cf")])
    defs += sun_defs("sun_")
    defs += lin("far", [(0, "#b7e3a8"), (1, "#9fd58f")])
    defs += lin("mid", [(0, "#8fd16f"), (1, "#6dbb52")])
    defs += lin("near", [(0, "#6cc04e"), (1, "#4fa23c")])
    body = f'<rect width="{w}" height="{h}" fill="url(#sky)"/>'
    rnd = random.Random(4)
    for i in range(9):
        body += cloud(rnd.uniform(100, w - 100), rnd.uniform(300, 560), rnd.uniform(0.9, 1.6),
                      rnd.uniform(0.75, 0.95))
    # the game's one sun (sun.py), all of it under the awning and in front of the clouds, so no
    # cloud hides its face
    body += sun_body(w * 0.72, 395, 160, "sun_")
    body += f'<path d="{hill_path(w, h, 850, 45, 3.2, 0.4)}" fill="url(#far)" opacity="0.85"/>'
    body += f'<path d="{hill_path(w, h, 1000, 40, 4.5, 1.7)}" fill="url(#mid)"/>'
    # Flowers and tufts on the near meadow.
    near = f'<path d="{hill_path(w, h, 1220, 26, 5.5, 2.2)}" fill="url(#near)"/>'
    dots = ""
    for i in range(110):
        x = rnd.uniform(20, w - 20)
        y = rnd.uniform(1280, 1510)
        col = rnd.choice(["#ffffff", "#ffd84d", "#ff8fb1", "#ffb347"])
        r = rnd.uniform(6, 10)
        dots += f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{col}"/>'
        dots += f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r * 0.4)}" fill="#ffb000"/>'
    write("sprites/lobby/backdrop.svg", w, h, body + near + dots, defs)


# --- The top panel: an awning tile with scallops ------------------------------------------------

def top_panel():
    w, h = 200, 216
    defs = lin("band", [(0, "#ff9a6b"), (1, "#ff7a59")])
    defs += lin("band2", [(0, "#fff4e0"), (1, "#ffe6c4")])
    body = ""
    # Two stripes per tile, each ending in a scallop.
    for i, (fill, x) in enumerate([("url(#band)", 0), ("url(#band2)", 100)]):
        body += (f'<path d="M{x} 0H{x + 100}V170Q{x + 100} 214 {x + 50} 214Q{x} 214 {x} 170Z" '
                 f'fill="{fill}"/>')
        body += (f'<path d="M{x} 166Q{x} 208 {x + 50} 208Q{x + 100} 208 {x + 100} 166V176Q{x + 100} '
                 f'214 {x + 50} 214Q{x} 214 {x} 176Z" fill="#000000" opacity="0.08"/>')
    body += '<rect width="200" height="22" fill="#ffffff" opacity="0.25"/>'
    write("sprites/lobby/top_panel.svg", w, h, body, defs)


# --- The path the worlds stand on: one segment per item, 4.75 units wide ------------------------

def road():
    w, h = 475, 120
    defs = lin("road", [(0, "#ffe7a8"), (1, "#f3cf7a")])
    body = f'<rect x="0" y="30" width="{w}" height="64" fill="url(#road)"/>'
    body += f'<rect x="0" y="24" width="{w}" height="10" fill="#7fcf5e"/>'
    body += f'<rect x="0" y="90" width="{w}" height="12" fill="#5fb247"/>'
    for i in range(5):
        x = 20 + i * 95
        body += f'<rect x="{x}" y="58" width="50" height="10" rx="5" fill="#ffffff" opacity="0.85"/>'
    for i in range(4):
        x = 40 + i * 118
        body += f'<circle cx="{x}" cy="26" r="9" fill="#8fdc6a"/><circle cx="{x + 12}" cy="22" r="7" fill="#a3e67e"/>'
    write("sprites/lobby/road.svg", w, h, body, defs)


# --- World cards ----------------------------------------------------------------------------------

CW, CH, RIM = 430, 330, 14


# --- The ride's vehicle, put together from its parts for a world card -----------------------------

# Where each card shows its vehicle, in card pixels: the box the map's old emoji vehicles filled
# (left, top, right, bottom). Ground vehicles stand on its bottom edge; flyers and the submarine
# float in its middle.
VEHICLE_BOX = {
    "jeep": (86, 190, 224, 304),
    "tractor": (85, 185, 224, 300),
    "helicopter": (90, 130, 225, 254),
    "plane": (86, 116, 224, 254),
    "ship": (86, 176, 225, 304),
    "submarine": (47, 171, 245, 288),
}
VEHICLE_GROUNDED = {"jeep", "tractor", "ship"}


def _node_sprites(node, x, y, s, out):
    """Every SpriteRenderer under `node` as (order, x, y, scale, sprite), in tree order."""
    px, py = node.get("position", [0, 0])
    sc = node.get("scale", 1)
    sc = sc[0] if isinstance(sc, list) else sc
    x, y = x + px * s, y + py * s
    s = s * sc
    if node.get("active", True) is False:
        return
    for c in node.get("components", []):
        if c.get("type") == "SpriteRenderer" and c.get("enabled", True):
            out.append((c.get("sortingOrder", 0), x, y, s, c["sprite"]))
    for ch in node.get("children", []):
        _node_sprites(ch, x, y, s, out)


def _svg_part(rel):
    """(width, height, inner markup) of one of the vehicles' SVGs."""
    with open(os.path.join(ASSETS, atlas_copies.source_of(rel) + ".svg")) as f:
        text = f.read()
    m = re.match(r'\s*<svg[^>]*width="([0-9.]+)"[^>]*height="([0-9.]+)"[^>]*viewBox="0 0 [0-9.]+ [0-9.]+"[^>]*>(.*)</svg>\s*$',
                 text, re.S)
    if not m:
        raise SystemExit(f"{rel}.svg: expected a plain <svg width height viewBox=\"0 0 w h\">")
    return float(m.group(1)), float(m.group(2)), m.group(3)


def vehicle_group(vehicle_id):
    """The vehicle as the ride shows it (its VisualPivot: body, wheels, driver; no shadow or
    effects), facing right, fitted into its VEHICLE_BOX of the card."""
    with open(os.path.join(ASSETS, "vehicles", vehicle_id + ".json")) as f:
        template = json.load(f)
    pivot = next(ch for ch in template["children"] if ch["name"] == "VisualPivot")
    sprites = []
    _node_sprites(pivot, 0.0, 0.0, 1.0, sprites)
    sprites.sort(key=lambda e: e[0])  # stable: equal orders keep their tree order, as the renderer does
    parts, bounds = [], [math.inf, math.inf, -math.inf, -math.inf]
    for n, (_, x, y, s, sprite) in enumerate(sprites):
        w, h, inner = _svg_part(sprite)
        # Sprites are centred on their node; 100 reference px are one world unit, y points up.
        left, top = x * 100 - w * s / 2, -y * 100 - h * s / 2
        bounds = [min(bounds[0], left), min(bounds[1], top),
                  max(bounds[2], left + w * s), max(bounds[3], top + h * s)]
        # Each part's ids get a prefix so the parts' gradients do not clash with each other or the card.
        pre = f"{vehicle_id[0]}{n}_"
        inner = re.sub(r'id="([^"]+)"', lambda m: f'id="{pre}{m.group(1)}"', inner)
        inner = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{pre}{m.group(1)})', inner)
        inner = re.sub(r'href="#([^"]+)"', lambda m: f'href="#{pre}{m.group(1)}"', inner)
        parts.append(f'<g transform="translate({fmt(left)} {fmt(top)}) scale({s:.4g})">{inner.strip()}</g>')
    kind = vehicle_id.split("_")[0]  # every world's jeep fills the jeep's box
    bl, bt, br, bb = VEHICLE_BOX[kind]
    vw, vh = bounds[2] - bounds[0], bounds[3] - bounds[1]
    k = min((br - bl) / vw, (bb - bt) / vh)
    ox = (bl + br) / 2 - k * (bounds[0] + vw / 2)
    oy = (bb - k * bounds[3]) if kind in VEHICLE_GROUNDED else (bt + bb) / 2 - k * (bounds[1] + vh / 2)
    return (f'<g transform="translate({fmt(ox)} {fmt(oy)}) scale({k:.4g})">\n'
            + "\n".join(parts) + "\n</g>")


def card(world, sky, layers, extras="", vehicle=None):
    """A rounded card with the world's sky, layered ground shapes and a white rim."""
    defs = lin(f"sky", sky)
    if "url(#sun_" in layers + extras:
        defs += sun_defs("sun_")  # the game's one sun (sun.py)
    defs += (f'<clipPath id="clip"><rect x="{RIM}" y="{RIM}" width="{CW - 2 * RIM}" '
             f'height="{CH - 2 * RIM}" rx="34"/></clipPath>')
    defs += ('<linearGradient id="gloss" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffffff" '
             'stop-opacity="0.3"/><stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>')
    inner = f'<rect x="0" y="0" width="{CW}" height="{CH}" fill="url(#sky)"/>' + layers + extras
    body = (f'<rect x="4" y="10" width="{CW - 8}" height="{CH - 10}" rx="46" fill="#1c3b6b" opacity="0.22"/>'
            f'<rect x="0" y="0" width="{CW}" height="{CH - 6}" rx="46" fill="#ffffff"/>'
            f'<g clip-path="url(#clip)">{inner}'
            f'<rect x="{RIM}" y="{RIM}" width="{CW - 2 * RIM}" height="90" fill="url(#gloss)"/></g>'
            f'<rect x="{RIM}" y="{RIM}" width="{CW - 2 * RIM}" height="{CH - 2 * RIM}" rx="34" '
            f'fill="none" stroke="#000000" stroke-opacity="0.06" stroke-width="4"/>')
    if vehicle:
        body += "\n" + vehicle_group(vehicle)
    write(f"sprites/lobby/card_{world}.svg", CW, CH - 0, body, defs)


def hills(base, amp, waves, colour, phase=0.0):
    return f'<path d="{hill_path(CW, CH, base, amp, waves, phase, 6)}" fill="{colour}"/>'


def tree(x, y, s, leaf="#4fae4a", trunk="#9a6a3a"):
    return (f'<rect x="{fmt(x - 6 * s)}" y="{fmt(y - 40 * s)}" width="{fmt(12 * s)}" height="{fmt(40 * s)}" rx="{fmt(5 * s)}" fill="{trunk}"/>'
            f'<circle cx="{fmt(x)}" cy="{fmt(y - 58 * s)}" r="{fmt(30 * s)}" fill="{leaf}"/>'
            f'<circle cx="{fmt(x - 9 * s)}" cy="{fmt(y - 66 * s)}" r="{fmt(12 * s)}" fill="{shade(leaf, 0.3)}"/>')


def acacia(x, y, s):
    return (f'<path d="M{fmt(x - 4 * s)} {fmt(y)}L{fmt(x - 2 * s)} {fmt(y - 50 * s)}L{fmt(x + 4 * s)} {fmt(y - 50 * s)}L{fmt(x + 5 * s)} {fmt(y)}Z" fill="#8a5a32"/>'
            f'<ellipse cx="{fmt(x)}" cy="{fmt(y - 58 * s)}" rx="{fmt(48 * s)}" ry="{fmt(13 * s)}" fill="#6d9a3a"/>'
            f'<ellipse cx="{fmt(x - 10 * s)}" cy="{fmt(y - 63 * s)}" rx="{fmt(28 * s)}" ry="{fmt(7 * s)}" fill="#86b24e"/>')


def cards():
    card("Classic", [(0, "#8ed3fb"), (1, "#e3f6ff")],
         hills(230, 14, 1.3, "#a9dd8e", 0.5) + hills(265, 10, 2, "#7cc866", 2.0),
         cloud(110, 90, 0.7) + cloud(320, 120, 0.55))
    card("Safari", [(0, "#8fd0f2"), (0.6, "#ffe6b0"), (1, "#ffd591")],
         sun_body(335, 105, 48, "sun_")
         + hills(215, 10, 0.8, "#e9b872", 1.0) + acacia(110, 232, 1.2) + acacia(350, 228, 0.8)
         + hills(262, 8, 1.6, "#d59a4e", 2.3),
         vehicle="jeep")
    card("Jungle", [(0, "#7fd6c2"), (1, "#d8f5d0")],
         hills(190, 20, 1.6, "#3f9a5a", 0.2) + tree(70, 250, 1.5, "#2f8f4e") + tree(380, 245, 1.3, "#2a7f46")
         + hills(255, 12, 2.4, "#2f7d46", 1.2)
         + '<path d="M20 330Q60 230 140 250Q80 270 60 330Z" fill="#5cbf4a"/>'
         + '<path d="M410 330Q380 230 300 250Q360 270 380 330Z" fill="#5cbf4a"/>',
         vehicle="jeep_jungle")
    card("Dino", [(0, "#ffb36b"), (1, "#ffe3b0")],
         '<path d="M200 230L270 110Q285 92 300 110L370 230Z" fill="#b5614a"/>'
         '<path d="M262 122Q285 100 308 122L296 140Q285 128 274 140Z" fill="#ff6b3d"/>'
         '<circle cx="282" cy="78" r="16" fill="#d9d0c8" opacity="0.8"/><circle cx="300" cy="55" r="12" fill="#d9d0c8" opacity="0.6"/>'
         + hills(240, 10, 1.2, "#8fae4a", 0.7) + hills(268, 8, 2.1, "#a0703f", 1.9),
         vehicle="jeep_dino")
    card("Yard", [(0, "#9ad8ff"), (1, "#e8f7ff")],
         hills(220, 8, 1.0, "#a8dc8a", 0.3)
         + "".join(f'<path d="M{x} 250V200L{x + 12} 188L{x + 24} 200V250Z" fill="#ffffff" stroke="#d9e3ea" stroke-width="2"/>'
                   for x in range(10, 430, 34))
         + '<rect x="0" y="212" width="430" height="10" fill="#ffffff"/><rect x="0" y="234" width="430" height="10" fill="#ffffff"/>'
         + hills(262, 6, 1.8, "#6cc35a", 1.1),
         vehicle="jeep_yard")
    card("Farm", [(0, "#a6dcff"), (1, "#f3fbff")],
         hills(205, 12, 0.9, "#f2d46b", 0.8) + hills(228, 10, 1.3, "#9fd36b", 2.0)
         + '<path d="M300 235V170L345 140L390 170V235Z" fill="#e0483e"/>'
         '<path d="M293 172L345 134L397 172" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round"/>'
         '<rect x="330" y="195" width="30" height="40" fill="#ffffff"/><rect x="336" y="201" width="18" height="34" fill="#b8332b"/>'
         + hills(262, 6, 1.6, "#8fc95a", 0.4),
         vehicle="tractor")
    card("Arctic", [(0, "#7cc7f2"), (1, "#d9f1ff")],
         '<path d="M40 230L120 110L170 175L220 95L330 230Z" fill="#9fcbe8"/>'
         '<path d="M120 110L170 175L150 230H40Z M220 95L330 230H250L235 160Z" fill="#7fb3d9"/>'
         '<path d="M120 110L140 142L102 138Z M220 95L246 130L206 128Z" fill="#ffffff"/>'
         + hills(245, 8, 1.5, "#cfe9f7", 1.0) + hills(268, 6, 2.0, "#ffffff", 2.2)
         + "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#ffffff"/>' for x, y in [(60, 60), (150, 40), (250, 70), (370, 50), (330, 110), (90, 130)]),
         vehicle="helicopter")
    card("Air", [(0, "#5fbef9"), (1, "#c9ecff")],
         cloud(90, 240, 1.0) + cloud(330, 260, 1.1) + cloud(240, 90, 0.6) + cloud(60, 110, 0.5),
         vehicle="plane")
    card("Sea", [(0, "#8fd6ff"), (0.55, "#e6f8ff"), (0.56, "#3aa7e0"), (1, "#1f86c8")],
         "".join(f'<path d="M{x} {y}q20 -14 40 0t40 0" fill="none" stroke="#bfeaff" stroke-width="6" stroke-linecap="round"/>'
                 for x, y in [(30, 215), (200, 240), (320, 210), (110, 270), (260, 290)])
         + sun_body(345, 88, 46, "sun_"),
         vehicle="ship")
    card("UnderWater", [(0, "#49d0d3"), (1, "#127f99")],
         "".join(f'<path d="M{x} 0L{x + 40} 0L{x + 120} 330L{x + 70} 330Z" fill="#ffffff" opacity="0.10"/>' for x in (40, 190, 320))
         + hills(278, 8, 1.4, "#f2dc9b", 0.6)
         + "".join(f'<path d="M{x} 300Q{x - 18} 250 {x} 210Q{x + 18} 170 {x} 140" fill="none" stroke="#3fbf7a" stroke-width="12" stroke-linecap="round"/>' for x in (50, 392))
         + "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="none" stroke="#e8ffff" stroke-width="3" opacity="0.8"/>' for x, y, r in [(120, 80, 9), (135, 55, 6), (300, 120, 8), (312, 96, 5)]),
         vehicle="submarine")


def beach_ball():
    w = h = 220
    cx = cy = 110
    r = 104
    cols = ["#ff5a5f", "#ffffff", "#ffc93c", "#ffffff", "#3fa9f5", "#ffffff"]
    body = f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#ffffff"/>'
    for i, c in enumerate(cols):
        a0 = math.radians(i * 60)
        a1 = math.radians(i * 60 + 60)
        body += (f'<path d="M{cx} {cy}L{fmt(cx + r * math.cos(a0))} {fmt(cy + r * math.sin(a0))}'
                 f'A{r} {r} 0 0 1 {fmt(cx + r * math.cos(a1))} {fmt(cy + r * math.sin(a1))}Z" fill="{c}"/>')
    body += f'<circle cx="{cx}" cy="{cy}" r="16" fill="#ffffff"/>'
    body += f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#shadeb)"/>'
    defs = rad("shadeb", [(0, "#ffffff", 0.5), (0.5, "#ffffff", 0), (1, "#1c3b6b", 0.35)], 0.35, 0.3, 0.8)
    write("sprites/lobby/beach_ball.svg", w, h, body, defs)


# Language ids in the game's index order; every picture with words is drawn once per language.
LANGS = ["en", "sp", "pt", "fr", "de", "ru"]

# The world names as a parent would say them, per language (LANGS order).
WORLD_NAMES = {
    "Classic": ["Classic", "Clásico", "Clássico", "Classique", "Klassisch", "Классика"],
    "Safari": ["Safari", "Safari", "Safári", "Safari", "Safari", "Сафари"],
    "Jungle": ["Jungle", "Selva", "Selva", "Jungle", "Dschungel", "Джунгли"],
    "Dino": ["Dinosaurs", "Dinosaurios", "Dinossauros", "Dinosaures", "Dinosaurier", "Динозавры"],
    "Yard": ["Yard", "Jardín", "Quintal", "Jardin", "Garten", "Сад"],
    "Farm": ["Farm", "Granja", "Fazenda", "Ferme", "Bauernhof", "Ферма"],
    "Arctic": ["Arctic", "Ártico", "Ártico", "Arctique", "Arktis", "Арктика"],
    "Air": ["Sky", "Cielo", "Céu", "Ciel", "Himmel", "Небо"],
    "Sea": ["Sea", "Mar", "Mar", "Mer", "Meer", "Море"],
    "UnderWater": ["Under Water", "Bajo el mar", "Fundo do mar", "Sous la mer", "Unterwasser",
                   "Под водой"],
}


def plates():
    colours = {"Classic": "#4aa8ff", "Safari": "#f0a030", "Jungle": "#2fa05a", "Dino": "#ff7043",
               "Yard": "#7cb342", "Farm": "#e0483e", "Arctic": "#4fb6e8", "Air": "#5c8cff",
               "Sea": "#1f86c8", "UnderWater": "#12a5a5"}
    for world, titles in WORLD_NAMES.items():
        for lang, title in zip(LANGS, titles):
            plate(f"sprites/lobby/plate_{world}_{lang}.svg", title, colours[world])


def plate(rel, title, col, size=52.0):
    d, tw, th = text_path(title, size)
    if tw + 70 > CW:
        # A long name shrinks to stay within its card rather than hang over the next one.
        size = size * (CW - 70) / tw
        d, tw, th = text_path(title, size)
    w = max(200, tw + 70)
    h = 78
    defs = lin("p", [(0, shade(col, 0.15)), (1, shade(col, -0.15))])
    tx = (w - tw) / 2
    ty = 10 + (52 - size) * 0.5
    body = (f'<rect x="2" y="8" width="{fmt(w - 4)}" height="{h - 8}" rx="{(h - 8) / 2}" fill="#1c3b6b" opacity="0.2"/>'
            f'<rect x="0" y="0" width="{fmt(w)}" height="{h - 6}" rx="{(h - 6) / 2}" fill="url(#p)"/>'
            f'<rect x="10" y="5" width="{fmt(w - 20)}" height="18" rx="9" fill="#ffffff" opacity="0.25"/>'
            f'<path transform="translate({fmt(tx)} {fmt(ty)})" d="{d}" fill="#ffffff"/>')
    write(rel, w, h, body, defs)


def round_button(rel, colour, glyph, size=170):
    r = size / 2
    defs = lin("b", [(0, shade(colour, 0.25)), (1, shade(colour, -0.12))])
    body = (f'<circle cx="{r}" cy="{r + 6}" r="{r - 4}" fill="#1c3b6b" opacity="0.22"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="#ffffff"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 14}" fill="url(#b)"/>'
            f'<ellipse cx="{r - 18}" cy="{r - 36}" rx="{r * 0.45}" ry="{r * 0.22}" fill="#ffffff" opacity="0.28"/>'
            + glyph)
    write(rel, size, size, body, defs)


def gear_glyph(cx, cy, ro, ri, teeth=8):
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        rr = ro if i % 2 == 0 else ri
        for da in (-0.16, 0.16):
            pts.append((cx + rr * math.cos(a + da), cy + rr * math.sin(a + da)))
    d = rounded_polygon(pts, 4)
    return (f'<path d="{d}" fill="#ffffff"/><circle cx="{cx}" cy="{cy}" r="{ri * 0.45}" fill="#7b8ff7"/>')


def share_glyph(cx, cy):
    a, b, c = (cx + 26, cy - 28), (cx - 28, cy), (cx + 26, cy + 28)
    return (f'<path d="M{a[0]} {a[1]}L{b[0]} {b[1]}L{c[0]} {c[1]}" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            + "".join(f'<circle cx="{x}" cy="{y}" r="17" fill="#ffffff"/>' for x, y in (a, b, c)))


def star_glyph(cx, cy, ro):
    d = rounded_polygon(star_points(cx, cy, ro, ro * 0.48), 5)
    return f'<path d="{d}" fill="#ffffff"/>'


def exit_glyph(cx, cy):
    # An open door with an arrow leaving through it.
    door = (f'<path d="M{cx + 6} {cy - 40}H{cx - 34}V{cy + 40}H{cx + 6}" fill="none" stroke="#ffffff" '
            'stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>')
    arrow = (f'<path d="M{cx - 12} {cy}H{cx + 38}M{cx + 20} {cy - 18}L{cx + 38} {cy}L{cx + 20} {cy + 18}" '
             'fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>')
    return door + arrow


def lobby_buttons():
    round_button("sprites/lobby/btn_settings.svg", "#7b8ff7", gear_glyph(85, 85, 46, 34))
    round_button("sprites/lobby/btn_rate.svg", "#ffb11f", star_glyph(85, 88, 48))
    round_button("sprites/lobby/btn_share.svg", "#2fc28a", share_glyph(85, 85))
    # Only in the toddler-safe window; grey, so it draws no child's eye.
    round_button("sprites/lobby/btn_exit.svg", "#8d99ae", exit_glyph(85, 85))


# --- Popups ---------------------------------------------------------------------------------------

def panel(rel, w, h, band, radius=60, band_h=0):
    defs = lin("pb", [(0, "#fffdf6"), (1, "#fff2d9")])
    defs += lin("band", [(0, shade(band, 0.15)), (1, band)])
    body = (f'<rect x="6" y="18" width="{w - 12}" height="{h - 18}" rx="{radius}" fill="#1c2a4a" opacity="0.28"/>'
            f'<rect x="0" y="0" width="{w}" height="{h - 10}" rx="{radius}" fill="{band}"/>'
            f'<rect x="16" y="{16 + band_h}" width="{w - 32}" height="{h - 42 - band_h}" rx="{radius - 14}" fill="url(#pb)"/>')
    if band_h:
        body += (f'<rect x="40" y="20" width="{w - 80}" height="{band_h - 20}" rx="{(band_h - 20) / 2}" '
                 f'fill="#ffffff" opacity="0.18"/>')
    write(rel, w, h, body, defs)


def gate_panel():
    w, h, radius, band_h = 900, 620, 64, 120
    defs = lin("pb", [(0, "#4a58b8"), (1, "#33408f")])
    body = (f'<rect x="6" y="18" width="{w - 12}" height="{h - 18}" rx="{radius}" fill="#0e1530" opacity="0.35"/>'
            f'<rect x="0" y="0" width="{w}" height="{h - 10}" rx="{radius}" fill="#8b9cff"/>'
            f'<rect x="16" y="{16 + band_h}" width="{w - 32}" height="{h - 42 - band_h}" rx="{radius - 14}" fill="url(#pb)"/>'
            f'<rect x="40" y="20" width="{w - 80}" height="{band_h - 20}" rx="{(band_h - 20) / 2}" fill="#ffffff" opacity="0.18"/>')
    write("sprites/ui/panel_gate.svg", w, h, body, defs)


def dim():
    # The backdrop behind popups: a deep blue that the image's colour tints and fades.
    write("sprites/ui/dim.svg", 64, 64, '<rect width="64" height="64" fill="#16204a"/>')


def digit(rel, top, bottom, rim):
    s = 200
    defs = lin("d", [(0, top), (1, bottom)])
    body = (f'<rect x="6" y="14" width="{s - 12}" height="{s - 14}" rx="44" fill="#1c2a4a" opacity="0.2"/>'
            f'<rect x="0" y="0" width="{s}" height="{s - 8}" rx="44" fill="{rim}"/>'
            f'<rect x="12" y="12" width="{s - 24}" height="{s - 32}" rx="34" fill="url(#d)"/>'
            f'<rect x="30" y="22" width="{s - 60}" height="30" rx="15" fill="#ffffff" opacity="0.35"/>')
    write(rel, s, s, body, defs)


def arrow():
    # Points down; the tip is the bottom centre.
    w, h = 120, 96
    body = (f'<path d="M10 6Q60 -2 110 6Q116 8 112 14L66 88Q60 96 54 88L8 14Q4 8 10 6Z" fill="#ff8a5c"/>'
            f'<path d="M24 12Q60 6 96 12L60 70Z" fill="#ffffff" opacity="0.25"/>')
    write("sprites/ui/arrow.svg", w, h, body)


def close_button():
    s = 150
    r = s / 2
    defs = lin("c", [(0, "#ff8a80"), (1, "#f0524a")])
    body = (f'<circle cx="{r}" cy="{r + 5}" r="{r - 4}" fill="#1c2a4a" opacity="0.22"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="#ffffff"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 14}" fill="url(#c)"/>'
            f'<path d="M{r - 24} {r - 24}L{r + 24} {r + 24}M{r + 24} {r - 24}L{r - 24} {r + 24}" '
            f'stroke="#ffffff" stroke-width="16" stroke-linecap="round"/>')
    write("sprites/ui/btn_close.svg", s, s, body, defs)


def play_button():
    s = 280
    r = s / 2
    defs = lin("g", [(0, "#8ee85a"), (1, "#3fb52f")])
    tri = rounded_polygon([(r - 36, r - 58), (r + 62, r), (r - 36, r + 58)], 14)
    body = (f'<circle cx="{r}" cy="{r + 8}" r="{r - 6}" fill="#1c2a4a" opacity="0.25"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 6}" fill="#ffffff"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 22}" fill="url(#g)"/>'
            f'<ellipse cx="{r - 20}" cy="{r - 62}" rx="70" ry="30" fill="#ffffff" opacity="0.3"/>'
            f'<path d="{tri}" fill="#ffffff"/>')
    write("sprites/ui/btn_play.svg", s, s, body, defs)


def toggles():
    s = 300
    defs = lin("t", [(0, "#ffffff"), (1, "#eef6ff")])
    body = (f'<rect x="6" y="16" width="{s - 12}" height="{s - 16}" rx="60" fill="#1c2a4a" opacity="0.18"/>'
            f'<rect x="0" y="0" width="{s}" height="{s - 10}" rx="60" fill="#cfe3ff"/>'
            f'<rect x="12" y="12" width="{s - 24}" height="{s - 34}" rx="50" fill="url(#t)"/>')
    write("sprites/ui/toggle_idle.svg", s, s, body, defs)
    # The selected mark: a warm glowing ring with a tick badge, drawn over the card.
    s2 = 340
    c = s2 / 2
    defs = rad("glow", [(0.75, "#ffd54a", 0), (0.86, "#ffd54a", 0.9), (1, "#ffd54a", 0)], 0.5, 0.5, 0.5)
    tick = "M262 268L282 290L318 250"
    body = (f'<rect x="10" y="10" width="{s2 - 20}" height="{s2 - 20}" rx="72" fill="none" stroke="#ffc21a" stroke-width="16"/>'
            f'<rect x="4" y="4" width="{s2 - 8}" height="{s2 - 8}" rx="78" fill="none" stroke="#ffe27a" stroke-width="6" opacity="0.8"/>'
            f'<circle cx="290" cy="272" r="40" fill="#ffffff"/><circle cx="290" cy="272" r="32" fill="#3fb52f"/>'
            f'<path d="{tick}" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>')
    write("sprites/ui/toggle_selected.svg", s2, s2, body, defs)


def padlock():
    w, h = 120, 140
    defs = lin("l", [(0, "#ffd54a"), (1, "#f0a800")])
    body = ('<path d="M30 64V44Q30 12 60 12Q90 12 90 44V64" fill="none" stroke="#9aa7b8" stroke-width="16" stroke-linecap="round"/>'
            '<rect x="10" y="58" width="100" height="78" rx="22" fill="url(#l)"/>'
            '<circle cx="60" cy="90" r="11" fill="#8a5a00"/><rect x="55" y="94" width="10" height="22" rx="5" fill="#8a5a00"/>'
            '<rect x="22" y="66" width="76" height="14" rx="7" fill="#ffffff" opacity="0.35"/>')
    write("sprites/ui/padlock.svg", w, h, body, defs)


def burst_pieces():
    # Tinted by the UI image colour: white paper with a soft fold shadow.
    write("sprites/ui/confetti.svg", 40, 24,
          '<rect x="0" y="0" width="40" height="24" rx="7" fill="#ffffff"/>'
          '<rect x="0" y="14" width="40" height="10" rx="5" fill="#000000" opacity="0.12"/>')
    d = rounded_polygon(star_points(40, 42, 38, 17), 4)
    defs = lin("st", [(0, "#fff3a0"), (1, "#ffc21a")])
    write("sprites/ui/star_small.svg", 80, 80,
          f'<path d="{d}" fill="url(#st)"/><circle cx="30" cy="30" r="7" fill="#ffffff" opacity="0.7"/>', defs)


def main():
    backdrop()
    top_panel()
    road()
    cards()
    beach_ball()
    plates()
    lobby_buttons()
    gate_panel()
    dim()
    panel("sprites/ui/panel_alert.svg", 1000, 520, "#ffb11f", 64, 0)
    panel("sprites/ui/panel_select.svg", 1840, 1060, "#4fb6e8", 80, 0)
    digit("sprites/ui/digit_idle.svg", "#ffffff", "#e9f1ff", "#b9c9f5")
    digit("sprites/ui/digit_correct.svg", "#c9f7a9", "#8ee85a", "#3fb52f")
    digit("sprites/ui/digit_wrong.svg", "#ffd0cc", "#ff9d94", "#f0524a")
    arrow()
    close_button()
    play_button()
    toggles()
    padlock()
    burst_pieces()


if __name__ == "__main__":
    main()
