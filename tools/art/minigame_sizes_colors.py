#!/usr/bin/env python3
"""Draws the sizes-and-colours minigame and writes its template.

    python3 tools/art/minigame_sizes_colors.py [--out ASSET_DIR]

Writes sprites/minigames/sizes_colors/*.svg (the toy box in three layers, its mask and ground
shadow, and the bow tie the teddy bears wear) with pivot sidecars, and minigames/SizesColors.json.
The box and the bow are drawn in greys: the game tints the boxes with the box colour and the
template gives each bow its own colour. The bears are the Fluent Emoji teddy bear. Sizes are in
reference px (100 px = 1 world unit).
"""

import os

from minigame_kit import (POP_SIZE, celebration, drag_component, dust, ground_shadow, hide_pop,
                          linear_gradient, mask_svg, minigame_component, minigame_template,
                          out_parser, place_component, renderer, take_stars, write, write_json,
                          write_sidecar)
from svgkit import rounded_polygon, star_points, svg_doc
SPRITES = "sprites/minigames/sizes_colors"

# --- Pictures ------------------------------------------------------------------------------------


def box_back():
    """The inside of the open toy box, seen above the front rim."""
    defs = linear_gradient("inside", [(0, "#6e6e6e"), (0.5, "#4d4d4d"), (1, "#2e2e2e")])
    defs += linear_gradient("lip", [(0, "#f4f4f4"), (1, "#d2d2d2")])
    body = "<!-- Inside of the toy box, seen over the front rim; tinted with the box colour. -->\n"
    inside = rounded_polygon([(30, 16), (210, 16), (222, 72), (18, 72)], 12)
    body += f'<path d="{inside}" fill="url(#inside)"/>\n'
    lip = rounded_polygon([(30, 8), (210, 8), (214, 22), (26, 22)], 7)
    body += f'<path d="{lip}" fill="url(#lip)"/>\n'
    body += '<path d="M34 32Q120 24 206 32L209 42Q120 34 31 42Z" fill="#8c8c8c" opacity="0.4"/>\n'
    return svg_doc(240, 200, body, defs)


def box_front():
    """The front of the toy box: a bin that widens to the top, a thick rim and a star."""
    defs = linear_gradient("face", [(0, "#ffffff"), (0.55, "#e8e8e8"), (1, "#bcbcbc")],
                            x1=0.15, x2=0.55)
    defs += linear_gradient("rim", [(0, "#ffffff"), (1, "#d8d8d8")])
    defs += linear_gradient("base", [(0, "#cfcfcf"), (1, "#a6a6a6")])
    body = "<!-- Front of the toy box, drawn in greys: the game tints it with the box colour. -->\n"
    face = rounded_polygon([(16, 70), (224, 70), (212, 194), (28, 194)], 24)
    body += f'<path d="{face}" fill="url(#face)"/>\n'
    # A darker foot along the bottom, so the box stands on the ground.
    foot = rounded_polygon([(25, 170), (215, 170), (212, 194), (28, 194)], 12)
    body += f'<path d="{foot}" fill="url(#base)" opacity="0.7"/>\n'
    # A soft dip where the star decal sits.
    body += '<ellipse cx="120" cy="128" rx="44" ry="40" fill="#b8b8b8" opacity="0.35"/>\n'
    # Round studs in the corners.
    for x in (44, 196):
        body += f'<circle cx="{x}" cy="152" r="9" fill="#b5b5b5" opacity="0.6"/>\n'
        body += f'<circle cx="{x - 2}" cy="150" r="6" fill="#ffffff" opacity="0.85"/>\n'
    body += '<rect x="6" y="48" width="228" height="36" rx="18" fill="url(#rim)"/>\n'
    body += '<rect x="6" y="74" width="228" height="10" rx="5" fill="#b9b9b9" opacity="0.5"/>\n'
    body += '<rect x="20" y="53" width="126" height="9" rx="4.5" fill="#ffffff" opacity="0.9"/>\n'
    # The top-left light on the face.
    body += '<path d="M30 96Q32 88 44 90Q40 118 44 150Q30 138 30 96Z" fill="#ffffff" opacity="0.7"/>\n'
    return svg_doc(240, 200, body, defs)


def box_star():
    """The yellow star decal on the front of the box; it keeps its own colour."""
    defs = ('<radialGradient id="star" cx="0.38" cy="0.32" r="0.75">'
            '<stop offset="0" stop-color="#fff27a"/><stop offset="0.55" stop-color="#ffd23a"/>'
            '<stop offset="1" stop-color="#f29a12"/></radialGradient>\n')
    star = star_points(46, 48, 42, 19)
    body = f'<path d="{rounded_polygon([(x + 1, y + 3) for x, y in star], 7)}" fill="#8a2a1a" opacity="0.3"/>\n'
    body += f'<path d="{rounded_polygon(star, 7)}" fill="url(#star)"/>\n'
    body += '<ellipse cx="36" cy="34" rx="7" ry="11" transform="rotate(35 36 34)" fill="#ffffff" opacity="0.75"/>\n'
    return svg_doc(92, 92, body, defs)


def box_mask():
    return mask_svg(220, 260, "the part of the box where a taken item is hidden")


def box_shadow():
    return ground_shadow(260, 60)


def bow():
    """A bow tie in near-white with soft grey folds: it takes the colour it is tinted with."""
    defs = linear_gradient("wing", [(0, "#ffffff"), (0.6, "#ececec"), (1, "#bdbdbd")],
                           x1=0.2, x2=0.6)
    defs += ('<radialGradient id="knot" cx="0.4" cy="0.35" r="0.7">'
             '<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#c4c4c4"/>'
             '</radialGradient>\n')
    body = "<!-- Near white with grey folds: tinted with each bear's own colour. -->\n"
    left = rounded_polygon([(10, 10), (58, 26), (58, 38), (10, 54)], 12)
    right = rounded_polygon([(110, 10), (62, 26), (62, 38), (110, 54)], 12)
    body += f'<path d="{left}" fill="url(#wing)"/>\n<path d="{right}" fill="url(#wing)"/>\n'
    body += '<path d="M18 24Q34 30 46 31Q34 34 18 40Z" fill="#a8a8a8" opacity="0.45"/>\n'
    body += '<path d="M102 24Q86 30 74 31Q86 34 102 40Z" fill="#a8a8a8" opacity="0.45"/>\n'
    body += '<rect x="46" y="18" width="28" height="28" rx="11" fill="url(#knot)"/>\n'
    body += '<rect x="51" y="22" width="11" height="6" rx="3" fill="#ffffff" opacity="0.9"/>\n'
    body += '<path d="M18 16Q30 18 40 24Q28 24 18 22Z" fill="#ffffff" opacity="0.8"/>\n'
    return svg_doc(120, 64, body, defs)


# name: (svg text, pivot or None)
def pictures():
    return {
        "box_back": (box_back(), [0.5, 0.0]),
        "box_front": (box_front(), [0.5, 0.0]),
        "box_star": (box_star(), None),
        "box_mask": (box_mask(), [0.5, 0.0]),
        "box_shadow": (box_shadow(), None),
        "bow": (bow(), None),
    }


# --- Template ------------------------------------------------------------------------------------

# Box (place) name, id, authored spot and scale. The spots are dealt biggest first from the
# left, so the authored order here does not matter (and is mixed on purpose).
BOXES = [("BoxMid", "mid", -3.1, 1.0), ("BoxSmall", "small", 0.3, 0.72), ("BoxBig", "big", 3.2, 1.3)]
# Bear (item) name, id, authored spot, scale and bow colour.
BEARS = [
    ("BearSmall", "small", -3.4, 0.72, "#3fcb4a"),
    ("BearBig", "big", 0.0, 1.3, "#3d8bff"),
    ("BearMid", "mid", 3.4, 1.0, "#ffc81f"),
]
BEAR_Y = 5.4
BEAR_FIT = 0.72  # the 2.56-unit emoji drawn 1.84 units tall at item scale 1
BOW_Y = 0.13
BOW_SCALE = 0.62


def box(name, pid, x, scale):
    p = f"Places/{name}"
    return {
        "name": name, "position": [x, 0], "scale": scale,
        "components": [
            dict(place_component("SizesColors_Place", p, pid, spawn_start="fx_spawn_whoosh"),
                 _spawnParticles=f"{p}/Dust", _hideParticles=f"{p}/HidePop",
                 _takeParticles=f"{p}/TakeStars", _visualBody=f"{p}/Body", _shadow=f"{p}/Shadow",
                 _renderers=[f"{p}/Body/Back", f"{p}/Body/Front"]),
            {"type": "BoxCollider2D", "size": [2.2, 1.9], "offset": [0, 0.95]},
        ],
        "children": [
            {"name": "Shadow", "position": [0, 0.05],
             "components": [renderer(f"{SPRITES}/box_shadow", -10)]},
            {"name": "Body", "children": [
                {"name": "Back", "components": [renderer(f"{SPRITES}/box_back", 0)]},
                {"name": "Front", "components": [renderer(f"{SPRITES}/box_front", 20)]},
                {"name": "Star", "position": [0, 0.72],
                 "components": [renderer(f"{SPRITES}/box_star", 21)]},
                {"name": "Mask", "position": [0, -1.15],
                 "components": [{"type": "SpriteMask", "sprite": f"{SPRITES}/box_mask"}]},
            ]},
            {"name": "TakePoint", "position": [0, 1.8]},
            dust([0, 0.1]),
            hide_pop([0, 1.0]),
            take_stars([0, 1.8], size=POP_SIZE),
        ],
    }


def bear(name, oid, x, scale, colour):
    p = f"Items/{name}"
    return {
        "name": name, "position": [x, BEAR_Y], "scale": scale,
        "components": [
            drag_component("SizesColors_Drag", oid, p, ["Body/Bear", "Body/Bow"]),
            {"type": "CircleCollider2D", "radius": 0.85},
        ],
        "children": [{"name": "Body", "children": [
            {"name": "Bear", "scale": BEAR_FIT,
             "components": [renderer("sprites/emoji/teddy-bear", 10)]},
            {"name": "Bow", "position": [0, BOW_Y], "scale": BOW_SCALE,
             "components": [renderer(f"{SPRITES}/bow", 11, colour)]},
        ]}],
    }


def template():
    game = minigame_component("Minigame_SizesColors", "SizesColors",
                              [f"Places/{b[0]}" for b in BOXES], [f"Items/{b[0]}" for b in BEARS],
                              len(BEARS), intro="Size")
    return minigame_template("SizesColors", game, [box(*b) for b in BOXES],
                             [bear(*b) for b in BEARS], celebration())


def main():
    ap = out_parser(__doc__)
    out = ap.parse_args().out
    for name, (svg, pivot) in pictures().items():
        write(os.path.join(out, SPRITES, name + ".svg"), svg)
        if pivot:
            write_sidecar(os.path.join(out, SPRITES, name), pivot)
    write_json(os.path.join(out, "minigames/SizesColors.json"), template())


if __name__ == "__main__":
    main()
