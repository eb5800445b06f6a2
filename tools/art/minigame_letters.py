#!/usr/bin/python3
"""Draws the letters minigame's places and writes its template.

    /usr/bin/python3 tools/art/minigame_letters.py [--font PATH] [--out ASSET_DIR]

Writes, under ASSET_DIR (default: the repository's assets/):
  sprites/minigames/letters/outline_A.svg ... outline_Z.svg and outline_<name>.svg for the other
    alphabets' letters (alphabets.py): where a letter goes, the glyph as a
    faint fill inside a soft rim. Same outline and canvas as sprites/letters/<L>.svg (glyphs.py),
    so the letter that lands covers its outline exactly.
  sprites/minigames/letters/place_card.svg: the tile every outline stands on.
  minigames/Letters.json: the template, four places and their four letters.

Needs Debian's python3-fonttools and fonts-sil-andika, like glyphs.py.
"""

import os
import sys

from alphabets import extra_letters
from glyphs import DEFAULT_FONT, Font, write_pivot
from minigame_kit import (celebration, drag_component, hide_pop, minigame_component,
                          minigame_template, out_parser, outline_svg, place_component,
                          sparkle_ring, sprite_node, take_stars, write, write_json)
from svgkit import shade, svg_doc

SPRITES = "sprites/minigames/letters"
# (what the font draws, picture name, pivot on the cap like its letter in glyphs.py)
LETTERS = [(chr(c), chr(c), False) for c in range(ord("A"), ord("Z") + 1)]
LETTERS += [(letter, name, True) for letter, name in extra_letters()]

RIM = "#6d7ca6"  # a soft slate blue: reads as "a letter goes here" on the cream tile
RIM_PX = 18  # stroke width; only its inner half shows, inside the glyph
CARD = "#fff4dc"
CARD_W, CARD_H, CARD_R = 232, 216, 44
INSET = 14

PLACES_Y = 6.3
ITEMS_Y = 1.8
SPACING = 2.8
COUNT = 4
ITEM_SCALE = 1.12  # items are a little bigger than their outlines and shrink as they land


def card_svg():
    """A raised cream tile with a shallow recess, lit from the top left, darker at its base."""
    w, h = CARD_W + 8, CARD_H + 12  # room for the soft shadow under the tile
    x0, y0 = 4, 2
    defs = (
        '<linearGradient id="tile" x1="0.2" y1="0" x2="0.7" y2="1">'
        '<stop offset="0" stop-color="#ffffff"/>'
        f'<stop offset="0.55" stop-color="{CARD}"/>'
        f'<stop offset="1" stop-color="{shade(CARD, -0.22)}"/></linearGradient>\n'
        '<linearGradient id="recess" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(CARD, -0.16)}"/>'
        f'<stop offset="0.25" stop-color="{shade(CARD, -0.06)}"/>'
        f'<stop offset="1" stop-color="{shade(CARD, 0.25)}"/></linearGradient>\n'
        '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
        '<feGaussianBlur stdDeviation="3"/></filter>\n'
    )
    body = (
        f'<rect x="{x0 + 2}" y="{y0 + 8}" width="{CARD_W - 4}" height="{CARD_H}" rx="{CARD_R}" '
        'fill="#1d2445" opacity="0.28" filter="url(#soft)"/>\n'
        f'<rect x="{x0}" y="{y0}" width="{CARD_W}" height="{CARD_H}" rx="{CARD_R}" fill="{shade(CARD, -0.32)}"/>\n'
        f'<rect x="{x0}" y="{y0}" width="{CARD_W}" height="{CARD_H - 7}" rx="{CARD_R}" fill="url(#tile)"/>\n'
        f'<rect x="{x0 + INSET}" y="{y0 + INSET}" width="{CARD_W - 2 * INSET}" height="{CARD_H - 2 * INSET - 5}" '
        f'rx="{CARD_R - INSET}" fill="url(#recess)"/>\n'
        f'<path d="M{x0 + 30} {y0 + 7}H{x0 + CARD_W * 0.55}" stroke="#ffffff" stroke-width="5" '
        'stroke-linecap="round" opacity="0.9"/>\n'
    )
    return svg_doc(w, h, body, defs)


def place(k, x):
    path = f"Places/Place{k + 1}"
    comp = place_component("LetterPlace", path, f"letter{k + 1}", spawn_end=None, take=None,
                           celebrate=None)
    comp.update({
        "_hideParticles": f"{path}/HidePop",
        "_takeParticles": f"{path}/TakeStars",
        "_visualBody": f"{path}/Body",
        "_onDragRecievedParticles": f"{path}/Body/Sparkle",
        "_shapeSprite": f"{path}/Body/Outline",
        "_recievedSprite": f"{path}/Body/Letter",
    })
    collider = {"type": "BoxCollider2D", "size": [CARD_W / 100, CARD_H / 100]}
    return {
        "name": f"Place{k + 1}",
        "position": [x, PLACES_Y],
        "components": [comp, collider],
        "children": [
            {"name": "Body", "children": [
                sprite_node("Card", f"{SPRITES}/place_card", 0, pos=(0, -0.03)),
                sprite_node("Outline", None, 2),
                sprite_node("Letter", None, 3, active=False),
                sparkle_ring("Sparkle", (0, 0), 0.75, ("#ffe45c", "#ffffff")),
            ]},
            {"name": "TakePoint", "position": [0, 0]},
            hide_pop((0, 0)),
            take_stars((0, 0.4)),
        ],
    }


def item(k, x):
    path = f"Items/Letter{k + 1}"
    comp = drag_component("LetterDragable", f"letter{k + 1}", path, ["Body/Glyph"])
    return {
        "name": f"Letter{k + 1}",
        "position": [x, ITEMS_Y],
        "scale": ITEM_SCALE,
        "components": [comp, {"type": "BoxCollider2D", "size": [1.5, 1.6]}],
        "children": [{"name": "Body", "children": [sprite_node("Glyph", None, 10)]}],
    }


def template():
    xs = [round((k - (COUNT - 1) / 2) * SPACING, 4) for k in range(COUNT)]
    game = minigame_component("Minigame_Letters", "Letters",
                              [f"Places/Place{k + 1}" for k in range(COUNT)],
                              [f"Items/Letter{k + 1}" for k in range(COUNT)], COUNT, elements=COUNT,
                              intro="Silhoutte")
    game["_outlineSprites"] = [f"{SPRITES}/outline_{name}" for _, name, _ in LETTERS]
    return minigame_template("Letters", game, [place(k, x) for k, x in enumerate(xs)],
                             [item(k, x) for k, x in enumerate(xs)], celebration())


def main():
    ap = out_parser(__doc__)
    ap.add_argument("--font", default=DEFAULT_FONT)
    args = ap.parse_args()
    if not os.path.exists(args.font):
        sys.exit(f"minigame_letters.py: {args.font} not found (apt-get install fonts-sil-andika)")
    font = Font(args.font)
    out = os.path.join(args.out, SPRITES)
    for c, name, on_cap in LETTERS:
        d, width, height = font.path(c)
        write(os.path.join(out, f"outline_{name}.svg"),
              outline_svg(width, height, d, RIM, 0.14, RIM_PX))
        write_pivot(os.path.join(out, f"outline_{name}"), font.cap_pivot(c) if on_cap else None)
    write(os.path.join(out, "place_card.svg"), card_svg())
    write_json(os.path.join(args.out, "minigames", "Letters.json"), template())
    print(f"minigame_letters.py: wrote {len(LETTERS) + 1} pictures to {out} and minigames/Letters.json")


if __name__ == "__main__":
    main()
