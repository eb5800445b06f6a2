#!/usr/bin/env python3
"""The vegetable-crates minigame: its pictures and its template.

    python3 tools/art/minigame_vegi_box.py

Writes assets/sprites/minigames/vegi_box/*.svg (the wooden crate's back and front, the label
plate is part of the front, ground shadows) with their pivot sidecars, and
assets/minigames/VegiBox.json. The vegetables and the pictures on the crates' plates are the
Fluent emoji in assets/sprites/emoji/. Deterministic: a re-run rewrites the same bytes.
"""

import os

from minigame_kit import (ASSETS, FADE_OUT, celebration, drag_component, ground_shadow,
                          linear_gradient, minigame_component, minigame_template, particle_node,
                          particle_system, place_component, renderer, take_stars, write,
                          write_json, write_sidecar)
from svgkit import fmt, shade, svg_doc
SPRITES = "sprites/minigames/vegi_box"

# One crate per vegetable, in authored order: (id, emoji picture, spoken name).
VEGETABLES = [
    ("carrot", "carrot", "fx_tx_carrot"),
    ("tomato", "tomato", "fx_tx_tomato"),
    ("corn", "ear-of-corn", "fx_tx_corn"),
    ("pepper", "bell-pepper", "fx_tx_pepper"),
    ("potato", "potato", "fx_tx_potato"),
    ("eggplant", "eggplant", "fx_tx_eggplant"),
    ("broccoli", "broccoli", "fx_tx_broccoli"),
    ("cucumber", "cucumber", "fx_tx_cucumber"),
]

# Farm palette: warm crate wood, the darker fence wood for the inside, the barn's red.
WOOD = "#dc9d58"
WOOD_DARK = "#9a5f2e"
BARN_RED = "#d8423a"
CREAM = "#fff4dc"

# Sizes in reference px (100 px = 1 world unit).
CRATE_W = 280
CRATE_H = 240  # the corner posts' height
FRONT_H = 176  # the planks' height: a vegetable in the crate shows above them
PLATE_W = 116
PLATE_H = 92
PLATE_CY = 0.9  # the plate's centre above the crate's base, world units
EMOJI_PX = 256  # the emoji SVGs' width

# Layout in world units, on the minigame's floor (y 0). The first two crates give the two spots
# every game uses; the others stand on the same spots, so the game measures two crates wide.
SLOT_X = 2.7
VEG_Y = -1.05  # the vegetables stand in front of (below) the crates
VEG_SIZE = 1.54  # across, world units
PLATE_PICTURE = 0.74  # the picture on a crate's plate, world units across
TAKE_Y = 2.05  # where a taken vegetable sits in its crate


def rect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" '
            f'fill="{fill}"{extra}/>\n')


def nail(cx, cy):
    return (f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="6" fill="{shade(WOOD_DARK, -0.35)}"/>\n'
            f'<circle cx="{fmt(cx - 1.8)}" cy="{fmt(cy - 1.8)}" r="2.4" fill="#ffffff" '
            f'opacity="0.55"/>\n')


# --- Pictures ----------------------------------------------------------------------------------


def crate_back():
    """The inside of the crate between its corner posts: the back wall's inner face, in shade,
    with the lit top edge of that wall."""
    w, h = CRATE_W, CRATE_H
    defs = linear_gradient("inside", [(0, shade(WOOD_DARK, -0.05)), (0.6, shade(WOOD_DARK, -0.3)),
                          (1, shade(WOOD_DARK, -0.5))])
    defs += linear_gradient("edge", [(0, shade(WOOD, 0.3)), (1, shade(WOOD, -0.1))])
    body = "<!-- Back of the vegetable crate: drawn behind the vegetable it holds. -->\n"
    body += rect(34, 12, w - 68, h - 16, 10, "url(#inside)")
    for y in (64, 120):  # gaps between the planks of the back wall
        body += rect(38, y, w - 76, 6, 3, shade(WOOD_DARK, -0.6), ' opacity="0.5"')
    body += rect(34, 8, w - 68, 18, 9, "url(#edge)")
    body += rect(48, 11, 90, 6, 3, "#ffffff", ' opacity="0.5"')
    return svg_doc(w, h, body, defs)


def crate_front():
    """The front of the crate: three planks between two taller corner posts, a cream label
    plate with a barn-red rim in the middle (the vegetable's picture goes on it). It is drawn
    over the vegetable the crate holds, so that the vegetable sinks in."""
    w, h = CRATE_W, CRATE_H
    defs = linear_gradient("plank", [(0, shade(WOOD, 0.32)), (0.55, WOOD), (1, shade(WOOD, -0.2))],
               0.1, 0, 0.45, 1)
    defs += linear_gradient("post", [(0, shade(WOOD, 0.22)), (1, shade(WOOD, -0.3))], 0, 0, 0.3, 1)
    defs += linear_gradient("plate", [(0, "#ffffff"), (0.5, CREAM), (1, shade(CREAM, -0.12))],
                            0.2, 0, 0.5, 1)
    defs += linear_gradient("rim", [(0, shade(BARN_RED, 0.2)), (1, shade(BARN_RED, -0.25))])
    top = h - FRONT_H  # the planks' top edge
    body = "<!-- Front of the vegetable crate, with its label plate. -->\n"
    # The gaps between planks show the dark wood behind them.
    body += rect(24, top + 2, w - 48, FRONT_H - 6, 12, shade(WOOD_DARK, -0.3))
    for y, ph in ((top + 4, 54), (top + 60, 54), (top + 116, 56)):
        body += rect(26, y, w - 52, ph, 13, "url(#plank)")
        body += rect(52, y + 6, w - 150, 7, 3.5, "#ffffff", ' opacity="0.35"')
        body += rect(34, y + ph - 12, w - 68, 8, 4, shade(WOOD, -0.35), ' opacity="0.3"')
    # A knot or two in the grain, soft and wide.
    for cx, cy, rx in ((74, top + 88, 10), (206, top + 32, 8)):
        body += (f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{fmt(rx * 0.55)}" '
                 f'fill="{shade(WOOD, -0.3)}" opacity="0.3"/>\n')
    # Corner posts, taller than the planks, with nails; the left one catches the light.
    for x in (2, w - 44):
        body += rect(x, 0, 42, h, 16, "url(#post)")
        body += rect(x + 4, 3, 34, 14, 7, "#ffffff", ' opacity="0.3"')
        body += nail(x + 21, top + 24) + nail(x + 21, h - 24)
    body += rect(9, 22, 11, h - 56, 5.5, "#ffffff", ' opacity="0.4"')
    # The label plate: rim, then the cream face, a gloss at its top-left.
    pw, ph = PLATE_W, PLATE_H
    px, py = (w - pw) / 2, h - PLATE_CY * 100 - ph / 2
    body += rect(px - 7, py - 7, pw + 14, ph + 14, 24, "url(#rim)")
    body += rect(px, py, pw, ph, 18, "url(#plate)")
    body += rect(px + 10, py + 7, pw * 0.5, 9, 4.5, "#ffffff", ' opacity="0.8"')
    body += nail(px + 8, py - 1) + nail(px + pw - 8, py - 1)
    # A darker base where the crate meets the ground.
    body += rect(26, h - 14, w - 52, 11, 5.5, shade(WOOD_DARK, -0.4), ' opacity="0.35"')
    return svg_doc(w, h, body, defs)


def shadow(w, h, name, opacity):
    return ground_shadow(w, h, "#2b1a08", opacity, (0.6, opacity * 0.6), name)


def write_pictures():
    out = os.path.join(ASSETS, SPRITES)
    write(os.path.join(out, "crate_back.svg"), crate_back())
    write_sidecar(os.path.join(out, "crate_back"), [0.5, 0.0])
    write(os.path.join(out, "crate_front.svg"), crate_front())
    write_sidecar(os.path.join(out, "crate_front"), [0.5, 0.0])
    write(os.path.join(out, "crate_shadow.svg"), shadow(340, 64, "Ground shadow of a crate.", 0.38))
    write(os.path.join(out, "vegetable_shadow.svg"),
          shadow(150, 36, "Ground shadow of a vegetable.", 0.32))


# --- Template ----------------------------------------------------------------------------------


def r(x):
    return round(x, 4)


def sprite(name, order, path=None, position=None, scale=None):
    n = {"name": name}
    if position is not None:
        n["position"] = [r(position[0]), r(position[1])]
    if scale is not None:
        n["scale"] = r(scale)
    n["components"] = [renderer(path, order)]
    return n


def take_particles():
    # Stars and leaves-green sparkles thrown up out of the crate.
    return take_stars((0, 2.0), ("#ffd23a", "#9be86a"), radius=0.9)


def hide_particles():
    # A puff of dust with a few stars when the crate goes away at the end.
    stars = {"name": "Stars", "components": [particle_system({  # played by the parent's effect
        "sprite": "sprites/minigames/particle_star", "maxParticles": 20,
        "startLifetime": [0.5, 0.9], "startSpeed": [3, 6], "startSize": [0.25, 0.45],
        "shape": "circle", "radius": 0.7,
        "startColorMode": "randomBetweenTwo", "startColor": "#ffe45c", "startColor2": "#ffffff",
        "bursts": [{"time": 0, "count": 12}], "rateOverTime": 0, "angularVelocity": [-180, 180],
        "colorOverLifetime": FADE_OUT, "duration": 1})]}
    return particle_node("HidePop", (0, 1.1), 1.2, {
        "sprite": "sprites/minigames/particle_puff", "maxParticles": 24,
        "startLifetime": [0.45, 0.8], "startSpeed": [1.5, 3.5], "startSize": [0.45, 0.8],
        "shape": "box", "boxSize": [2.6, 1.8], "startColor": [1, 0.95, 0.86, 0.9],
        "bursts": [{"time": 0, "count": 16}], "rateOverTime": 0, "colorOverLifetime": FADE_OUT,
        "duration": 1}, [stars])


def crate(index, vid, emoji, voice):
    name = "Crate" + vid.capitalize()
    path = f"Places/{name}"
    x = -SLOT_X if index % 2 == 0 else SLOT_X
    picture_scale = PLATE_PICTURE * 100 / EMOJI_PX
    return {
        "name": name,
        "position": [r(x), 0],
        "components": [
            # The crate says the vegetable's name as it takes it.
            dict(place_component("ItemVegiBox", path, vid, take=[voice]),
                 _hideParticles=f"{path}/HidePop",
                 _takeParticles=f"{path}/TakeStars",
                 _visualBody=f"{path}/Body",
                 _shadow=f"{path}/Shadow"),
            {"type": "BoxCollider2D", "size": [2.8, 2.4], "offset": [0, 1.2]},
        ],
        "children": [
            sprite("Shadow", -10, f"{SPRITES}/crate_shadow", position=(0, 0.04)),
            {
                "name": "Body",
                "children": [
                    sprite("Back", 0, f"{SPRITES}/crate_back"),
                    sprite("Front", 20, f"{SPRITES}/crate_front"),
                    sprite("Label", 21, f"sprites/emoji/{emoji}",
                           position=(0, PLATE_CY), scale=picture_scale),
                ],
            },
            {"name": "TakePoint", "position": [0, TAKE_Y]},
            hide_particles(),
            take_particles(),
        ],
    }


def vegetable(index, vid, emoji):
    name = "Veg" + vid.capitalize()
    path = f"Items/{name}"
    x = -SLOT_X if index % 2 == 0 else SLOT_X
    return {
        "name": name,
        "position": [r(x), VEG_Y],
        "components": [
            drag_component("ItemVegtable", vid, path, ["Body/Picture"]),
            {"type": "CircleCollider2D", "radius": r(VEG_SIZE / 2 - 0.05)},
        ],
        "children": [
            sprite("Shadow", 4, f"{SPRITES}/vegetable_shadow", position=(0, -0.72)),
            {
                "name": "Body",
                "children": [
                    sprite("Picture", 10, f"sprites/emoji/{emoji}",
                           scale=VEG_SIZE * 100 / EMOJI_PX),
                ],
            },
        ],
    }


def template():
    crates = [crate(i, vid, emoji, voice) for i, (vid, emoji, voice) in enumerate(VEGETABLES)]
    veggies = [vegetable(i, vid, emoji) for i, (vid, emoji, _) in enumerate(VEGETABLES)]
    game = minigame_component("Minigame_VegiBox", "VegiBox", ["Places/" + c["name"] for c in crates],
                              ["Items/" + v["name"] for v in veggies], 2)
    return minigame_template("VegiBox", game, crates, veggies,
                             celebration(("#ff5a4a", "#ffd23a"), ("#8cff7a", "#ffb23a")))


def main():
    write_pictures()
    write_json(os.path.join(ASSETS, "minigames/VegiBox.json"), template())


if __name__ == "__main__":
    main()
