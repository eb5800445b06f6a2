#!/usr/bin/env python3
"""Draws the colour-silhouettes minigame and writes its template.

    python3 tools/art/minigame_colors_silhouette.py [--out ASSET_DIR]

Writes sprites/minigames/colors_silhouette/*.svg and minigames/ColorsSilhouette.json. Four
friendly shapes (star, heart, ball, fish), each in four layers on one 220 x 220 px canvas so they
line up exactly:
  shape_<name>        the body, near white with soft grey shading: tinted with the colour
  shape_<name>_face   the face and the gloss, drawn on top untinted
  silhouette_<name>   the dark "put it here" shadow of the shape, untinted
  silhouette_<name>_outline  its rim, white with grey edges: tinted with the colour
Sizes are in reference px (100 px = 1 world unit): every shape is 2 units across.
"""

import os

from minigame_kit import (celebration, drag_component, ellipse_path, hide_pop, minigame_component,
                          minigame_template, out_parser, particle_node, place_component, renderer,
                          write, write_json)
from svgkit import fmt, heart_path, rounded_polygon, star_points, svg_doc
SPRITES = "sprites/minigames/colors_silhouette"
SIZE = 220
INK = "#3b2626"  # eyes and smiles


FISH = ("M16 112C16 66 56 36 98 36C130 36 152 58 166 88L194 60Q210 46 210 66"
        "Q198 112 210 158Q210 178 194 164L166 136C152 166 130 188 98 188C56 188 16 158 16 112Z")

# name: (outline path, eyes [(x, y)], smile (x, y, half width), gloss (x, y, rx, ry, angle))
SHAPES = {
    "star": (rounded_polygon(star_points(110, 118, 100, 47), 16),
             [(94, 112), (126, 112)], (110, 132, 13), (76, 78, 9, 15, 35)),
    "heart": (heart_path(110, 22, 200, 180, 16),
              [(86, 96), (134, 96)], (110, 122, 18), (58, 62, 13, 22, 40)),
    "ball": (ellipse_path(110, 110, 96, 96),
             [(88, 100), (132, 100)], (110, 130, 20), (66, 62, 15, 24, 40)),
    "fish": (FISH, [(58, 100)], (36, 128, 9), (90, 58, 10, 18, 70)),
}


def body(name):
    """The shape in near white, lit from the top left, darker along its base and rim."""
    d = SHAPES[name][0]
    defs = ('<radialGradient id="light" cx="0.38" cy="0.3" r="0.8">'
            '<stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#f2f2f2"/>'
            '<stop offset="1" stop-color="#c2c2c2"/></radialGradient>\n'
            '<linearGradient id="base" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0.55" stop-color="#9a9a9a" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#9a9a9a" stop-opacity="0.55"/></linearGradient>\n'
            f'<clipPath id="inside"><path d="{d}"/></clipPath>\n')
    out = f"<!-- The {name}: near white, tinted with its colour by the game. -->\n"
    out += f'<path d="{d}" fill="url(#light)"/>\n'
    out += f'<rect width="{SIZE}" height="{SIZE}" fill="url(#base)" clip-path="url(#inside)"/>\n'
    out += f'<path d="{d}" fill="none" stroke="#a6a6a6" stroke-width="6" stroke-linejoin="round" clip-path="url(#inside)"/>\n'
    return svg_doc(SIZE, SIZE, out, defs)


def face(name):
    """A happy face and a gloss, drawn over the tinted body in their own colours."""
    _, eyes, (sx, sy, sw), (gx, gy, grx, gry, ga) = SHAPES[name]
    out = f"<!-- The {name}'s face and gloss, not tinted. -->\n"
    out += (f'<ellipse cx="{gx}" cy="{gy}" rx="{grx}" ry="{gry}" transform="rotate({ga} {gx} {gy})" '
            'fill="#ffffff" opacity="0.7"/>\n')
    for ex, ey in eyes:
        out += f'<ellipse cx="{ex}" cy="{ey}" rx="8" ry="11" fill="{INK}"/>\n'
        out += f'<circle cx="{ex - 2.5}" cy="{ey - 4}" r="3.5" fill="#ffffff"/>\n'
    cheeks = [(eyes[0][0] - 12, eyes[0][1] + 18)] if len(eyes) == 1 else [
        (eyes[0][0] - 10, eyes[0][1] + 20), (eyes[1][0] + 10, eyes[1][1] + 20)]
    for cx, cy in cheeks:
        out += f'<ellipse cx="{cx}" cy="{cy}" rx="9" ry="6" fill="#ff6f8e" opacity="0.45"/>\n'
    out += (f'<path d="M{fmt(sx - sw)} {fmt(sy)}Q{fmt(sx)} {fmt(sy + sw * 0.9)} {fmt(sx + sw)} {fmt(sy)}" '
            f'fill="none" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>\n')
    return svg_doc(SIZE, SIZE, out)


def silhouette(name):
    """The dark hollow the shape goes into: deeper at the top, as if the light fell in."""
    d = SHAPES[name][0]
    defs = ('<linearGradient id="hole" x1="0" y1="0" x2="0.3" y2="1">'
            '<stop offset="0" stop-color="#141d36" stop-opacity="0.62"/>'
            '<stop offset="1" stop-color="#2c3a5e" stop-opacity="0.4"/></linearGradient>\n')
    out = f"<!-- Where the {name} goes: a dark shadow of it, not tinted. -->\n"
    out += f'<path d="{d}" fill="url(#hole)"/>\n'
    return svg_doc(SIZE, SIZE, out, defs)


def outline(name):
    """The silhouette's rim: a white band with grey edges, tinted with the colour."""
    d = SHAPES[name][0]
    out = f"<!-- The rim of the {name}'s silhouette, tinted with its colour by the game. -->\n"
    out += f'<path d="{d}" fill="none" stroke="#7a7a7a" stroke-width="15" stroke-linejoin="round"/>\n'
    out += f'<path d="{d}" fill="none" stroke="#ffffff" stroke-width="9" stroke-linejoin="round"/>\n'
    return svg_doc(SIZE, SIZE, out)


def pictures():
    out = {}
    for name in SHAPES:
        out[f"shape_{name}"] = body(name)
        out[f"shape_{name}_face"] = face(name)
        out[f"silhouette_{name}"] = silhouette(name)
        out[f"silhouette_{name}_outline"] = outline(name)
    return out


# --- Template ------------------------------------------------------------------------------------

ORDER = ["star", "heart", "ball", "fish"]  # shape i pairs with silhouette i
SPACING = 3.2
PLACE_Y = 6.5
ITEM_Y = 2.0
RADIUS = 0.95


def xs():
    n = len(ORDER)
    return [round((i - (n - 1) / 2) * SPACING, 3) for i in range(n)]


def take_puff():
    return particle_node("TakePuff", [0, 0], 1.0, {
        "sprite": "sprites/minigames/particle_puff", "maxParticles": 16,
        "startLifetime": [0.35, 0.6], "startSpeed": [1.5, 3], "startSize": [0.35, 0.6],
        "shape": "circle", "radius": 0.8, "startColor": [1, 1, 1, 0.85],
        "bursts": [{"time": 0, "count": 10}], "rateOverTime": 0,
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 1, "color": [1, 1, 1, 0]}],
        "duration": 1})


def sparkles():
    return particle_node("Sparkles", [0, 0], 1.6, {
        "sprite": "sprites/minigames/particle_star", "maxParticles": 40,
        "startLifetime": [0.6, 1.1], "startSpeed": [2.5, 5.5], "startSize": [0.25, 0.5],
        "shape": "circle", "radius": 0.9, "gravity": 0.3, "startColorMode": "randomBetweenTwo",
        "startColor": "#ffe45c", "startColor2": "#ffffff", "bursts": [{"time": 0, "count": 26}],
        "rateOverTime": 0, "angularVelocity": [-240, 240],
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 1, 1, 1]},
                              {"time": 1, "color": [1, 1, 1, 0]}],
        "sizeOverLifetime": {"keys": [{"time": 0, "value": 0.5}, {"time": 0.25, "value": 1},
                                      {"time": 1, "value": 0.2}]},
        "duration": 1})


POP_SFXES = ["fx_pop_simple1", "fx_pop_simple2", "fx_pop_simple3"]


def place(name, x):
    node = name.capitalize()
    p = f"Places/{node}"
    return {
        "name": node, "position": [x, PLACE_Y],
        "components": [
            dict(place_component("ColorsSilhouette_Place", p, name, spawn_end=POP_SFXES),
                 _hideParticles=f"{p}/HidePop", _takeParticles=f"{p}/TakePuff",
                 _visualBody=f"{p}/Body", _outline=f"{p}/Body/Outline",
                 _bodyRenderer=f"{p}/Body/Shadow", _finalShape=f"{p}/Body/Final",
                 _onDragRecievedParticles=f"{p}/Sparkles"),
            {"type": "CircleCollider2D", "radius": RADIUS},
        ],
        "children": [
            {"name": "Body", "children": [
                {"name": "Shadow", "components": [renderer(f"{SPRITES}/silhouette_{name}", 0)]},
                {"name": "Outline", "components": [renderer(f"{SPRITES}/silhouette_{name}_outline", 1)]},
                {"name": "Final", "components": [renderer(f"{SPRITES}/shape_{name}", 2)],
                 "children": [{"name": "Face",
                               "components": [renderer(f"{SPRITES}/shape_{name}_face", 3)]}]},
            ]},
            {"name": "TakePoint"},
            hide_pop([0, 0]),
            take_puff(),
            sparkles(),
        ],
    }


def item(name, x):
    node = name.capitalize()
    p = f"Items/{node}"
    return {
        "name": node, "position": [x, ITEM_Y],
        "components": [
            drag_component("ColorsSilhouette_Drag", name, p, ["Body/Shape", "Body/Face"]),
            {"type": "CircleCollider2D", "radius": RADIUS},
        ],
        "children": [{"name": "Body", "children": [
            {"name": "Shape", "components": [renderer(f"{SPRITES}/shape_{name}", 10)]},
            {"name": "Face", "components": [renderer(f"{SPRITES}/shape_{name}_face", 11)]},
        ]}],
    }


def template():
    game = minigame_component("Minigame_ColorsSilhouette", "ColorsSilhouette",
                              [f"Places/{n.capitalize()}" for n in ORDER],
                              [f"Items/{n.capitalize()}" for n in ORDER], len(ORDER),
                              elements=len(ORDER), distinct=True, intro="Silhoutte")
    return minigame_template("ColorsSilhouette", game, [place(n, x) for n, x in zip(ORDER, xs())],
                             [item(n, x) for n, x in zip(ORDER, xs())], celebration())


def main():
    ap = out_parser(__doc__)
    out = ap.parse_args().out
    for name, svg in pictures().items():
        write(os.path.join(out, SPRITES, name + ".svg"), svg)
    write_json(os.path.join(out, "minigames/ColorsSilhouette.json"), template())


if __name__ == "__main__":
    main()
