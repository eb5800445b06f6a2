#!/usr/bin/env python3
"""The bird eggs minigame: its pictures and its template.

    python3 tools/art/minigame_bird_eggs.py

Writes assets/sprites/minigames/bird_eggs/*.svg (nests in two layers, so an egg sits between
the hollow and the front wall; speckled eggs in six colours; the egg's ground shadow; a feather
particle) and assets/minigames/BirdEggs.json. Coordinates are reference px (100 px = 1 world
unit), y down. Every random choice comes from a generator with a fixed seed, so a re-run writes
the same bytes.
"""

import math
import os
import random

from minigame_kit import (ASSETS, SPAWN_POP_SFXES, burst, drag_component, effect, egg_path,
                          ellipse_path, ground_shadow, minigame_component, minigame_template,
                          place_component, renderer, write, write_json)
from svgkit import fmt, shade, svg_doc

SPRITES = os.path.join(ASSETS, "sprites", "minigames", "bird_eggs")
TEMPLATE = os.path.join(ASSETS, "minigames", "BirdEggs.json")
SPRITE_PATH = "sprites/minigames/bird_eggs/"

# --- Egg -----------------------------------------------------------------------------------------

EGG_W, EGG_H = 140, 172
# Base colour and speckle colour of each egg picture.
EGG_COLOURS = [
    ("blue", "#7fd0f2", "#3a86b8"),
    ("cream", "#fbe5bc", "#b0784a"),
    ("green", "#a8e3a0", "#4d9a4a"),
    ("pink", "#ffb8cc", "#cf5f7f"),
    ("purple", "#cdb8ff", "#7a5ccc"),
    ("yellow", "#ffe27a", "#c4922a"),
]


def egg_svg(name, base, speck, seed):
    cx, top, w, h = EGG_W / 2, 8, 124, 156
    d = egg_path(cx, top, w, h)
    defs = (
        f'<radialGradient id="body" cx="0.36" cy="0.3" r="0.78">'
        f'<stop offset="0" stop-color="{shade(base, 0.55)}"/>'
        f'<stop offset="0.45" stop-color="{base}"/>'
        f'<stop offset="1" stop-color="{shade(base, -0.32)}"/></radialGradient>\n'
        f'<radialGradient id="gloss" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.85"/>'
        f'<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>\n'
        f'<clipPath id="shell"><path d="{d}"/></clipPath>\n')
    rng = random.Random(seed)
    dots = []
    # Speckles all over, a few more towards the wide end, none on the gloss.
    while len(dots) < 26:
        x = rng.uniform(cx - w / 2, cx + w / 2)
        y = rng.uniform(top + 10, top + h - 6)
        if math.hypot((x - 48) / 26, (y - 50) / 30) < 1.2:
            continue
        if y < top + h * 0.3 and rng.random() < 0.5:
            continue
        r = rng.uniform(3.2, 6.5)
        rx, ry = r * rng.uniform(0.9, 1.35), r
        rot = rng.uniform(0, 180)
        op = rng.uniform(0.55, 0.9)
        dots.append(f'<ellipse cx="{fmt(x)}" cy="{fmt(y)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
                    f'transform="rotate({fmt(rot)} {fmt(x)} {fmt(y)})" fill="{speck}" '
                    f'opacity="{fmt(op)}"/>')
    body = (
        f"<!-- A speckled {name} bird egg. -->\n"
        f'<path d="{d}" fill="url(#body)"/>\n'
        f'<g clip-path="url(#shell)">\n' + "\n".join(dots) + "\n"
        # A darker base, turned away from the light.
        f'<path d="M{fmt(cx - w / 2)} {fmt(top + h * 0.7)}Q{fmt(cx)} {fmt(top + h * 1.02)} '
        f'{fmt(cx + w / 2)} {fmt(top + h * 0.56)}V{fmt(top + h + 4)}H{fmt(cx - w / 2)}Z" '
        f'fill="{shade(base, -0.45)}" opacity="0.28"/>\n'
        "</g>\n"
        f'<ellipse cx="48" cy="52" rx="20" ry="30" transform="rotate(22 48 52)" fill="url(#gloss)"/>\n'
        f'<ellipse cx="44" cy="44" rx="7" ry="11" transform="rotate(22 44 44)" fill="#ffffff" '
        f'opacity="0.8"/>\n')
    return svg_doc(EGG_W, EGG_H, body, defs)


def egg_shadow_svg():
    return ground_shadow(140, 32, "#1d3318", 0.42, (0.65, 0.22),
                         "The soft ground shadow under a standing egg.")


# --- Nest ----------------------------------------------------------------------------------------

NEST_W, NEST_H = 360, 250
NCX = NEST_W / 2
RIM_Y = 112           # the rim's middle line
OUT_RX, OUT_RY = 122, 42
IN_RX, IN_RY = 93, 27
BOWL_BOTTOM = 204
TWIG = "#b9834c"
TWIG_LIGHT = "#e4b47a"
TWIG_DARK = "#76502e"
LEAF = ("#92e261", "#37a03c")
LEAF_DARK = ("#66c84e", "#22782e")


def leaf(cx, cy, length, width, angle, fill, vein):
    """A pointed leaf from (cx, cy) along `angle` degrees, with a lighter middle vein."""
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    nx, ny = -uy, ux
    tip = (cx + ux * length, cy + uy * length)
    mid = (cx + ux * length * 0.45, cy + uy * length * 0.45)
    p1 = (mid[0] + nx * width, mid[1] + ny * width)
    p2 = (mid[0] - nx * width, mid[1] - ny * width)
    d = (f"M{fmt(cx)} {fmt(cy)}"
         f"Q{fmt(p1[0])} {fmt(p1[1])} {fmt(tip[0])} {fmt(tip[1])}"
         f"Q{fmt(p2[0])} {fmt(p2[1])} {fmt(cx)} {fmt(cy)}Z")
    v_end = (cx + ux * length * 0.8, cy + uy * length * 0.8)
    return (f'<path d="{d}" fill="{fill}"/>\n'
            f'<path d="M{fmt(cx + ux * 8)} {fmt(cy + uy * 8)}L{fmt(v_end[0])} {fmt(v_end[1])}" '
            f'stroke="{vein}" stroke-width="5" stroke-linecap="round" opacity="0.55"/>\n')


def twigs(rng, region, count, widths, colours, curl=14):
    """Short woven strokes inside `region` (x0, y0, x1, y1), lying mostly along the weave."""
    x0, y0, x1, y1 = region
    out = []
    for _ in range(count):
        x = rng.uniform(x0, x1)
        y = rng.uniform(y0, y1)
        length = rng.uniform(38, 70)
        ang = math.radians(rng.uniform(-24, 24) + (180 if rng.random() < 0.5 else 0))
        ex, ey = x + math.cos(ang) * length, y + math.sin(ang) * length
        mx, my = (x + ex) / 2, (y + ey) / 2 + rng.uniform(-curl, curl)
        w = rng.uniform(*widths)
        col = rng.choice(colours)
        out.append(f'<path d="M{fmt(x)} {fmt(y)}Q{fmt(mx)} {fmt(my)} {fmt(ex)} {fmt(ey)}" '
                   f'stroke="{col}" stroke-width="{fmt(w)}" stroke-linecap="round" fill="none"/>')
    return "\n".join(out) + "\n"


def front_d():
    """The front wall: the bowl below the rim, up to the front edge of the hollow."""
    l, r = NCX - OUT_RX, NCX + OUT_RX
    return (f"M{fmt(l)} {fmt(RIM_Y)}"
            f"C{fmt(l)} {fmt(RIM_Y + 62)} {fmt(NCX - 80)} {fmt(BOWL_BOTTOM)} {fmt(NCX)} {fmt(BOWL_BOTTOM)}"
            f"C{fmt(NCX + 80)} {fmt(BOWL_BOTTOM)} {fmt(r)} {fmt(RIM_Y + 62)} {fmt(r)} {fmt(RIM_Y)}"
            f"L{fmt(NCX + IN_RX)} {fmt(RIM_Y)}"
            f"A{fmt(IN_RX)} {fmt(IN_RY)} 0 0 1 {fmt(NCX - IN_RX)} {fmt(RIM_Y)}Z")


def nest_back_svg():
    rng = random.Random(31)
    defs = (
        f'<linearGradient id="rim" x1="0.2" y1="0" x2="0.6" y2="1">'
        f'<stop offset="0" stop-color="{TWIG_LIGHT}"/><stop offset="1" stop-color="{TWIG}"/>'
        f'</linearGradient>\n'
        f'<radialGradient id="hollow" cx="0.5" cy="0.75" r="0.75">'
        f'<stop offset="0" stop-color="#8a5e36"/><stop offset="0.7" stop-color="#5a3a20"/>'
        f'<stop offset="1" stop-color="#3e2714"/></radialGradient>\n'
        f'<linearGradient id="leaf" x1="0" y1="0" x2="1" y2="1">'
        f'<stop offset="0" stop-color="{LEAF[0]}"/><stop offset="1" stop-color="{LEAF[1]}"/>'
        f'</linearGradient>\n'
        f'<linearGradient id="leafdark" x1="0" y1="0" x2="1" y2="1">'
        f'<stop offset="0" stop-color="{LEAF_DARK[0]}"/><stop offset="1" stop-color="{LEAF_DARK[1]}"/>'
        f'</linearGradient>\n'
        f'<radialGradient id="shade" cx="0.5" cy="0.5" r="0.5">'
        f'<stop offset="0" stop-color="#14301a" stop-opacity="0.45"/>'
        f'<stop offset="1" stop-color="#14301a" stop-opacity="0"/></radialGradient>\n'
        f'<clipPath id="rimclip"><path d="{ellipse_path(NCX, RIM_Y, OUT_RX, OUT_RY)}"/></clipPath>\n')
    leaves = ""
    # The nest rests in a clump of leaves, as in a tree top: dark ones further back, light ones
    # nearer, fanning out to both sides and a little below.
    for cx, cy, ln, w, a in [(84, 118, 82, 27, 192), (276, 118, 82, 27, -12),
                             (92, 160, 78, 26, 156), (268, 160, 78, 26, 24),
                             (150, 190, 58, 21, 118), (210, 190, 58, 21, 62)]:
        leaves += leaf(cx, cy, ln, w, a, "url(#leafdark)", "#a8ee88")
    for cx, cy, ln, w, a in [(86, 138, 76, 25, 174), (274, 138, 76, 25, 6),
                             (128, 188, 56, 20, 136), (232, 188, 56, 20, 44),
                             (180, 196, 46, 18, 90)]:
        leaves += leaf(cx, cy, ln, w, a, "url(#leaf)", "#d8ffb0")
    body = (
        "<!-- Back of a bird nest: leaves, the far rim and the hollow. The front wall is its own "
        "sprite, drawn over the egg. -->\n"
        + leaves +
        f'<ellipse cx="{fmt(NCX)}" cy="{fmt(BOWL_BOTTOM - 14)}" rx="112" ry="22" fill="url(#shade)"/>\n'
        f'<path d="{ellipse_path(NCX, RIM_Y, OUT_RX, OUT_RY)}" fill="url(#rim)"/>\n'
        f'<g clip-path="url(#rimclip)">\n'
        + twigs(rng, (NCX - OUT_RX, RIM_Y - OUT_RY, NCX + OUT_RX - 40, RIM_Y - 4), 16, (6, 9),
                [TWIG_DARK, shade(TWIG, 0.25), TWIG_LIGHT, "#9a6a3a"]) +
        "</g>\n"
        f'<path d="{ellipse_path(NCX, RIM_Y, IN_RX, IN_RY)}" fill="url(#hollow)"/>\n'
        # A little straw lining in the hollow.
        + '<g opacity="0.6">\n'
        + twigs(rng, (NCX - 70, RIM_Y - 6, NCX + 30, RIM_Y + 10), 5, (4, 5),
                ["#c79a5c", "#a87a44"], curl=6) + "</g>\n" +
        f'<path d="M{fmt(NCX - OUT_RX + 14)} {fmt(RIM_Y - 12)}Q{fmt(NCX - 60)} {fmt(RIM_Y - OUT_RY + 6)} '
        f'{fmt(NCX + 10)} {fmt(RIM_Y - OUT_RY + 4)}" stroke="#fff3d6" stroke-width="7" '
        f'stroke-linecap="round" fill="none" opacity="0.6"/>\n')
    return svg_doc(NEST_W, NEST_H, body, defs)


def nest_front_svg():
    rng = random.Random(47)
    d = front_d()
    defs = (
        f'<linearGradient id="wall" x1="0.15" y1="0" x2="0.55" y2="1">'
        f'<stop offset="0" stop-color="{shade(TWIG, 0.3)}"/><stop offset="0.55" stop-color="{TWIG}"/>'
        f'<stop offset="1" stop-color="{shade(TWIG, -0.35)}"/></linearGradient>\n'
        f'<linearGradient id="leaf" x1="0" y1="0" x2="1" y2="1">'
        f'<stop offset="0" stop-color="{LEAF[0]}"/><stop offset="1" stop-color="{LEAF[1]}"/>'
        f'</linearGradient>\n'
        f'<clipPath id="wallclip"><path d="{d}"/></clipPath>\n')
    weave = ""
    # Bands of twigs following the bowl's curve, lighter on the lit left.
    for i, y in enumerate(range(int(RIM_Y + 14), BOWL_BOTTOM, 17)):
        weave += twigs(rng, (NCX - OUT_RX - 10, y - 4, NCX + OUT_RX - 30, y + 4), 7, (6, 9),
                       [TWIG_DARK, "#9a6a3a", shade(TWIG, 0.2), TWIG_LIGHT if i < 3 else "#a0703e"])
    body = (
        "<!-- Front wall of a bird nest, drawn over the egg it holds. -->\n"
        f'<path d="{d}" fill="url(#wall)"/>\n'
        f'<g clip-path="url(#wallclip)">\n' + weave +
        # The darker underside, away from the light.
        f'<path d="M{fmt(NCX - OUT_RX)} {fmt(RIM_Y + 60)}Q{fmt(NCX)} {fmt(BOWL_BOTTOM + 16)} '
        f'{fmt(NCX + OUT_RX)} {fmt(RIM_Y + 40)}V{fmt(BOWL_BOTTOM + 4)}H{fmt(NCX - OUT_RX)}Z" '
        f'fill="#4a2e16" opacity="0.32"/>\n'
        "</g>\n"
        # The front rim: a thick rounded roll of twigs with a soft highlight.
        f'<path d="M{fmt(NCX - OUT_RX + 8)} {fmt(RIM_Y + 4)}Q{fmt(NCX)} {fmt(RIM_Y + OUT_RY + 36)} '
        f'{fmt(NCX + OUT_RX - 8)} {fmt(RIM_Y + 4)}" stroke="{shade(TWIG, 0.12)}" stroke-width="20" '
        f'stroke-linecap="round" fill="none"/>\n'
        f'<path d="M{fmt(NCX - OUT_RX + 14)} {fmt(RIM_Y + 8)}Q{fmt(NCX - 50)} {fmt(RIM_Y + OUT_RY + 16)} '
        f'{fmt(NCX + 20)} {fmt(RIM_Y + OUT_RY + 10)}" stroke="#ffe2b0" stroke-width="6" '
        f'stroke-linecap="round" fill="none" opacity="0.65"/>\n'
        # Two small leaves tucked into the front.
        + leaf(NCX + 70, RIM_Y + 52, 46, 15, -35, "url(#leaf)", "#d8ffb0")
        + leaf(NCX + 62, RIM_Y + 58, 38, 13, 20, "url(#leaf)", "#d8ffb0"))
    return svg_doc(NEST_W, NEST_H, body, defs)


def feather_svg():
    body = ('<!-- A small feather, white so the particle colour shows through. -->\n'
            '<path d="M32 4C46 14 50 34 38 52L34 60H30L28 52C16 36 20 14 32 4Z" fill="#ffffff"/>\n'
            '<path d="M32 10V58" stroke="#e6e6e6" stroke-width="3" stroke-linecap="round"/>\n')
    return svg_doc(64, 64, body)


# --- Template ------------------------------------------------------------------------------------

# Where the nests stand (x, y of their middle) and which of them holds an egg's spot. The third
# in list order stands second from the left and stays empty: every egg finds a nest, and one
# nest is left over.
NESTS = [("NestA", -4.8, 4.6), ("NestB", 1.6, 4.6), ("NestC", 4.8, 4.6), ("NestD", -1.6, 4.6)]
EGGS = [("EggA", -4.8), ("EggB", 1.6), ("EggC", 4.8)]
EGG_Y = 0.45
NEST_TAKE_Y = round((NEST_H / 2 - 100) / 100, 2)  # the egg's middle sits 100 px from the top


def nest_node(name, x, y):
    p = f"Places/{name}"
    take = effect("TakeStars", (0, 0.6), 1.5,
                  burst("sprites/minigames/particle_star", 14, (0.6, 1.0), (3, 5.5), (0.22, 0.42),
                        "#ffe45c", "#ffffff", extra={"angularVelocity": [-180, 180],
                                                     "gravity": 0.2}),
                  [{"name": "Feathers", "components": [
                      burst(SPRITE_PATH + "particle_feather", 8, (0.9, 1.4), (1.5, 3),
                            (0.3, 0.45), "#fff6e0", "#ffd2e0",
                            extra={"startRotation": [0, 360], "angularVelocity": [-120, 120],
                                   "gravity": 0.12})]}])
    hide = effect("HidePuff", (0, 0), 1.2,
                  burst("sprites/minigames/particle_puff", 12, (0.4, 0.7), (1.5, 3.5),
                        (0.45, 0.8), [1, 0.97, 0.9, 0.85],
                        shape={"shape": "box", "boxSize": [2.2, 0.6]}),
                  [{"name": "Leaves", "components": [
                      burst("sprites/minigames/particle_star", 8, (0.5, 0.9), (2.5, 5),
                            (0.2, 0.35), "#8be05a", "#ffe45c",
                            extra={"angularVelocity": [-180, 180]})]}])
    return {
        "name": name,
        "position": [x, y],
        "components": [
            dict(place_component("ItemBirdNest", p, "egg", spawn_end=SPAWN_POP_SFXES),
                 _hideParticles=p + "/HidePuff", _takeParticles=p + "/TakeStars",
                 _visualBody=p + "/Body"),
            {"type": "BoxCollider2D", "size": [2.7, 2.1], "offset": [0, 0.25]},
        ],
        "children": [
            {"name": "Body", "children": [
                {"name": "Back", "components": [renderer(SPRITE_PATH + "nest_back", 0)]},
                {"name": "Front", "components": [renderer(SPRITE_PATH + "nest_front", 20)]},
            ]},
            {"name": "TakePoint", "position": [0, NEST_TAKE_Y]},
            take,
            hide,
        ],
    }


def egg_node(name, x):
    p = f"Items/{name}"
    return {
        "name": name,
        "position": [x, EGG_Y],
        "components": [
            dict(drag_component("ItemBirdEgg", "egg", p, ["Body/Egg"]),
                 _sprites=[SPRITE_PATH + "egg_" + c[0] for c in EGG_COLOURS],
                 _shadow=p + "/Shadow"),
            {"type": "BoxCollider2D", "size": [1.3, 1.6]},
        ],
        "children": [
            {"name": "Shadow", "position": [0, -0.8], "components": [
                renderer(SPRITE_PATH + "egg_shadow", -5)]},
            {"name": "Body", "children": [
                {"name": "Egg", "components": [
                    renderer(SPRITE_PATH + "egg_" + EGG_COLOURS[0][0], 10)]},
            ]},
        ],
    }


def celebration():
    confetti = burst("sprites/minigames/particle_confetti", 60, (2.2, 3.2), (9, 15), (0.25, 0.45),
                     "#ff8fb0", "#ffd23a", shape={"shape": "box", "boxSize": [18, 0.2]},
                     extra={"direction": [0, 1], "coneAngle": 20, "gravity": 0.55,
                            "startRotation": [0, 360], "angularVelocity": [-360, 360],
                            "rateOverTime": 30, "duration": 1.2, "maxParticles": 160})
    feathers = burst(SPRITE_PATH + "particle_feather", 24, (2.4, 3.4), (7, 12), (0.35, 0.55),
                     "#ffffff", "#bfe8ff", shape={"shape": "box", "boxSize": [18, 0.2]},
                     extra={"direction": [0, 1], "coneAngle": 18, "gravity": 0.35,
                            "startRotation": [0, 360], "angularVelocity": [-160, 160],
                            "rateOverTime": 10, "duration": 1.2, "maxParticles": 60})
    return {
        "name": "Celebration",
        "components": [{"type": "ItemParticleSystem", "time": 3.0, "autoStopWithAnimation": True},
                       confetti],
        "children": [{"name": "Feathers", "components": [feathers]}],
    }


def template():
    game = minigame_component("Minigame_BirdEggs", "BirdEggs", [f"Places/{n[0]}" for n in NESTS],
                              [f"Items/{e[0]}" for e in EGGS], len(EGGS),
                              done_sfx="fx_leveldone2", intro="Color")
    return minigame_template("BirdEggs", game, [nest_node(*n) for n in NESTS],
                             [egg_node(*e) for e in EGGS], celebration())


def main():
    files = {
        "nest_back.svg": nest_back_svg(),
        "nest_front.svg": nest_front_svg(),
        "egg_shadow.svg": egg_shadow_svg(),
        "particle_feather.svg": feather_svg(),
    }
    for i, (name, base, speck) in enumerate(EGG_COLOURS):
        files[f"egg_{name}.svg"] = egg_svg(name, base, speck, 100 + i)
    for name, text in files.items():
        write(os.path.join(SPRITES, name), text)
    write_json(TEMPLATE, template())


if __name__ == "__main__":
    main()
