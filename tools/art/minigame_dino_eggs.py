#!/usr/bin/env python3
"""The dino eggs minigame: its pictures and its template.

    python3 tools/art/minigame_dino_eggs.py

Writes assets/sprites/minigames/dino_eggs/*.svg (big nests in two layers, so an egg sits between
the hollow and the front wall, with ferns and a ground shadow; big spotted eggs in six colours;
the egg's ground shadow; a fern-leaf particle) and assets/minigames/dinoeggs.json. Coordinates
are reference px (100 px = 1 world unit), y down. Every random choice comes from a generator
with a fixed seed, so a re-run writes the same bytes.
"""

import math
import os
import random

from minigame_kit import (ASSETS, burst, drag_component, effect, egg_path, ellipse_path,
                          ground_shadow, minigame_component, minigame_template, place_component,
                          renderer, write, write_json, write_sidecar)
from svgkit import fmt, shade, svg_doc

SPRITES = os.path.join(ASSETS, "sprites", "minigames", "dino_eggs")
TEMPLATE = os.path.join(ASSETS, "minigames", "dinoeggs.json")
SPRITE_PATH = "sprites/minigames/dino_eggs/"

# --- Egg -----------------------------------------------------------------------------------------

EGG_W, EGG_H = 160, 196
EGG_TOP, EGG_BODY_W, EGG_BODY_H = 8, 146, 180
# Shell colour and spot colour of each egg picture.
EGG_COLOURS = [
    ("green", "#a4e07e", "#4f9a3e"),
    ("orange", "#ffb866", "#d0662a"),
    ("purple", "#cfa8f2", "#7c55b8"),
    ("blue", "#92d6f0", "#3a8cba"),
    ("red", "#ff9484", "#c2473f"),
    ("cream", "#f7e4bc", "#b8824a"),
]


def blob(cx, cy, r, rng):
    """A soft, slightly irregular round spot."""
    n = 7
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * rng.uniform(0.8, 1.15)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * 0.85))
    d = f"M{fmt((pts[-1][0] + pts[0][0]) / 2)} {fmt((pts[-1][1] + pts[0][1]) / 2)}"
    for i in range(n):
        p, q = pts[i], pts[(i + 1) % n]
        d += f"Q{fmt(p[0])} {fmt(p[1])} {fmt((p[0] + q[0]) / 2)} {fmt((p[1] + q[1]) / 2)}"
    return d + "Z"


def egg_svg(name, base, spot, seed):
    cx = EGG_W / 2
    top, w, h = EGG_TOP, EGG_BODY_W, EGG_BODY_H
    d = egg_path(cx, top, w, h)
    defs = (
        f'<radialGradient id="body" cx="0.36" cy="0.3" r="0.8">'
        f'<stop offset="0" stop-color="{shade(base, 0.5)}"/>'
        f'<stop offset="0.45" stop-color="{base}"/>'
        f'<stop offset="1" stop-color="{shade(base, -0.35)}"/></radialGradient>\n'
        f'<radialGradient id="gloss" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.8"/>'
        f'<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>\n'
        f'<clipPath id="shell"><path d="{d}"/></clipPath>\n')
    rng = random.Random(seed)
    spots = []
    # Big round spots spread over the shell, none on the gloss, a ring of small ones between.
    tries = 0
    placed = []
    while len(placed) < 9 and tries < 400:
        tries += 1
        x = rng.uniform(cx - w / 2 + 8, cx + w / 2 - 4)
        y = rng.uniform(top + 20, top + h - 10)
        r = rng.uniform(11, 19)
        if math.hypot((x - 56) / 30, (y - 58) / 36) < 1.15:
            continue
        if any(math.hypot(x - px, y - py) < r + pr + 8 for px, py, pr in placed):
            continue
        placed.append((x, y, r))
    for x, y, r in placed:
        spots.append(f'<path d="{blob(x, y, r, rng)}" fill="{spot}" opacity="0.85"/>')
        # A lighter centre makes each spot soft and round.
        spots.append(f'<ellipse cx="{fmt(x - r * 0.2)}" cy="{fmt(y - r * 0.25)}" rx="{fmt(r * 0.45)}" '
                     f'ry="{fmt(r * 0.35)}" fill="{shade(spot, 0.3)}" opacity="0.55"/>')
    for _ in range(10):
        x = rng.uniform(cx - w / 2 + 6, cx + w / 2 - 6)
        y = rng.uniform(top + 16, top + h - 8)
        if math.hypot((x - 56) / 30, (y - 58) / 36) < 1.2:
            continue
        r = rng.uniform(4, 6.5)
        spots.append(f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r)}" fill="{spot}" opacity="0.7"/>')
    body = (
        f"<!-- A big spotted {name} dinosaur egg. -->\n"
        f'<path d="{d}" fill="url(#body)"/>\n'
        f'<g clip-path="url(#shell)">\n' + "\n".join(spots) + "\n"
        f'<path d="M{fmt(cx - w / 2)} {fmt(top + h * 0.72)}Q{fmt(cx)} {fmt(top + h * 1.02)} '
        f'{fmt(cx + w / 2)} {fmt(top + h * 0.56)}V{fmt(top + h + 4)}H{fmt(cx - w / 2)}Z" '
        f'fill="{shade(base, -0.5)}" opacity="0.3"/>\n'
        "</g>\n"
        f'<ellipse cx="56" cy="58" rx="22" ry="34" transform="rotate(22 56 58)" fill="url(#gloss)"/>\n'
        f'<ellipse cx="51" cy="48" rx="8" ry="13" transform="rotate(22 51 48)" fill="#ffffff" '
        f'opacity="0.8"/>\n')
    return svg_doc(EGG_W, EGG_H, body, defs)


def egg_shadow_svg():
    return ground_shadow(160, 36, "#4a1e0c", 0.45, (0.65, 0.22),
                         "The soft ground shadow under a standing dinosaur egg.")


# --- Nest ----------------------------------------------------------------------------------------

NEST_W, NEST_H = 420, 270
NCX = NEST_W / 2
RIM_Y = 118
OUT_RX, OUT_RY = 180, 50
IN_RX, IN_RY = 146, 34
BOWL_BOTTOM = 246
GROUND_Y = 252        # where the nest stands: the node's origin
STICK = "#c8783a"
STICK_LIGHT = "#f6b46a"
STICK_DARK = "#7e3a1a"
FERN = ("#b2e066", "#4a8a2c")


def frond(x, y, length, angle, leaflets, fill, rib):
    """A fern frond from (x, y) along `angle` degrees: a curved rib with round leaflets."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    out = []
    bend = 0.18
    pts = []
    for i in range(leaflets + 1):
        t = i / leaflets
        px = x + ux * length * t + nx * length * bend * t * t
        py = y + uy * length * t + ny * length * bend * t * t
        pts.append((px, py))
    for i in range(1, leaflets + 1):
        t = i / leaflets
        px, py = pts[i]
        size = (1 - t * 0.6) * length * 0.2
        for side in (1, -1):
            lx = px + nx * side * size * 0.9 - ux * size * 0.25
            ly = py + ny * side * size * 0.9 - uy * size * 0.25
            out.append(f'<ellipse cx="{fmt(lx)}" cy="{fmt(ly)}" rx="{fmt(size)}" ry="{fmt(size * 0.48)}" '
                       f'transform="rotate({fmt(angle + side * 50)} {fmt(lx)} {fmt(ly)})" fill="{fill}"/>')
    d = f"M{fmt(pts[0][0])} {fmt(pts[0][1])}" + "".join(f"L{fmt(p[0])} {fmt(p[1])}" for p in pts[1:])
    out.append(f'<path d="{d}" stroke="{rib}" stroke-width="6" stroke-linecap="round" '
               f'stroke-linejoin="round" fill="none"/>')
    return "\n".join(out) + "\n"


def sticks(rng, region, count, widths, colours, curl=12, length=(50, 96)):
    """Short sticks and straw inside `region` (x0, y0, x1, y1), lying mostly along the weave."""
    x0, y0, x1, y1 = region
    out = []
    for _ in range(count):
        x = rng.uniform(x0, x1)
        y = rng.uniform(y0, y1)
        ln = rng.uniform(*length)
        ang = math.radians(rng.uniform(-20, 20) + (180 if rng.random() < 0.5 else 0))
        ex, ey = x + math.cos(ang) * ln, y + math.sin(ang) * ln
        mx, my = (x + ex) / 2, (y + ey) / 2 + rng.uniform(-curl, curl)
        w = rng.uniform(*widths)
        col = rng.choice(colours)
        out.append(f'<path d="M{fmt(x)} {fmt(y)}Q{fmt(mx)} {fmt(my)} {fmt(ex)} {fmt(ey)}" '
                   f'stroke="{col}" stroke-width="{fmt(w)}" stroke-linecap="round" fill="none"/>')
    return "\n".join(out) + "\n"


def front_d():
    l, r = NCX - OUT_RX, NCX + OUT_RX
    return (f"M{fmt(l)} {fmt(RIM_Y)}"
            f"C{fmt(l + 4)} {fmt(RIM_Y + 86)} {fmt(NCX - 130)} {fmt(BOWL_BOTTOM)} {fmt(NCX)} {fmt(BOWL_BOTTOM)}"
            f"C{fmt(NCX + 130)} {fmt(BOWL_BOTTOM)} {fmt(r - 4)} {fmt(RIM_Y + 86)} {fmt(r)} {fmt(RIM_Y)}"
            f"L{fmt(NCX + IN_RX)} {fmt(RIM_Y)}"
            f"A{fmt(IN_RX)} {fmt(IN_RY)} 0 0 1 {fmt(NCX - IN_RX)} {fmt(RIM_Y)}Z")


def fern_defs():
    return (f'<linearGradient id="fern" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="{FERN[0]}"/><stop offset="1" stop-color="{FERN[1]}"/>'
            f'</linearGradient>\n'
            f'<linearGradient id="ferndark" x1="0" y1="0" x2="1" y2="1">'
            f'<stop offset="0" stop-color="#86c24e"/><stop offset="1" stop-color="#3a7424"/>'
            f'</linearGradient>\n')


def nest_back_svg():
    rng = random.Random(53)
    defs = (
        f'<linearGradient id="rim" x1="0.2" y1="0" x2="0.6" y2="1">'
        f'<stop offset="0" stop-color="{STICK_LIGHT}"/><stop offset="1" stop-color="{STICK}"/>'
        f'</linearGradient>\n'
        f'<radialGradient id="hollow" cx="0.5" cy="0.78" r="0.75">'
        f'<stop offset="0" stop-color="#a0602e"/><stop offset="0.7" stop-color="#6e3a1a"/>'
        f'<stop offset="1" stop-color="#4e260e"/></radialGradient>\n'
        f'<radialGradient id="ground" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="#4a1e0c" stop-opacity="0.5"/>'
        f'<stop offset="0.7" stop-color="#4a1e0c" stop-opacity="0.25"/>'
        f'<stop offset="1" stop-color="#4a1e0c" stop-opacity="0"/></radialGradient>\n'
        + fern_defs() +
        f'<clipPath id="rimclip"><path d="{ellipse_path(NCX, RIM_Y, OUT_RX, OUT_RY)}"/></clipPath>\n')
    fronds = ""
    # Fern fronds fanning out behind the nest, tucked into its back.
    for x, y, ln, a, fill in [(98, 130, 84, 196, "url(#ferndark)"), (322, 130, 84, -16, "url(#ferndark)"),
                              (104, 104, 96, 226, "url(#fern)"), (316, 104, 96, -46, "url(#fern)"),
                              (180, 90, 84, 252, "url(#ferndark)"), (246, 92, 80, -72, "url(#fern)")]:
        fronds += frond(x, y, ln, a, 6, fill, "#3f7a26")
    body = (
        "<!-- Back of a big dinosaur nest: its ground shadow, ferns, the far rim and the hollow. "
        "The front wall is its own sprite, drawn over the eggs. -->\n"
        f'<ellipse cx="{fmt(NCX)}" cy="{fmt(GROUND_Y)}" rx="200" ry="17" fill="url(#ground)"/>\n'
        + fronds +
        f'<path d="{ellipse_path(NCX, RIM_Y, OUT_RX, OUT_RY)}" fill="url(#rim)"/>\n'
        f'<g clip-path="url(#rimclip)">\n'
        + sticks(rng, (NCX - OUT_RX, RIM_Y - OUT_RY, NCX + OUT_RX - 60, RIM_Y - 4), 20, (8, 12),
                 [STICK_DARK, shade(STICK, 0.25), STICK_LIGHT, "#a8642e"]) +
        "</g>\n"
        f'<path d="{ellipse_path(NCX, RIM_Y, IN_RX, IN_RY)}" fill="url(#hollow)"/>\n'
        + '<g opacity="0.6">\n'
        + sticks(rng, (NCX - 120, RIM_Y - 10, NCX + 60, RIM_Y + 14), 6, (5, 7),
                 ["#d09a5a", "#b0703a"], curl=6) + "</g>\n" +
        f'<path d="M{fmt(NCX - OUT_RX + 18)} {fmt(RIM_Y - 16)}Q{fmt(NCX - 100)} {fmt(RIM_Y - OUT_RY + 8)} '
        f'{fmt(NCX + 10)} {fmt(RIM_Y - OUT_RY + 5)}" stroke="#fff0d0" stroke-width="9" '
        f'stroke-linecap="round" fill="none" opacity="0.6"/>\n')
    return svg_doc(NEST_W, NEST_H, body, defs)


def nest_front_svg():
    rng = random.Random(71)
    d = front_d()
    defs = (
        f'<linearGradient id="wall" x1="0.15" y1="0" x2="0.55" y2="1">'
        f'<stop offset="0" stop-color="{shade(STICK, 0.3)}"/><stop offset="0.55" stop-color="{STICK}"/>'
        f'<stop offset="1" stop-color="{shade(STICK, -0.4)}"/></linearGradient>\n'
        + fern_defs() +
        f'<clipPath id="wallclip"><path d="{d}"/></clipPath>\n')
    weave = ""
    for i, y in enumerate(range(int(RIM_Y + 16), BOWL_BOTTOM, 21)):
        weave += sticks(rng, (NCX - OUT_RX - 20, y - 5, NCX + OUT_RX - 50, y + 5), 8, (8, 12),
                        [STICK_DARK, "#a8642e", shade(STICK, 0.2),
                         STICK_LIGHT if i < 3 else "#b27034"])
    body = (
        "<!-- Front wall of a big dinosaur nest, drawn over the eggs it holds. -->\n"
        f'<path d="{d}" fill="url(#wall)"/>\n'
        f'<g clip-path="url(#wallclip)">\n' + weave +
        f'<path d="M{fmt(NCX - OUT_RX)} {fmt(RIM_Y + 84)}Q{fmt(NCX)} {fmt(BOWL_BOTTOM + 20)} '
        f'{fmt(NCX + OUT_RX)} {fmt(RIM_Y + 56)}V{fmt(BOWL_BOTTOM + 4)}H{fmt(NCX - OUT_RX)}Z" '
        f'fill="#5a2a10" opacity="0.34"/>\n'
        "</g>\n"
        f'<path d="M{fmt(NCX - OUT_RX + 8)} {fmt(RIM_Y + 4)}Q{fmt(NCX)} {fmt(RIM_Y + OUT_RY + 44)} '
        f'{fmt(NCX + OUT_RX - 8)} {fmt(RIM_Y + 4)}" stroke="{shade(STICK, 0.12)}" stroke-width="22" '
        f'stroke-linecap="round" fill="none"/>\n'
        f'<path d="M{fmt(NCX - OUT_RX + 20)} {fmt(RIM_Y + 10)}Q{fmt(NCX - 80)} {fmt(RIM_Y + OUT_RY + 22)} '
        f'{fmt(NCX + 30)} {fmt(RIM_Y + OUT_RY + 14)}" stroke="#ffe2b0" stroke-width="8" '
        f'stroke-linecap="round" fill="none" opacity="0.65"/>\n'
        # Ferns at the front corners, in front of the weave.
        + frond(NCX - OUT_RX + 56, RIM_Y + 74, 66, 160, 5, "url(#fern)", "#3f7a26")
        + frond(NCX + OUT_RX - 56, RIM_Y + 74, 66, 20, 5, "url(#fern)", "#3f7a26"))
    return svg_doc(NEST_W, NEST_H, body, defs)


def leaf_particle_svg():
    body = ('<!-- A small round leaflet, white so the particle colour shows through. -->\n'
            '<path d="M8 56C10 28 28 10 56 8C54 36 36 54 8 56Z" fill="#ffffff"/>\n'
            '<path d="M12 52L44 20" stroke="#e6e6e6" stroke-width="3" stroke-linecap="round"/>\n')
    return svg_doc(64, 64, body)


# --- Template ------------------------------------------------------------------------------------

# Nest spots (x, y of the nest's ground point), and the authored egg spots: the heights of the
# lowest and the highest egg make the two rows (the egg under the middle nest stands high). The
# low eggs stand on the floor of the free area and the nests behind them, higher up, so that
# nothing reaches below the floor.
NESTS = [("NestA", -4.2, 2.35), ("NestB", 0.0, 2.35), ("NestC", 4.2, 2.35)]
EGGS = [("EggA", -4.2, 0.92), ("EggB", 0.0, 1.35), ("EggC", 4.2, 0.92)]
# The spots inside a nest where an egg can lie, from the nest's ground point.
SPOTS = [(-0.72, 1.36), (0.0, 1.3), (0.72, 1.36)]


def px_to_local_y(y_px):
    return round((GROUND_Y - y_px) / 100, 3)


def nest_node(name, x, y):
    p = f"Places/{name}"
    take = effect("TakeStars", (0, 1.7), 1.5,
                  burst("sprites/minigames/particle_star", 18, (0.6, 1.0), (3.5, 6.5), (0.28, 0.5),
                        "#ffe45c", "#ffffff", shape={"shape": "circle", "radius": 0.8},
                        extra={"angularVelocity": [-180, 180], "gravity": 0.2}),
                  [{"name": "Leaves", "components": [
                      burst(SPRITE_PATH + "particle_leaf", 10, (0.9, 1.4), (2, 4), (0.3, 0.5),
                            "#a8dc62", "#ffb866", shape={"shape": "circle", "radius": 0.8},
                            extra={"startRotation": [0, 360], "angularVelocity": [-160, 160],
                                   "gravity": 0.3})]}])
    hide = effect("HidePuff", (0, 1.0), 1.2,
                  burst("sprites/minigames/particle_puff", 16, (0.45, 0.8), (2, 4), (0.6, 1.0),
                        [1, 0.93, 0.84, 0.85], shape={"shape": "box", "boxSize": [3.6, 0.8]}),
                  [{"name": "Leaves", "components": [
                      burst(SPRITE_PATH + "particle_leaf", 10, (0.5, 0.9), (3, 5.5), (0.25, 0.4),
                            "#a8dc62", "#f2b874", shape={"shape": "box", "boxSize": [3.4, 0.6]},
                            extra={"startRotation": [0, 360], "angularVelocity": [-200, 200]})]}])
    return {
        "name": name,
        "position": [x, y],
        "components": [
            dict(place_component("ItemDinoNest", p, "egg", take_point="TakePoints"),
                 _hideParticles=p + "/HidePuff", _takeParticles=p + "/TakeStars",
                 _visualBody=p + "/Body"),
            {"type": "BoxCollider2D", "size": [3.6, 2.6], "offset": [0, 1.45]},
        ],
        "children": [
            {"name": "Body", "children": [
                {"name": "Back", "components": [renderer(SPRITE_PATH + "nest_back", 0)]},
                {"name": "Front", "components": [renderer(SPRITE_PATH + "nest_front", 20)]},
            ]},
            {"name": "TakePoints", "children": [
                {"name": f"Spot{i + 1}", "position": [sx, sy]} for i, (sx, sy) in enumerate(SPOTS)]},
            take,
            hide,
        ],
    }


def egg_node(name, x, y):
    p = f"Items/{name}"
    return {
        "name": name,
        "position": [x, y],
        "components": [
            dict(drag_component("ItemDinoEgg", "egg", p, ["Body/Egg"]),
                 _sprites=[SPRITE_PATH + "egg_" + c[0] for c in EGG_COLOURS],
                 _shadow=p + "/Shadow"),
            {"type": "BoxCollider2D", "size": [1.5, 1.85]},
        ],
        "children": [
            {"name": "Shadow", "position": [0, -0.9], "components": [
                renderer(SPRITE_PATH + "egg_shadow", -5)]},
            {"name": "Body", "children": [
                {"name": "Egg", "components": [
                    renderer(SPRITE_PATH + "egg_" + EGG_COLOURS[0][0], 10)]},
            ]},
        ],
    }


def celebration():
    confetti = burst("sprites/minigames/particle_confetti", 60, (2.2, 3.2), (9, 15), (0.25, 0.45),
                     "#ff9a3c", "#ffd23a", shape={"shape": "box", "boxSize": [18, 0.2]},
                     extra={"direction": [0, 1], "coneAngle": 20, "gravity": 0.55,
                            "startRotation": [0, 360], "angularVelocity": [-360, 360],
                            "rateOverTime": 30, "duration": 1.2, "maxParticles": 160})
    leaves = burst(SPRITE_PATH + "particle_leaf", 30, (2.2, 3.2), (8, 13), (0.35, 0.55),
                   "#a8dc62", "#6fbf3a", shape={"shape": "box", "boxSize": [18, 0.2]},
                   extra={"direction": [0, 1], "coneAngle": 16, "gravity": 0.45,
                          "startRotation": [0, 360], "angularVelocity": [-200, 200],
                          "rateOverTime": 12, "duration": 1.2, "maxParticles": 70})
    return {
        "name": "Celebration",
        "components": [{"type": "ItemParticleSystem", "time": 3.0, "autoStopWithAnimation": True},
                       confetti],
        "children": [{"name": "Leaves", "components": [leaves]}],
    }


def template():
    game = minigame_component("Minigame_DinoEggs", "dinoeggs", [f"Places/{n[0]}" for n in NESTS],
                              [f"Items/{e[0]}" for e in EGGS], len(EGGS), done_talk="fx_tx_hooray")
    return minigame_template("dinoeggs", game, [nest_node(*n) for n in NESTS],
                             [egg_node(*e) for e in EGGS], celebration())


def main():
    files = {
        "nest_back.svg": nest_back_svg(),
        "nest_front.svg": nest_front_svg(),
        "egg_shadow.svg": egg_shadow_svg(),
        "particle_leaf.svg": leaf_particle_svg(),
    }
    for i, (name, base, spot) in enumerate(EGG_COLOURS):
        files[f"egg_{name}.svg"] = egg_svg(name, base, spot, 200 + i)
    for name, text in files.items():
        write(os.path.join(SPRITES, name), text)
    for name in ("nest_back", "nest_front"):
        write_sidecar(os.path.join(SPRITES, name), [0.5, round(1 - GROUND_Y / NEST_H, 4)])
    write_json(TEMPLATE, template())


if __name__ == "__main__":
    main()
