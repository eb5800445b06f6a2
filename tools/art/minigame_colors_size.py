#!/usr/bin/env python3
"""Draws the colours-by-size minigame and writes its template.

    python3 tools/art/minigame_colors_size.py [--out ASSET_DIR]

Writes sprites/minigames/colors_size/*.svg (with .sprite.json pivots) and
minigames/ColorsSize.json. Sizes are in reference px (100 px = 1 world unit).

The box and the balloon body are drawn near white with soft grey shading: the game multiplies
them by the turn's colour, so any colour of the colour table keeps its light and its darker base.
What must stay white (the box's gloss, the balloon's gloss and string, the picture's disc) is a
layer of its own that is never tinted.
"""

import os

from minigame_kit import (FADE_OUT, POP_SIZE, celebration, drag_component, ground_shadow, mask_svg,
                          minigame_component, minigame_template, out_parser, particle_node,
                          place_component, renderer, take_stars, write, write_json, write_sidecar)
from svgkit import rounded_polygon, star_points, svg_doc
SPRITES = "sprites/minigames/colors_size"

# --- Box: 260 x 220 px, standing on its bottom edge ------------------------------------------------
BOX_W, BOX_H = 260, 220
RIM_TOP, RIM_BOTTOM = 66, 100
FACE_TOP, FACE_BOTTOM = 92, 214


def box_face_path():
    # Slightly wider at the top, like a toy bin; round lower corners.
    return rounded_polygon(
        [(26, FACE_TOP), (BOX_W - 26, FACE_TOP), (BOX_W - 36, FACE_BOTTOM), (36, FACE_BOTTOM)], 26
    )


def box_back():
    defs = (
        '<linearGradient id="inside" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#8a8a8a"/><stop offset="0.5" stop-color="#616161"/>'
        '<stop offset="1" stop-color="#3d3d3d"/></linearGradient>\n'
        '<linearGradient id="lip" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#f6f6f6"/><stop offset="1" stop-color="#d0d0d0"/>'
        "</linearGradient>\n"
    )
    inside = rounded_polygon([(40, 40), (BOX_W - 40, 40), (BOX_W - 22, 90), (22, 90)], 14)
    body = (
        "<!-- The inside of the open box, seen over its front rim; tinted with the box colour. -->\n"
        f'<path d="{inside}" fill="url(#inside)"/>\n'
        f'<rect x="36" y="32" width="{BOX_W - 72}" height="14" rx="7" fill="url(#lip)"/>\n'
        f'<path d="M46 52Q130 44 214 52L220 64Q130 56 40 64Z" fill="#9a9a9a" opacity="0.45"/>\n'
    )
    return svg_doc(BOX_W, BOX_H, body, defs)


def box_front():
    defs = (
        '<linearGradient id="face" x1="0.1" y1="0" x2="0.6" y2="1">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#ececec"/>'
        '<stop offset="1" stop-color="#c2c2c2"/></linearGradient>\n'
        '<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.7" stop-color="#e6e6e6"/>'
        '<stop offset="1" stop-color="#cbcbcb"/></linearGradient>\n'
        '<linearGradient id="base" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#9c9c9c" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#9c9c9c" stop-opacity="0.7"/></linearGradient>\n'
        f'<clipPath id="faceclip"><path d="{box_face_path()}"/></clipPath>\n'
    )
    cx, cy = BOX_W / 2, 152
    star = rounded_polygon(star_points(cx, cy, 40, 19), 7)
    star_shadow = rounded_polygon(star_points(cx + 3, cy + 5, 40, 19), 7)
    body = (
        "<!-- The front of the box in greys: the game tints it with the box colour. -->\n"
        f'<path d="{box_face_path()}" fill="url(#face)"/>\n'
        f'<rect x="20" y="176" width="{BOX_W - 40}" height="40" fill="url(#base)" '
        'clip-path="url(#faceclip)"/>\n'
        f'<path d="{star_shadow}" fill="#a8a8a8" opacity="0.55"/>\n'
        f'<path d="{star}" fill="#ffffff"/>\n'
        f'<rect x="12" y="{RIM_TOP}" width="{BOX_W - 24}" height="{RIM_BOTTOM - RIM_TOP}" '
        f'rx="17" fill="url(#rim)"/>\n'
        f'<rect x="30" y="{RIM_BOTTOM - 1}" width="{BOX_W - 60}" height="9" rx="4.5" '
        'fill="#a9a9a9" opacity="0.55"/>\n'
    )
    return svg_doc(BOX_W, BOX_H, body, defs)


def box_gloss():
    defs = (
        '<linearGradient id="shine" x1="0" y1="0" x2="1" y2="0">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.9"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>\n'
        '<linearGradient id="side" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.7"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></linearGradient>\n'
    )
    body = (
        "<!-- Untinted light over the coloured box, so every colour (black too) shows its form. -->\n"
        f'<rect x="24" y="{RIM_TOP + 5}" width="130" height="10" rx="5" fill="url(#shine)"/>\n'
        f'<path d="M40 {FACE_TOP + 14}Q42 {FACE_TOP + 4} 56 {FACE_TOP + 6}Q50 150 54 188'
        f'Q40 176 40 {FACE_TOP + 14}Z" fill="url(#side)"/>\n'
    )
    return svg_doc(BOX_W, BOX_H, body, defs)


def box_gloss_back():
    body = (
        "<!-- Untinted light on the back lip; drawn behind a taken balloon. -->\n"
        '<path d="M60 34H140Q146 34 146 38Q146 42 140 42H60Q54 42 54 38Q54 34 60 34Z" '
        'fill="#ffffff" opacity="0.55"/>\n'
    )
    return svg_doc(BOX_W, BOX_H, body)


def box_mask():
    return mask_svg(240, 270, "the part of the box where a taken balloon is hidden")


def box_shadow():
    return ground_shadow(290, 60, "#2e2216")


# --- Balloon: 170 x 260 px, the body's centre is the pivot -------------------------------------------
BLN_W, BLN_H = 170, 260
BLN_CX, BLN_CY = 85, 92
BALLOON_BODY = (
    "M85 6C131 6 163 41 163 88C163 138 122 176 92 183Q85 186 78 183C48 176 7 138 7 88"
    "C7 41 39 6 85 6Z"
)
DISC_R = 47


def balloon_body():
    defs = (
        '<radialGradient id="shade" cx="0.36" cy="0.3" r="0.8" fx="0.3" fy="0.24">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.5" stop-color="#f1f1f1"/>'
        '<stop offset="0.86" stop-color="#d2d2d2"/><stop offset="1" stop-color="#c0c0c0"/>'
        "</radialGradient>\n"
        '<linearGradient id="knot" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#bcbcbc"/><stop offset="1" stop-color="#868686"/>'
        "</linearGradient>\n"
    )
    body = (
        "<!-- The balloon in greys: the game tints it with the balloon colour. -->\n"
        f'<path d="{BALLOON_BODY}" fill="url(#shade)" stroke="#a8a8a8" stroke-width="4" '
        'stroke-linejoin="round"/>\n'
        '<path d="M74 181L96 181L101 195Q85 201 69 195Z" fill="url(#knot)"/>\n'
    )
    return svg_doc(BLN_W, BLN_H, body, defs)


def balloon_cover():
    defs = (
        '<radialGradient id="gloss"><stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>'
        '<stop offset="0.6" stop-color="#ffffff" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>\n'
        '<linearGradient id="rim" x1="0.15" y1="0.1" x2="0.85" y2="0.95">'
        '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0.55"/></linearGradient>\n'
        f'<clipPath id="inside"><path d="{BALLOON_BODY}"/></clipPath>\n'
    )
    body = (
        "<!-- Untinted: the string, the gloss and the back light of the balloon. -->\n"
        '<path d="M85 197Q97 215 85 232Q73 246 88 257" fill="none" stroke="#8d9aa6" '
        'stroke-width="4" stroke-linecap="round"/>\n'
        f'<path d="{BALLOON_BODY}" fill="none" stroke="url(#rim)" stroke-width="12" '
        'clip-path="url(#inside)"/>\n'
        '<ellipse cx="46" cy="50" rx="14" ry="27" fill="url(#gloss)" '
        'transform="rotate(30 46 50)"/>\n'
        '<circle cx="31" cy="90" r="5.5" fill="#ffffff" fill-opacity="0.7"/>\n'
    )
    return svg_doc(BLN_W, BLN_H, body, defs)


def balloon_disc():
    defs = (
        '<radialGradient id="disc" cx="0.42" cy="0.38" r="0.7">'
        '<stop offset="0" stop-color="#ffffff"/><stop offset="0.75" stop-color="#f7f9fb"/>'
        '<stop offset="1" stop-color="#dfe5ea"/></radialGradient>\n'
    )
    body = (
        "<!-- The plate the picture sits on; untinted, so the picture keeps its own colours. -->\n"
        f'<circle cx="{BLN_CX + 1.5}" cy="{BLN_CY + 3}" r="{DISC_R}" fill="#000000" '
        'opacity="0.12"/>\n'
        f'<circle cx="{BLN_CX}" cy="{BLN_CY}" r="{DISC_R}" fill="url(#disc)"/>\n'
    )
    return svg_doc(BLN_W, BLN_H, body, defs)


def pivot(x, y, w, h):
    """Sidecar pivot of a point given in SVG px (y down), counted from the bottom-left."""
    return [round(x / w, 4), round(1 - y / h, 4)]


ART = {
    "box_back": (box_back, pivot(BOX_W / 2, BOX_H, BOX_W, BOX_H)),
    "box_front": (box_front, pivot(BOX_W / 2, BOX_H, BOX_W, BOX_H)),
    "box_gloss": (box_gloss, pivot(BOX_W / 2, BOX_H, BOX_W, BOX_H)),
    "box_gloss_back": (box_gloss_back, pivot(BOX_W / 2, BOX_H, BOX_W, BOX_H)),
    "box_mask": (box_mask, pivot(120, 270, 240, 270)),
    "box_shadow": (box_shadow, None),
    "balloon_body": (balloon_body, pivot(BLN_CX, BLN_CY, BLN_W, BLN_H)),
    "balloon_cover": (balloon_cover, pivot(BLN_CX, BLN_CY, BLN_W, BLN_H)),
    "balloon_disc": (balloon_disc, pivot(BLN_CX, BLN_CY, BLN_W, BLN_H)),
}


# --- Template -------------------------------------------------------------------------------------
def sprite(name):
    return f"{SPRITES}/{name}"


def art(name, order):
    """A renderer for one of this game's pictures; without a name the game fills it in."""
    return renderer(sprite(name) if name else None, order)


def hide_puff():
    """A soft white cloud the box goes away in."""
    return particle_node("HidePuff", [0, 1.0], 1.2, {
        "sprite": "sprites/minigames/particle_puff", "maxParticles": 24,
        "startLifetime": [0.45, 0.8], "startSpeed": [1.5, 3.5], "startSize": [0.6, 1.1],
        "shape": "box", "boxSize": [2.2, 1.6], "direction": [0, 1], "coneAngle": 180,
        "startColorMode": "randomBetweenTwo", "startColor": "#ffffff", "startColor2": "#eef4ff",
        "bursts": [{"time": 0, "count": 18}], "rateOverTime": 0, "colorOverLifetime": FADE_OUT,
        "sizeOverLifetime": {"keys": [{"time": 0, "value": 0.5}, {"time": 0.3, "value": 1},
                                      {"time": 1, "value": 1.3}]},
        "duration": 1})


BOX_SCALE = 1.15
BALLOON_SCALE = 1.1


def box(name, place_id, x):
    path = f"Places/{name}"
    return {
        "name": name,
        "position": [x, 0],
        "scale": BOX_SCALE,
        "components": [
            dict(place_component("ColorsSize_Place", path, place_id),
                 _hideParticles=f"{path}/HidePuff",
                 _takeParticles=f"{path}/TakeStars",
                 _visualBody=f"{path}/Body",
                 _shadow=f"{path}/Shadow",
                 _renderers=[f"{path}/Body/Back", f"{path}/Body/Front"],
                 _glossRenderers=[f"{path}/Body/BackGloss", f"{path}/Body/Gloss"]),
            {"type": "BoxCollider2D", "size": [2.4, 1.9], "offset": [0, 0.95]},
        ],
        "children": [
            {"name": "Shadow", "position": [0, 0.04], "components": [art("box_shadow", -10)]},
            {
                "name": "Body",
                "children": [
                    {"name": "Back", "components": [art("box_back", 0)]},
                    {"name": "BackGloss", "components": [art("box_gloss_back", 1)]},
                    {"name": "Front", "components": [art("box_front", 20)]},
                    {"name": "Gloss", "components": [art("box_gloss", 21)]},
                    {
                        "name": "Mask",
                        "position": [0, -1.45],
                        "components": [{"type": "SpriteMask", "sprite": sprite("box_mask")}],
                    },
                ],
            },
            {"name": "TakePoint", "position": [0, 2.1]},
            hide_puff(),
            take_stars([0, 1.8], size=POP_SIZE),
        ],
    }


def balloon(name, object_id, x, y):
    path = f"Items/{name}"
    return {
        "name": name,
        "position": [x, y],
        "scale": BALLOON_SCALE,
        "components": [
            dict(drag_component("ColorsSize_Drag", object_id, path,
                                ["Body/Icon", "Body/Disc", "Body/Cover", "Body/Balloon"]),
                 _icon=f"{path}/Body/Icon",
                 _bodyRend=f"{path}/Body/Balloon",
                 _iconDisc=f"{path}/Body/Disc",
                 _iconFit=0.72),
            {"type": "CircleCollider2D", "radius": 0.8},
        ],
        "children": [
            {
                "name": "Body",
                "children": [
                    {"name": "Balloon", "components": [art("balloon_body", 10)]},
                    {"name": "Disc", "components": [art("balloon_disc", 11)]},
                    {"name": "Icon", "components": [art(None, 12)]},
                    {"name": "Cover", "components": [art("balloon_cover", 13)]},
                ],
            }
        ],
    }


def template():
    # Two drops a turn: three turns.
    game = minigame_component("Minigame_ColorsSize", "ColorsSize",
                              ["Places/BoxFirst", "Places/BoxSecond"],
                              ["Items/BalloonFirst", "Items/BalloonSecond"], 6, elements=3,
                              distinct=True, intro="Color")
    return minigame_template(
        "ColorsSize", game,
        [box("BoxFirst", "first", -2.6), box("BoxSecond", "second", 2.6)],
        [balloon("BalloonFirst", "first", -2.3, 6.2), balloon("BalloonSecond", "second", 2.3, 6.2)],
        celebration(("#9b5cff", "#3fd0ff"), ("#ffd23a", "#ff6fae")))


def main():
    ap = out_parser(__doc__)
    args = ap.parse_args()
    out = os.path.join(args.out, SPRITES)
    for name, (draw, side) in ART.items():
        write(os.path.join(out, name + ".svg"), draw())
        if side:
            write_sidecar(os.path.join(out, name), side)
    write_json(os.path.join(args.out, "minigames", "ColorsSize.json"), template())


if __name__ == "__main__":
    main()
