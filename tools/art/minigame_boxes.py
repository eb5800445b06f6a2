#!/usr/bin/env python3
"""Draws the art of the Boxes and Numbers minigames and writes their templates.

    python3 tools/art/minigame_boxes.py [--out ASSET_DIR]

Writes sprites/minigames/boxes/*.svg (the picture box, its mask, plate and shadow, the picture
balloon), sprites/minigames/numbers/*.svg (the number box), their .sprite.json pivots, and the
templates minigames/Boxes.json and minigames/Numbers.json. Sizes are in reference px (100 px = 1
world unit). The boxes and balloon bodies are drawn in near-white greys: the templates tint them,
each box its own bright colour, so one drawing serves every box. Re-running reproduces the files
byte for byte.
"""

import os

from minigame_kit import (POP_SIZE, SPAWN_POP_SFXES, celebration, dust, ground_shadow, hide_pop,
                          linear_gradient, mask_svg, minigame_component, minigame_template,
                          out_parser, place_component, radial_gradient, renderer, take_stars,
                          write, write_json, write_sidecar)
from svgkit import fmt, rounded_polygon, svg_doc
PX = 100.0  # reference px per world unit

# --- Geometry shared by the drawings and the templates (px, y down) ----------------------------

BOX_W, BOX_H = 300, 262  # picture box canvas; pivot at the bottom centre
BOX_FACE = (41, 120, 259, 256)  # front face: left, top, right, bottom
BOX_RIM = (29, 92, 271, 126)  # front rim: left, top, right, bottom
PLATE = 118  # the white picture plate on the front

NBOX_W, NBOX_H = 310, 288  # number box canvas; pivot at the bottom centre
NBOX_FACE = (41, 126, 269, 282)
NBOX_RIM = (29, 98, 281, 132)
NPLATE_R = 68  # the round picture plate of the number box

BLN_W, BLN_H = 170, 282  # balloon canvas
BLN_CX, BLN_CY = 85, 96  # body centre: the balloon's pivot
BLN_RX, BLN_RY = 78, 90  # body half sizes
DISC_R = 60  # white picture disc


def up(px_from_top, canvas_h):
    """World units above the bottom edge of a canvas for a y measured from its top."""
    return round((canvas_h - px_from_top) / PX, 3)


def rect_path(x0, y0, x1, y1, r):
    return rounded_polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], r)


# --- The picture box ---------------------------------------------------------------------------

def box_back(w, h, face, rim, note):
    """The inside of the open box and its three open flaps, seen over the front rim."""
    fl, _, fr, _ = face
    rl, rt, rr, _ = rim
    defs = (linear_gradient("inside", [(0, "#8e8e8e"), (0.5, "#626262"), (1, "#444444")])
            + linear_gradient("flapL", [(0, "#ffffff"), (1, "#dadada")], 0, 0, 1, 1)
            + linear_gradient("flapR", [(0, "#e2e2e2"), (1, "#bcbcbc")], 0, 0, 1, 1)
            + linear_gradient("flapB", [(0, "#d2d2d2"), (1, "#b4b4b4")])
            + linear_gradient("lip", [(0, "#f4f4f4"), (1, "#cfcfcf")]))
    top = rt - 46  # the back wall's top edge
    body = f"<!-- {note} -->\n"
    # The back flap leans away; the side flaps open outward, the left one in the light.
    body += (f'<path d="{rounded_polygon([(fl + 22, top + 6), (fl + 40, top - 28), (fr - 40, top - 28), (fr - 22, top + 6)], 10)}" '
             f'fill="url(#flapB)"/>\n')
    body += (f'<path d="{rounded_polygon([(rl + 10, rt + 8), (fl + 16, top + 4), (fl - 20, top - 20), (rl - 24, rt - 22)], 9)}" '
             f'fill="url(#flapL)"/>\n')
    body += (f'<path d="{rounded_polygon([(rr - 10, rt + 8), (fr - 16, top + 4), (fr + 20, top - 20), (rr + 24, rt - 22)], 9)}" '
             f'fill="url(#flapR)"/>\n')
    # The back wall's inside, darker towards the bottom of the box.
    body += f'<path d="{rect_path(fl + 12, top + 4, fr - 12, rt + 30, 10)}" fill="url(#inside)"/>\n'
    body += f'<path d="{rect_path(fl + 8, top - 4, fr - 8, top + 12, 8)}" fill="url(#lip)"/>\n'
    body += (f'<path d="M{fl + 18} {top + 18}Q{w / 2} {top + 10} {fr - 18} {top + 18}'
             f'L{fr - 16} {top + 28}Q{w / 2} {top + 20} {fl + 16} {top + 28}Z" '
             f'fill="#9a9a9a" opacity="0.5"/>\n')
    return svg_doc(w, h, body, defs)


def box_front(w, h, face, rim, note, rivets=False):
    """The front face and rim; light from the top left, a darker base."""
    fl, ft, fr, fb = face
    rl, rt, rr, rb = rim
    defs = (linear_gradient("face", [(0, "#ffffff"), (0.55, "#eeeeee"), (1, "#c6c6c6")],
                            0.1, 0, 0.6, 1)
            + linear_gradient("rim", [(0, "#ffffff"), (1, "#dadada")])
            + linear_gradient("base", [(0, "#bdbdbd"), (1, "#a4a4a4")]))
    body = f"<!-- {note} -->\n"
    body += f'<path d="{rect_path(fl, ft, fr, fb, 24)}" fill="url(#face)"/>\n'
    # The darker base where the box meets the ground.
    body += (f'<path d="M{fl + 4} {fb - 22}Q{fl + 6} {fb - 8} {fl + 24} {fb - 8}H{fr - 24}'
             f'Q{fr - 6} {fb - 8} {fr - 4} {fb - 22}V{fb - 14}Q{fr - 4} {fb} {fr - 24} {fb}'
             f'H{fl + 24}Q{fl + 4} {fb} {fl + 4} {fb - 14}Z" fill="url(#base)" opacity="0.7"/>\n')
    # A soft light band down the left side.
    body += (f'<path d="M{fl + 12} {ft + 24}Q{fl + 14} {ft + 12} {fl + 26} {ft + 14}'
             f'Q{fl + 22} {(ft + fb) / 2} {fl + 24} {fb - 40}Q{fl + 12} {fb - 50} {fl + 12} {ft + 24}Z" '
             f'fill="#ffffff" opacity="0.75"/>\n')
    if rivets:
        for x in (fl + 22, fr - 22):
            for y in (ft + 26, fb - 34):
                body += f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="7" fill="#d4d4d4"/>\n'
                body += f'<circle cx="{fmt(x - 2)}" cy="{fmt(y - 2)}" r="3" fill="#ffffff"/>\n'
    body += f'<path d="{rect_path(rl, rt, rr, rb, (rb - rt) / 2)}" fill="url(#rim)"/>\n'
    body += (f'<path d="{rect_path(rl + 12, rt + 6, rl + 130, rt + 15, 4.5)}" fill="#ffffff" '
             f'opacity="0.95"/>\n')
    body += (f'<path d="M{rl + 8} {rb - 10}Q{w / 2} {rb - 4} {rr - 8} {rb - 10}V{rb - 6}'
             f'Q{rr - 10} {rb} {rr - 20} {rb}H{rl + 20}Q{rl + 10} {rb} {rl + 8} {rb - 6}Z" '
             f'fill="#b8b8b8" opacity="0.6"/>\n')
    return svg_doc(w, h, body, defs)


def box_plate():
    """The white plate on the box front that carries the box's picture. Not tinted."""
    s = PLATE + 8
    defs = (linear_gradient("plate", [(0, "#ffffff"), (0.7, "#f4f7fb"), (1, "#e2e9f1")],
                            0.2, 0, 0.7, 1)
            + linear_gradient("edge", [(0, "#d9e2ec"), (1, "#b9c6d4")]))
    body = "<!-- The picture's plate on the front of a box; drawn white, never tinted. -->\n"
    body += f'<path d="{rect_path(4, 6, s - 4, s - 2, 26)}" fill="url(#edge)"/>\n'
    body += f'<path d="{rect_path(4, 4, s - 4, s - 6, 26)}" fill="url(#plate)"/>\n'
    body += (f'<path d="M16 30Q18 16 32 16H70Q46 22 30 44Q20 58 16 30Z" fill="#ffffff" '
             f'opacity="0.9"/>\n')
    return svg_doc(s, s, body, defs)


def number_plate():
    """The round plate of the number box. Not tinted."""
    s = 2 * NPLATE_R + 8
    c = s / 2
    defs = (radial_gradient("plate", [(0, "#ffffff"), (0.75, "#f5f8fc"), (1, "#e3eaf2")],
                            0.42, 0.38, 0.65)
            + linear_gradient("edge", [(0, "#d9e2ec"), (1, "#b5c3d2")]))
    body = "<!-- The number's round plate on the front of a number box; never tinted. -->\n"
    body += f'<circle cx="{fmt(c)}" cy="{fmt(c + 2)}" r="{NPLATE_R}" fill="url(#edge)"/>\n'
    body += f'<circle cx="{fmt(c)}" cy="{fmt(c - 1)}" r="{NPLATE_R - 1}" fill="url(#plate)"/>\n'
    body += (f'<path d="M{fmt(c - 52)} {fmt(c - 12)}Q{fmt(c - 48)} {fmt(c - 46)} {fmt(c - 14)} '
             f'{fmt(c - 54)}Q{fmt(c - 40)} {fmt(c - 38)} {fmt(c - 46)} {fmt(c - 6)}Z" '
             f'fill="#ffffff" opacity="0.9"/>\n')
    return svg_doc(s, s, body, defs)


def box_mask():
    return mask_svg(300, 300, "where a balloon taken by the box is hidden")


def box_shadow():
    return ground_shadow(280, 56, mid=(0.7, 0.25))


# --- The picture balloon -----------------------------------------------------------------------

def balloon_outline():
    cx, cy, rx, ry = BLN_CX, BLN_CY, BLN_RX, BLN_RY
    top, bottom = cy - ry, cy + ry
    return (f"M{cx} {top}C{cx + rx * 0.56} {top} {cx + rx} {top + ry * 0.42} {cx + rx} {cy - 4}"
            f"C{cx + rx} {cy + ry * 0.55} {cx + rx * 0.48} {bottom - 6} {cx + 8} {bottom - 1}"
            f"Q{cx} {bottom + 2} {cx - 8} {bottom - 1}"
            f"C{cx - rx * 0.48} {bottom - 6} {cx - rx} {cy + ry * 0.55} {cx - rx} {cy - 4}"
            f"C{cx - rx} {top + ry * 0.42} {cx - rx * 0.56} {top} {cx} {top}Z")


def balloon_body():
    """The balloon's skin and knot in near-white greys: the template tints them."""
    cx, bottom = BLN_CX, BLN_CY + BLN_RY
    defs = (radial_gradient("skin", [(0, "#ffffff"), (0.55, "#f3f3f3"), (0.85, "#d5d5d5"),
                                     (1, "#bcbcbc")], 0.38, 0.32, 0.75, 0.32, 0.26)
            + linear_gradient("knot", [(0, "#d0d0d0"), (1, "#a2a2a2")]))
    body = "<!-- A picture balloon's skin, drawn in greys: the game tints it. -->\n"
    body += f'<path d="{balloon_outline()}" fill="url(#skin)"/>\n'
    body += (f'<path d="M{cx - 12} {bottom - 2}H{cx + 12}L{cx + 16} {bottom + 12}'
             f'Q{cx} {bottom + 18} {cx - 16} {bottom + 12}Z" fill="url(#knot)"/>\n')
    return svg_doc(BLN_W, BLN_H, body, defs)


def balloon_cover():
    """What stays untinted on a balloon: the white picture disc, the gloss and the string."""
    cx, cy, bottom = BLN_CX, BLN_CY, BLN_CY + BLN_RY
    defs = (radial_gradient("disc", [(0, "#ffffff"), (0.8, "#f6f9fc"), (1, "#e1e9f1")],
                            0.45, 0.4, 0.62)
            + linear_gradient("ring", [(0, "#ffffff"), (1, "#dfe6ee")]))
    s0 = bottom + 16
    body = "<!-- A picture balloon's string, picture disc and gloss; never tinted. -->\n"
    body += (f'<path d="M{cx} {s0}Q{cx + 12} {s0 + 22} {cx - 2} {s0 + 42}'
             f'Q{cx - 14} {s0 + 60} {cx + 2} {BLN_H - 4}" fill="none" stroke="#8fa3b4" '
             f'stroke-width="5" stroke-linecap="round"/>\n')
    body += f'<circle cx="{cx}" cy="{cy + 4}" r="{DISC_R + 4}" fill="url(#ring)" opacity="0.55"/>\n'
    body += f'<circle cx="{cx}" cy="{cy + 4}" r="{DISC_R}" fill="url(#disc)"/>\n'
    body += (f'<ellipse cx="{cx - 46}" cy="{cy - 52}" rx="13" ry="22" '
             f'transform="rotate(32 {cx - 46} {cy - 52})" fill="#ffffff" opacity="0.8"/>\n')
    body += f'<circle cx="{cx - 62}" cy="{cy - 18}" r="6" fill="#ffffff" opacity="0.6"/>\n'
    return svg_doc(BLN_W, BLN_H, body, defs)


SPRITES = {
    "boxes/box_back": (lambda: box_back(BOX_W, BOX_H, BOX_FACE, BOX_RIM,
                                        "Inside and flaps of the open picture box; tinted."),
                       [0.5, 0.0]),
    "boxes/box_front": (lambda: box_front(BOX_W, BOX_H, BOX_FACE, BOX_RIM,
                                          "Front of the picture box in greys; tinted."),
                        [0.5, 0.0]),
    "boxes/box_plate": (box_plate, None),
    "boxes/box_mask": (box_mask, [0.5, 0.0]),
    "boxes/box_shadow": (box_shadow, None),
    "boxes/balloon_body": (balloon_body, [0.5, round(1 - BLN_CY / BLN_H, 4)]),
    "boxes/balloon_cover": (balloon_cover, [0.5, round(1 - BLN_CY / BLN_H, 4)]),
    "numbers/number_box_back": (lambda: box_back(NBOX_W, NBOX_H, NBOX_FACE, NBOX_RIM,
                                                 "Inside and flaps of the number box; tinted."),
                                [0.5, 0.0]),
    "numbers/number_box_front": (lambda: box_front(NBOX_W, NBOX_H, NBOX_FACE, NBOX_RIM,
                                                   "Front of the number box in greys; tinted.",
                                                   rivets=True),
                                 [0.5, 0.0]),
    "numbers/number_plate": (number_plate, None),
}

# --- Templates ---------------------------------------------------------------------------------

SPR = "sprites/minigames/"


def hexrgb(h):
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)] + [1]


def sprite(path, order, color=None):
    """A renderer for a picture, tinted with a "#rrggbb" colour if one is given."""
    return renderer(path, order, hexrgb(color) if color else None)


def node(name, position=None, components=None, children=None, scale=None):
    n = {"name": name}
    if position is not None:
        n["position"] = [round(v, 3) for v in position]
    if scale is not None:
        n["scale"] = scale
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


BOX_RIM_UP = up((BOX_RIM[1] + BOX_RIM[3]) / 2, BOX_H)  # the rim's middle line
BOX_PLATE_UP = up((BOX_RIM[3] + BOX_FACE[3]) / 2 - 2, BOX_H)
NBOX_RIM_UP = up((NBOX_RIM[1] + NBOX_RIM[3]) / 2, NBOX_H)
NBOX_PLATE_UP = up((NBOX_RIM[3] + NBOX_FACE[3]) / 2, NBOX_H)
EMOJI = 2.56  # units across a Fluent Emoji picture as imported


def box_place(kind, path, name, x, place_id, colour, extra, picture_children, numbered=False):
    """A box place: shadow, tinted back and front, plate and picture, mask, take point, effects."""
    me = f"{path}/{name}"
    back = "numbers/number_box_back" if numbered else "boxes/box_back"
    front = "numbers/number_box_front" if numbered else "boxes/box_front"
    face = NBOX_FACE if numbered else BOX_FACE
    w = (face[2] - face[0]) / PX + 0.1  # the drop area: the box and a little around it
    h = (NBOX_H if numbered else BOX_H) / PX
    rim = NBOX_RIM_UP if numbered else BOX_RIM_UP
    body_children = [
        node("Back", components=[sprite(SPR + back, 0, colour)]),
        node("Front", components=[sprite(SPR + front, 20, colour)]),
    ] + picture_children
    if not numbered:
        # Its top on the rim: a taken balloon disappears into the opening.
        body_children.append(node("Mask", [0, rim - 3.0], [
            {"type": "SpriteMask", "sprite": SPR + "boxes/box_mask"}]))
    comp = place_component(kind, me, place_id, spawn_start="fx_spawn_whoosh")
    comp.update({"_spawnParticles": f"{me}/Dust", "_hideParticles": f"{me}/HidePop",
                 "_takeParticles": f"{me}/TakeStars", "_visualBody": f"{me}/Body",
                 "_shadow": f"{me}/Shadow"})
    comp.update(extra)
    take_up = rim + (0.55 if numbered else 0.5)
    return node(name, [x, 0], [
        comp,
        {"type": "BoxCollider2D", "size": [round(w, 2), round(h - 0.2, 2)],
         "offset": [0, round((h - 0.2) / 2, 3)]},
    ], [
        node("Shadow", [0, 0.04], [renderer(SPR + "boxes/box_shadow", -10)]),
        node("Body", children=body_children),
        node("TakePoint", [0, take_up]),
        dust([0, 0.1], round(w - 0.2, 2)),
        hide_pop([0, round(h / 2, 2)], radius=0.7),
        take_stars([0, round(rim + 0.3, 2)], size=POP_SIZE),
    ])


def balloon_children(me, colour, icon_sprite=None, icon_scale=None):
    icon = renderer(icon_sprite, 12)
    return [node("Body", children=[
        node("Balloon", components=[sprite(SPR + "boxes/balloon_body", 10, colour)]),
        node("Cover", components=[sprite(SPR + "boxes/balloon_cover", 11)]),
        node("Icon", [0, -0.04], [icon], scale=icon_scale),
    ])]


BALLOON_SOUNDS = {"_spawnSfxes": SPAWN_POP_SFXES}
BALLOON_RADIUS = 0.8


# Box colours: bright, each box its own, and the balloon that belongs in it the same colour.
RED, BLUE, ORANGE = "#ff5a57", "#4c9dff", "#ffa22e"
GREEN, PURPLE = "#5fd04f", "#b07cff"
PINK, TEAL, LIME = "#ff6fb5", "#2fc9c2", "#9ad43a"


def boxes_template():
    # id, picture, name voice, box colour
    boxes = [("BoxLeft", -3.4, "apple", "red-apple", RED),
             ("BoxMiddle", 0.0, "ball", "soccer-ball", BLUE),
             ("BoxRight", 3.4, "duck", "duck", ORANGE)]
    # A row of balloons, one per box and two that belong to no box; a gentle arc.
    balloons = [("Apple", "apple", "red-apple", "fx_tx_apple", RED),
                ("Banana", "banana", "banana", "fx_tx_banana", GREEN),
                ("Ball", "ball", "soccer-ball", "fx_tx_ball", BLUE),
                ("Cat", "cat", "cat", "fx_tx_cat", PURPLE),
                ("Duck", "duck", "duck", "fx_tx_duck", ORANGE)]
    spots = [(-5.2, 5.5), (-2.6, 6.1), (0.0, 6.4), (2.6, 6.1), (5.2, 5.5)]
    places = []
    for name, x, pid, pic, colour in boxes:
        plate = [node("Plate", [0, BOX_PLATE_UP], [sprite(SPR + "boxes/box_plate", 21)]),
                 node("Picture", [0, BOX_PLATE_UP], [sprite("sprites/emoji/" + pic, 22)],
                      scale=round(1.0 / EMOJI, 4))]
        places.append(box_place("ItemBox", "Places", name, x, pid, colour, {}, plate))
    items = []
    for (name, oid, pic, voice, colour), (x, y) in zip(balloons, spots):
        me = f"Items/{name}"
        comp = dict({"type": "ItemDragableBalloon", "objectID": oid,
                     "_renderers": [f"{me}/Body/Balloon", f"{me}/Body/Cover", f"{me}/Body/Icon"],
                     "_visualBody": f"{me}/Body", "colliderProduct": me}, **BALLOON_SOUNDS)
        comp.update({"_icon": f"{me}/Body/Icon", "_iconNameSfx": voice})
        items.append(node(name, [x, y], [comp, {"type": "CircleCollider2D",
                                                "radius": BALLOON_RADIUS}],
                          balloon_children(me, colour, "sprites/emoji/" + pic,
                                           round(0.96 / EMOJI, 4))))
    game = minigame_component("Minigame_Boxes", "Boxes", [f"Places/{b[0]}" for b in boxes],
                              [f"Items/{b[0]}" for b in balloons], len(boxes),
                              done_sfx="fx_leveldone2", done_talk="fx_tx_hooray", intro="Color")
    return minigame_template("Boxes", game, places, items,
                             celebration(("#4c9dff", "#ffa22e"), ("#ff5a57", "#fff07a")))


def numbers_template():
    # All boxes come to one spot, so they are authored on it.
    ids = [("BoxA", "a", PINK), ("BoxB", "b", TEAL), ("BoxC", "c", LIME)]
    spots = [(-3.4, 5.6), (0.0, 6.2), (3.4, 5.6)]
    places = []
    for name, pid, colour in ids:
        me = f"Places/{name}"
        plate = [node("Plate", [0, NBOX_PLATE_UP], [sprite(SPR + "numbers/number_plate", 21)]),
                 node("Number", [0, NBOX_PLATE_UP], [renderer(None, 22)])]
        places.append(box_place("ItemNumberBox", "Places", name, 0.0, pid, colour,
                                {"_boxNumber": f"{me}/Body/Number", "_iconFit": 1.05}, plate,
                                numbered=True))
    items = []
    for (name, oid, colour), (x, y) in zip(ids, spots):
        item = "Item" + name[3:]
        me = f"Items/{item}"
        comp = dict({"type": "ItemNumber", "objectID": oid,
                     # The picture first: it is the renderer the element's picture goes into.
                     "_renderers": [f"{me}/Body/Icon", f"{me}/Body/Balloon", f"{me}/Body/Cover"],
                     "_visualBody": f"{me}/Body", "colliderProduct": me}, **BALLOON_SOUNDS)
        comp["_iconFit"] = 0.95
        items.append(node(item, [x, y], [comp, {"type": "CircleCollider2D",
                                                "radius": BALLOON_RADIUS}],
                          balloon_children(me, colour)))
    game = minigame_component("Minigame_Numbers", "Numbers", [f"Places/{i[0]}" for i in ids],
                              [f"Items/Item{i[0][3:]}" for i in ids], len(ids), elements=3,
                              intro="Color")
    return minigame_template("Numbers", game, places, items,
                             celebration(("#ff6fb5", "#2fc9c2"), ("#9ad43a", "#fff07a")))


def main():
    ap = out_parser(__doc__)
    args = ap.parse_args()
    for name, (draw, pivot) in SPRITES.items():
        base = os.path.join(args.out, "sprites", "minigames", name)
        write(base + ".svg", draw())
        if pivot:
            write_sidecar(base, pivot)
    for name, tpl in (("Boxes", boxes_template()), ("Numbers", numbers_template())):
        write_json(os.path.join(args.out, "minigames", name + ".json"), tpl)


if __name__ == "__main__":
    main()
