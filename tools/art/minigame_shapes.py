#!/usr/bin/env python3
"""Draws the shapes minigame's baskets and writes its template.

    python3 tools/art/minigame_shapes.py [--out ASSET_DIR]

Writes, under ASSET_DIR (default: the repository's assets/):
  sprites/minigames/shapes/basket_{back,front,shadow,mask}.svg (+ .sprite.json pivots)
  sprites/minigames/shapes/outline_<shape>.svg, one per picture of sprites/shapes/
  minigames/Shapes.json, the template: one woven basket per shape, each with the shape's outline
  on its plate, and one draggable item per shape.

Sizes are in reference px (100 px = 1 world unit). The shape pictures themselves come from
shapes.py and are used as they are; the outlines reuse their paths so a received shape covers
its outline exactly.
"""

import os

from minigame_kit import (celebration, drag_component, ground_shadow, hide_pop, mask_svg,
                          minigame_component, minigame_template, out_parser, outline_svg,
                          place_component, sparkle_ring, sprite_node, take_stars, write,
                          write_json)
from shapes import SHAPES
from svgkit import fmt, shade, svg_doc

# --- The basket, in px on one 320 x 240 canvas shared by back and front (pivot: bottom centre) ---
W, H = 320, 240
CX = W / 2
OPEN_Y = 60  # centre line of the opening (an ellipse seen slightly from above)
OUTER_RX, OUTER_RY = 150, 34
INNER_RX, INNER_RY = 132, 22
BOTTOM_Y = 230
PLATE_CY, PLATE_R = 160, 56
MASK_TOP = 86  # just below the front rim's inner edge: a taken shape is hidden under this line

HONEY = "#dc9a4e"  # the wicker
RIM = "#e8ad62"
INSIDE = "#6a3b17"
PLATE = "#fff3d6"
OUTLINE = "#8a5426"

# Where the basket's parts sit in its template, in world units from the basket's origin.
PLATE_POS = (0.0, (H - PLATE_CY) / 100)
PLATE_FIT = 0.8  # longest side of a shape shown on the plate
TAKE_POS = (0.0, 1.75)  # the taken shape's centre: its top half shows above the rim
MASK_BOTTOM = -0.4


def to_units(y_px):
    return (H - y_px) / 100


def lower_arc(rx, ry, sweep_to_right=True):
    """SVG arc command along the lower half of the opening ellipse."""
    if sweep_to_right:
        return f"A{fmt(rx)} {fmt(ry)} 0 0 0 {fmt(CX + rx)} {fmt(OPEN_Y)}"
    return f"A{fmt(rx)} {fmt(ry)} 0 0 1 {fmt(CX - rx)} {fmt(OPEN_Y)}"


def basket_back():
    """The inside of the basket and the rear half of its rim, drawn behind a taken shape."""
    defs = (
        f'<linearGradient id="rimback" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(RIM, 0.1)}"/>'
        f'<stop offset="1" stop-color="{shade(RIM, -0.35)}"/></linearGradient>\n'
        f'<linearGradient id="inside" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(INSIDE, -0.35)}"/>'
        f'<stop offset="1" stop-color="{shade(INSIDE, 0.25)}"/></linearGradient>\n'
    )
    body = (
        f'<ellipse cx="{fmt(CX)}" cy="{fmt(OPEN_Y)}" rx="{OUTER_RX}" ry="{OUTER_RY}" fill="url(#rimback)"/>\n'
        f'<ellipse cx="{fmt(CX)}" cy="{fmt(OPEN_Y + 2)}" rx="{INNER_RX}" ry="{INNER_RY}" fill="url(#inside)"/>\n'
        # The far wall's woven rows, faint in the shade of the opening.
        f'<path d="M{fmt(CX - 112)} {fmt(OPEN_Y - 2)}Q{fmt(CX)} {fmt(OPEN_Y - 22)} {fmt(CX + 112)} {fmt(OPEN_Y - 2)}" '
        f'fill="none" stroke="{shade(INSIDE, 0.35)}" stroke-width="5" stroke-linecap="round" opacity="0.6"/>\n'
        f'<path d="M{fmt(CX - 96)} {fmt(OPEN_Y + 8)}Q{fmt(CX)} {fmt(OPEN_Y - 8)} {fmt(CX + 96)} {fmt(OPEN_Y + 8)}" '
        f'fill="none" stroke="{shade(INSIDE, 0.3)}" stroke-width="5" stroke-linecap="round" opacity="0.45"/>\n'
    )
    return svg_doc(W, H, body, defs)


def body_path():
    """The front wall: down from the ends of the opening to a rounded base, up along the rim."""
    left, right = CX - OUTER_RX, CX + OUTER_RX
    bl, br = CX - 112, CX + 112
    return (
        f"M{fmt(left)} {fmt(OPEN_Y)}"
        f"C{fmt(left + 4)} {fmt(OPEN_Y + 70)} {fmt(bl - 18)} {fmt(BOTTOM_Y - 36)} {fmt(bl + 4)} {fmt(BOTTOM_Y - 6)}"
        f"Q{fmt(bl + 10)} {fmt(BOTTOM_Y)} {fmt(bl + 30)} {fmt(BOTTOM_Y)}"
        f"H{fmt(br - 30)}Q{fmt(br - 10)} {fmt(BOTTOM_Y)} {fmt(br - 4)} {fmt(BOTTOM_Y - 6)}"
        f"C{fmt(br + 18)} {fmt(BOTTOM_Y - 36)} {fmt(right - 4)} {fmt(OPEN_Y + 70)} {fmt(right)} {fmt(OPEN_Y)}"
        f"{lower_arc(OUTER_RX, OUTER_RY, sweep_to_right=False)}Z"
    )


def weave(clip_id):
    """Rows of rounded strands, every other row shifted by half a strand: woven wicker."""
    parts = []
    row_h, gap = 27, 5
    strand_w, strand_gap = 40, 6
    y = OPEN_Y + 24
    row = 0
    while y < BOTTOM_Y:
        offset = -(strand_w + strand_gap) / 2 if row % 2 else 0
        x = CX - OUTER_RX - strand_w + offset
        # Rows further down curve less: the wall follows the opening's ellipse near the rim.
        bend = max(0.0, 18 - row * 5)
        while x < CX + OUTER_RX + strand_w:
            mid = x + strand_w / 2
            dy = bend * (1 - ((mid - CX) / OUTER_RX) ** 2) if abs(mid - CX) < OUTER_RX else 0
            rect = (f'x="{fmt(x)}" y="{fmt(y + dy)}" width="{strand_w}" height="{row_h - gap}" '
                    f'rx="{fmt((row_h - gap) / 2)}"')
            # Darker ends: the strand dips under the stakes on either side.
            parts.append(f'<rect {rect} fill="url(#strand)"/><rect {rect} fill="url(#dip)"/>')
            x += strand_w + strand_gap
        y += row_h
        row += 1
    return f'<g clip-path="url(#{clip_id})">\n' + "\n".join(parts) + "\n</g>\n"


def rim_band():
    """The front half of the rim: a thick rounded band along the opening's lower edge."""
    return (
        f"M{fmt(CX - OUTER_RX - 6)} {fmt(OPEN_Y)}"
        f"A{fmt(OUTER_RX + 6)} {fmt(OUTER_RY + 8)} 0 0 0 {fmt(CX + OUTER_RX + 6)} {fmt(OPEN_Y)}"
        f"A9 9 0 0 0 {fmt(CX + INNER_RX - 4)} {fmt(OPEN_Y)}"
        f"A{fmt(INNER_RX - 4)} {fmt(INNER_RY)} 0 0 1 {fmt(CX - INNER_RX + 4)} {fmt(OPEN_Y)}"
        f"A9 9 0 0 0 {fmt(CX - OUTER_RX - 6)} {fmt(OPEN_Y)}Z"
    )


def basket_front():
    """The woven front wall, the braided front rim and the round plate for the shape's outline."""
    defs = (
        f'<linearGradient id="wall" x1="0.15" y1="0" x2="0.6" y2="1">'
        f'<stop offset="0" stop-color="{shade(HONEY, -0.05)}"/>'
        f'<stop offset="1" stop-color="{shade(HONEY, -0.5)}"/></linearGradient>\n'
        f'<linearGradient id="strand" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(HONEY, 0.38)}"/>'
        f'<stop offset="0.55" stop-color="{HONEY}"/>'
        f'<stop offset="1" stop-color="{shade(HONEY, -0.22)}"/></linearGradient>\n'
        '<linearGradient id="dip" x1="0" y1="0" x2="1" y2="0">'
        f'<stop offset="0" stop-color="{shade(HONEY, -0.6)}" stop-opacity="0.55"/>'
        f'<stop offset="0.3" stop-color="{shade(HONEY, -0.6)}" stop-opacity="0"/>'
        f'<stop offset="0.7" stop-color="{shade(HONEY, -0.6)}" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="{shade(HONEY, -0.6)}" stop-opacity="0.55"/></linearGradient>\n'
        f'<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{shade(RIM, 0.45)}"/>'
        f'<stop offset="0.6" stop-color="{RIM}"/>'
        f'<stop offset="1" stop-color="{shade(RIM, -0.3)}"/></linearGradient>\n'
        '<radialGradient id="light" cx="0.25" cy="0.2" r="0.75">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.35"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>\n'
        '<linearGradient id="base" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0.55" stop-color="{shade(HONEY, -0.7)}" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="{shade(HONEY, -0.7)}" stop-opacity="0.55"/></linearGradient>\n'
        f'<radialGradient id="plate" cx="0.35" cy="0.3" r="0.8">'
        f'<stop offset="0" stop-color="#ffffff"/>'
        f'<stop offset="0.6" stop-color="{PLATE}"/>'
        f'<stop offset="1" stop-color="{shade(PLATE, -0.18)}"/></radialGradient>\n'
        f'<clipPath id="wallclip"><path d="{body_path()}"/></clipPath>\n'
        f'<clipPath id="rimclip"><path d="{rim_band()}"/></clipPath>\n'
    )
    twists = []
    for i in range(-9, 10):
        x = CX + i * 17
        t = (x - CX) / (OUTER_RX + 6)
        if abs(t) >= 1:
            continue
        y = OPEN_Y + (OUTER_RY + 2) * (1 - t * t) ** 0.5 - 4
        twists.append(
            f'<ellipse cx="{fmt(x)}" cy="{fmt(y)}" rx="12" ry="6" transform="rotate(-35 {fmt(x)} {fmt(y)})" '
            f'fill="{shade(RIM, 0.5)}" opacity="0.55"/>'
        )
    plate_y = PLATE_CY
    body = (
        f'<path d="{body_path()}" fill="url(#wall)"/>\n'
        + weave("wallclip")
        + f'<path d="{body_path()}" fill="url(#base)"/>\n'
        + f'<path d="{body_path()}" fill="url(#light)"/>\n'
        # A soft dent under the plate, then the plate with a darker rim: it reads as a label.
        + f'<circle cx="{fmt(CX + 2)}" cy="{fmt(plate_y + 5)}" r="{PLATE_R + 3}" fill="{shade(HONEY, -0.65)}" opacity="0.4"/>\n'
        + f'<circle cx="{fmt(CX)}" cy="{fmt(plate_y)}" r="{PLATE_R + 6}" fill="{shade(HONEY, -0.25)}"/>\n'
        + f'<circle cx="{fmt(CX)}" cy="{fmt(plate_y)}" r="{PLATE_R}" fill="url(#plate)"/>\n'
        + f'<path d="M{fmt(CX - PLATE_R * 0.62)} {fmt(plate_y - PLATE_R * 0.55)}'
        f'Q{fmt(CX - PLATE_R * 0.2)} {fmt(plate_y - PLATE_R * 0.9)} {fmt(CX + PLATE_R * 0.25)} {fmt(plate_y - PLATE_R * 0.82)}" '
        f'fill="none" stroke="#ffffff" stroke-width="7" stroke-linecap="round" opacity="0.8"/>\n'
        + f'<path d="{rim_band()}" fill="url(#rim)"/>\n'
        + '<g clip-path="url(#rimclip)">\n' + "\n".join(twists) + "\n</g>\n"
    )
    return svg_doc(W, H, body, defs)


def basket_shadow():
    return ground_shadow(320, 64)


MASK_W = 360
MASK_H = round((to_units(MASK_TOP) - MASK_BOTTOM) * 100)


def basket_mask():
    return mask_svg(MASK_W, MASK_H, "where a shape that sank into the basket is hidden")


# --- The template -----------------------------------------------------------------------------------

SPRITES = "sprites/minigames/shapes"
ITEM_SPOTS = [(-3.7, 5.3), (0.0, 5.9), (3.7, 5.3)]  # the three spots the chosen shapes take
ITEM_FIT = 0.9  # the shape pictures' scale on their items
BASKET_POS = (0.0, 0.0)


def shape_fit(name):
    """Scale that shows the shape's picture with its longest side PLATE_FIT units long."""
    w, h, _ = SHAPES[name][1]
    return round(PLATE_FIT * 100 / max(w, h), 4)


def basket(name):
    path = f"Places/Basket_{name}"
    plate_scale = shape_fit(name)
    colour = SHAPES[name][0]
    comp = place_component("ItemShapePlace", path, name, spawn_start="fx_spawn_whoosh")
    comp.update({
        "_hideParticles": f"{path}/HidePop",
        "_takeParticles": f"{path}/TakeStars",
        "_visualBody": f"{path}/Body",
        "_recievedShape": f"{path}/Body/Received",
        "_shadow": f"{path}/Shadow",
        "_onShapeRecievedParticles": f"{path}/Body/Sparkle",
        "_renderers": [f"{path}/Body/Back", f"{path}/Body/Front", f"{path}/Body/Outline"],
        "_iconNameSfx": f"fx_tx_{name}",
    })
    collider = {"type": "BoxCollider2D", "size": [3.0, 2.7], "offset": [0, 1.35]}
    mask_h = MASK_H / 100
    return {
        "name": f"Basket_{name}",
        "position": list(BASKET_POS),
        "components": [comp, collider],
        "children": [
            sprite_node("Shadow", f"{SPRITES}/basket_shadow", -10, pos=(0, 0.04)),
            {"name": "Body", "children": [
                sprite_node("Back", f"{SPRITES}/basket_back", 0),
                sprite_node("Front", f"{SPRITES}/basket_front", 20),
                sprite_node("Outline", f"{SPRITES}/outline_{name}", 22, pos=PLATE_POS,
                            scale=plate_scale),
                sprite_node("Received", f"sprites/shapes/{name}", 23, pos=PLATE_POS,
                            scale=plate_scale, active=False),
                {"name": "Mask", "position": [0, round(MASK_BOTTOM + mask_h / 2, 4)],
                 "components": [{"type": "SpriteMask", "sprite": f"{SPRITES}/basket_mask"}]},
                sparkle_ring("Sparkle", PLATE_POS, 0.5, (shade(colour, 0.3), "#ffffff")),
            ]},
            {"name": "TakePoint", "position": list(TAKE_POS)},
            hide_pop((0, 1.2)),
            take_stars((0, 1.8)),
        ],
    }


def item(name, spot):
    path = f"Items/Shape_{name}"
    comp = drag_component("ItemDragableShape", name, path, ["Body/Picture"])
    return {
        "name": f"Shape_{name}",
        "position": list(spot),
        "components": [comp, {"type": "CircleCollider2D", "radius": 0.82}],
        "children": [{"name": "Body", "children": [
            sprite_node("Picture", f"sprites/shapes/{name}", 10, scale=ITEM_FIT)]}],
    }


def template():
    names = list(SHAPES)
    game = minigame_component("Minigame_Shapes", "Shapes", [f"Places/Basket_{n}" for n in names],
                              [f"Items/Shape_{n}" for n in names], 3, intro="Silhoutte")
    # Eight items on three spots: whichever three are chosen, they stand on these.
    items = [item(n, ITEM_SPOTS[i % len(ITEM_SPOTS)]) for i, n in enumerate(names)]
    return minigame_template("Shapes", game, [basket(n) for n in names], items, celebration())


def main():
    ap = out_parser(__doc__)
    args = ap.parse_args()
    out = os.path.join(args.out, SPRITES)
    write(os.path.join(out, "basket_back.svg"), basket_back())
    write(os.path.join(out, "basket_front.svg"), basket_front())
    write(os.path.join(out, "basket_shadow.svg"), basket_shadow())
    write(os.path.join(out, "basket_mask.svg"), basket_mask())
    for part in ("basket_back", "basket_front"):
        write_json(os.path.join(out, f"{part}.sprite.json"), {"pivot": [0.5, 0.0]})
    for name, (_, (w, h, d)) in SHAPES.items():
        write(os.path.join(out, f"outline_{name}.svg"),
              outline_svg(w, h, d, OUTLINE, 0.16, 20))
    write_json(os.path.join(args.out, "minigames", "Shapes.json"), template())
    print(f"minigame_shapes.py: wrote {4 + len(SHAPES)} pictures to {out} and minigames/Shapes.json")


if __name__ == "__main__":
    main()
