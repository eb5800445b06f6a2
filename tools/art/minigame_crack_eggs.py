#!/usr/bin/python3
"""Writes the cracking-eggs minigame: its pictures under sprites/minigames/crack_eggs/ and its
template minigames/CrackEggs.json.

    python3 tools/art/minigame_crack_eggs.py [--out ASSET_DIR]

Four babies, each with its own colour: a long-neck (green), a t-rex (blue), a triceratops
(purple) and a stegosaurus (pink). Each has a spotted egg of its colour and a straw nest lined and
banded in that colour, so a child finds the right nest by colour. The eggs share three crack
overlays; the broken shell flies off as two halves and a few chips (particles).

Sizes are reference pixels (100 px = 1 world unit). Everything here is fixed: a re-run writes the
same bytes.
"""

import math
import os

from minigame_kit import (SPAWN_POP_SFXES, ground_shadow, linear_gradient, mask_svg, out_parser,
                          place_component, radial_gradient, write, write_json)
from svgkit import fmt, shade, svg_doc
SPRITES = "sprites/minigames/crack_eggs"

# id, main, light, dark, belly, extra (spots, frill or plates)
BABIES = [
    ("longneck", "#5cc653", "#b4ee8f", "#2b8a46", "#e6f8c4", "#3a9f48"),
    ("trex", "#4ea2ff", "#a8d6ff", "#2461c8", "#dcefff", "#2f7de0"),
    ("triceratops", "#a578ff", "#d6c2ff", "#6540c6", "#f1e8ff", "#ffb457"),
    ("stegosaurus", "#ff6fae", "#ffb8d8", "#cf3d84", "#ffe6f1", "#ffc53d"),
]

# --- Layout (world units, local to the minigame, which stands on the floor) ----------------------
EGG_XS = [-4.3, 0.0, 4.3]
EGG_Y = 5.2
NEST_XS = [-4.3, 0.0, 4.3]
NEST_Y = 0.0
BODY_SCALE = 0.66  # the hatch grows the body 1.9 times: to 1.25 (2.75 units across)
EGG_SCALE = 1.2  # the egg pictures are drawn at 1.64 x 2.08 units
TAKE_Y = 1.6

# --- Pictures ------------------------------------------------------------------------------------

EGG_W, EGG_H = 180, 224
EGG_PATH = ("M90 8C140 8 172 78 172 136C172 184 136 216 90 216C44 216 8 184 8 136"
            "C8 78 40 8 90 8Z")
SPOTS = [(58, 98, 14), (118, 66, 10), (130, 150, 17), (66, 174, 11), (102, 118, 8),
         (36, 142, 7), (92, 38, 7), (150, 108, 8), (104, 196, 7), (146, 188, 6)]
# Where the shell splits: the last crack runs across the egg along this zigzag.
SPLIT = [(4, 126), (38, 112), (56, 130), (72, 110), (90, 130), (106, 110), (122, 128),
         (140, 108), (152, 124), (176, 112)]


def pts(points):
    return " ".join(f"{fmt(x)},{fmt(y)}" for x, y in points)


def lin(gid, stops, x1=0.2, y1=0.05, x2=0.8, y2=0.95):
    """Diagonal from the top left: the light on this game's round shapes."""
    return linear_gradient(gid, stops, x1, y1, x2, y2)


def rad(gid, stops, cx=0.35, cy=0.3, r=0.75):
    return radial_gradient(gid, stops, cx, cy, r)


def egg_defs(light, main):
    base = shade(light, 0.35)
    return (lin("shell", [(0, shade(base, 0.5)), (0.45, base), (1, shade(light, -0.25))])
            + rad("shine", [(0, "#ffffff", 0.9), (1, "#ffffff", 0)], 0.5, 0.5, 0.5)
            + rad("base", [(0, main, 0), (0.7, main, 0), (1, shade(main, -0.3), 0.45)],
                  0.38, 0.3, 0.8)
            + lin("spot", [(0, shade(main, 0.25)), (1, shade(main, -0.12))])
            + f'<clipPath id="egg"><path d="{EGG_PATH}"/></clipPath>\n')


def egg_body(main):
    spots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#spot)"/>' for x, y, r in SPOTS)
    return (f'<path d="{EGG_PATH}" fill="url(#shell)"/>\n'
            f'<g clip-path="url(#egg)">{spots}</g>\n'
            f'<path d="{EGG_PATH}" fill="url(#base)"/>\n'
            '<ellipse cx="56" cy="64" rx="17" ry="30" transform="rotate(22 56 64)" '
            'fill="url(#shine)" opacity="0.75"/>\n')


def egg_svg(baby):
    _, main, light, *_ = baby
    return svg_doc(EGG_W, EGG_H, egg_body(main), egg_defs(light, main))


def crack_svg(stage):
    """The cracks after `stage` crack steps (1..3), drawn over the egg on the same canvas."""
    lines = []
    if stage >= 1:
        lines.append(SPLIT[6:])
        lines.append([(140, 108), (136, 92), (144, 80)])
    if stage >= 2:
        lines.append(SPLIT[3:7])
        lines.append([(106, 110), (110, 92)])
        lines.append([(122, 128), (126, 146)])
    if stage >= 3:
        lines.append(SPLIT[:4])
        lines.append([(56, 130), (50, 150), (58, 160)])
        lines.append([(72, 110), (68, 90)])
        lines.append([(90, 130), (94, 148)])
    body = ['<g clip-path="url(#egg)" fill="none" stroke-linecap="round" stroke-linejoin="round">']
    for line in lines:
        chip = [(x + 1.5, y + 3.5) for x, y in line]
        body.append(f'<polyline points="{pts(chip)}" stroke="#ffffff" stroke-opacity="0.7" '
                    'stroke-width="3"/>')
        body.append(f'<polyline points="{pts(line)}" stroke="#5a3328" stroke-width="5.5"/>')
    body.append("</g>\n")
    return svg_doc(EGG_W, EGG_H, "\n".join(body),
                   f'<clipPath id="egg"><path d="{EGG_PATH}"/></clipPath>\n')


def shell_half_svg(baby, top):
    """One half of the broken shell, cut along the split line: a particle of the burst."""
    _, main, light, *_ = baby
    if top:
        region = [(0, 0), (EGG_W, 0), (EGG_W, SPLIT[-1][1])] + SPLIT[::-1] + [(0, SPLIT[0][1])]
        y0, h = 0, 140
    else:
        region = [(0, SPLIT[0][1])] + SPLIT + [(EGG_W, SPLIT[-1][1]), (EGG_W, EGG_H), (0, EGG_H)]
        y0, h = 100, 124
    defs = egg_defs(light, main) + f'<clipPath id="half"><polygon points="{pts(region)}"/></clipPath>\n'
    # The inside of the shell shows along the broken edge.
    edge = [(x, y + (7 if top else -7)) for x, y in SPLIT]
    inner = ('<polyline points="{}" fill="none" stroke="#fffaf0" stroke-width="9" '
             'stroke-linejoin="round" clip-path="url(#egg)"/>\n').format(pts(edge))
    body = f'<g transform="translate(0 {-y0})"><g clip-path="url(#half)">\n{egg_body(main)}{inner}</g></g>\n'
    return svg_doc(EGG_W, h, body, defs)


def chip_svg():
    """A small shell chip, near white: the particles tint it with the egg's colour."""
    defs = lin("c", [(0, "#ffffff"), (1, "#c9c9c9")])
    body = '<path d="M6 14L18 3L33 8L36 24L22 35L8 29Z" fill="url(#c)"/>\n'
    return svg_doc(40, 38, body, defs)


# --- Babies (220 x 220 px, centred; they face left, three-quarter towards the child) -----------


def eye(cx, cy, rx=12.5, ry=15):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="#2b1d30"/>'
            f'<circle cx="{fmt(cx - rx * 0.32)}" cy="{fmt(cy - ry * 0.36)}" r="{fmt(rx * 0.42)}" '
            'fill="#ffffff"/>'
            f'<circle cx="{fmt(cx + rx * 0.36)}" cy="{fmt(cy + ry * 0.36)}" r="{fmt(rx * 0.18)}" '
            'fill="#ffffff" opacity="0.85"/>\n')


def cheek(cx, cy, r=9):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(r * 1.3)}" ry="{fmt(r * 0.8)}" '
            'fill="#ff9ab8" opacity="0.7"/>\n')


def smile(cx, cy, w=22, h=13, teeth=False):
    """An open, happy mouth: a dark half moon with a pink tongue."""
    l, r = cx - w / 2, cx + w / 2
    mouth = f"M{fmt(l)} {fmt(cy)}Q{fmt(cx)} {fmt(cy + h * 2)} {fmt(r)} {fmt(cy)}Q{fmt(cx)} {fmt(cy + h * 0.35)} {fmt(l)} {fmt(cy)}Z"
    out = (f'<clipPath id="mouth"><path d="{mouth}"/></clipPath>'
           f'<path d="{mouth}" fill="#7a2638"/>'
           f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy + h * 1.05)}" rx="{fmt(w * 0.3)}" ry="{fmt(h * 0.45)}" '
           'fill="#ff8aa0" clip-path="url(#mouth)"/>')
    if teeth:
        out += (f'<path d="M{fmt(cx - w * 0.32)} {fmt(cy + 1.5)}l4 6l4 -5Z" fill="#ffffff"/>'
                f'<path d="M{fmt(cx + w * 0.32 - 8)} {fmt(cy + 1.5)}l4 6l4 -5Z" fill="#ffffff"/>')
    return out + "\n"


def body_defs(baby):
    _, main, light, dark, tummy, extra = baby
    # One light for the whole baby (a gradient over the canvas, not per part), so the parts join
    # without seams; each big part adds its own roundness on top.
    whole = 'gradientUnits="userSpaceOnUse" x1="40" y1="20" x2="170" y2="215"'
    return (f'<linearGradient id="skin" {whole}><stop offset="0" stop-color="{light}"/>'
            f'<stop offset="0.45" stop-color="{main}"/><stop offset="1" stop-color="{dark}"/>'
            '</linearGradient>\n'
            f'<linearGradient id="skinFar" {whole}><stop offset="0" stop-color="{main}"/>'
            f'<stop offset="1" stop-color="{shade(dark, -0.25)}"/></linearGradient>\n'
            + rad("round", [(0, dark, 0), (0.62, dark, 0), (1, shade(dark, -0.3), 0.4)], 0.4, 0.3, 0.78)
            + lin("belly", [(0, shade(tummy, 0.4)), (1, shade(tummy, -0.04))], 0.3, 0, 0.7, 1)
            + lin("extra", [(0, shade(extra, 0.4)), (1, shade(extra, -0.15))])
            + lin("horn", [(0, "#fffaf0"), (1, "#f1d7a6")])
            + rad("gloss", [(0, "#ffffff", 0.7), (1, "#ffffff", 0)], 0.5, 0.5, 0.5))


def blob(cx, cy, rx, ry):
    """A big round part: the skin, then its own shading towards the lower right."""
    e = f'cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}"'
    return f'<ellipse {e} fill="url(#skin)"/><ellipse {e} fill="url(#round)"/>\n'


def belly(cx, cy, rx, ry):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
            'fill="url(#belly)" opacity="0.75"/>\n')


def leg(x, y, w=26, h=34, far=False):
    fill = "url(#skinFar)" if far else "url(#skin)"
    out = (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(w / 2)}" '
           f'fill="{fill}"/>')
    if not far:
        # Three little toes.
        out += "".join(
            f'<ellipse cx="{fmt(x + w * k)}" cy="{fmt(y + h - 4)}" rx="3.6" ry="3" fill="#fff6e6" '
            'opacity="0.9"/>' for k in (0.25, 0.5, 0.75))
    return out + "\n"


def gloss(cx, cy, rx, ry, rot=-25):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
            f'transform="rotate({fmt(rot)} {fmt(cx)} {fmt(cy)})" fill="url(#gloss)"/>\n')


def longneck(baby):
    *_, extra = baby
    spots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{shade(baby[1], -0.22)}" opacity="0.7"/>'
                    for x, y, r in [(124, 128, 8), (148, 138, 6), (104, 134, 5), (136, 118, 4)])
    return "".join([
        # Tail, curling up behind.
        '<path d="M150 160C186 162 204 148 210 124C212 114 202 110 198 118C192 136 178 144 150 144Z" '
        'fill="url(#skinFar)"/>\n',
        leg(150, 166, far=True), leg(84, 166, far=True),
        blob(124, 156, 62, 40),
        spots,
        belly(116, 176, 36, 13),
        leg(132, 172), leg(66, 172),
        # Neck up to the head.
        '<path d="M66 156C54 124 48 98 56 76L98 78C94 100 100 124 118 140Z" fill="url(#skin)"/>\n',
        blob(76, 60, 46, 38),
        gloss(58, 40, 20, 11),
        cheek(48, 76), cheek(106, 74),
        eye(60, 56), eye(94, 55),
        smile(77, 75, 24, 12),
    ])


def trex(baby):
    bumps = "".join(
        f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#skin)"/>' for x, y, r in [(150, 40, 9), (162, 56, 8), (168, 74, 7)])
    return "".join([
        '<path d="M140 170C176 176 200 178 214 166C218 160 212 154 206 158C190 166 170 160 146 148Z" '
        'fill="url(#skinFar)"/>\n',
        bumps,
        '<ellipse cx="82" cy="198" rx="22" ry="14" fill="url(#skinFar)"/>'
        '<ellipse cx="138" cy="198" rx="22" ry="14" fill="url(#skinFar)"/>'
        + "".join(f'<ellipse cx="{x}" cy="206" rx="4" ry="3.2" fill="#fff6e6" opacity="0.9"/>'
                  for x in (70, 82, 94, 126, 138, 150)) + "\n",
        blob(110, 152, 52, 50),
        belly(102, 166, 28, 28),
        # Tiny arms.
        '<ellipse cx="70" cy="140" rx="12" ry="8" transform="rotate(30 70 140)" fill="url(#skinFar)"/>'
        '<ellipse cx="142" cy="142" rx="12" ry="8" transform="rotate(-30 142 142)" fill="url(#skinFar)"/>\n',
        blob(104, 74, 64, 54),
        gloss(78, 42, 26, 13),
        cheek(62, 96), cheek(146, 96),
        eye(82, 68, 14, 17), eye(126, 68, 14, 17),
        smile(104, 96, 34, 14, teeth=True),
    ])


def triceratops(baby):
    _, main, light, *_ = baby
    scallops = "".join(
        f'<circle cx="{fmt(80 + 62 * c)}" cy="{fmt(86 + 62 * s)}" r="11" fill="{shade(main, -0.1)}"/>'
        for c, s in [(-0.97, -0.26), (-0.8, -0.6), (-0.45, -0.89), (0, -1), (0.45, -0.89),
                     (0.8, -0.6), (0.97, -0.26)])
    dots = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="url(#extra)"/>'
                   for x, y, r in [(40, 66, 6), (62, 44, 6), (98, 44, 6), (120, 66, 6)])
    return "".join([
        '<path d="M176 160C200 160 212 150 214 138C210 132 204 136 200 140C192 148 184 150 170 148Z" '
        'fill="url(#skinFar)"/>\n',
        leg(164, 168, far=True), leg(100, 168, far=True),
        blob(142, 152, 58, 40),
        belly(140, 174, 34, 12),
        leg(148, 172), leg(112, 174),
        # The frill behind the head.
        scallops,
        f'<circle cx="80" cy="86" r="62" fill="{shade(main, 0.12)}"/>\n',
        f'<circle cx="80" cy="86" r="50" fill="{shade(light, 0.1)}"/>\n',
        dots,
        # Brow horns.
        '<path d="M50 70Q40 40 44 24Q58 40 66 66Z" fill="url(#horn)"/>'
        '<path d="M110 70Q120 40 116 24Q102 40 94 66Z" fill="url(#horn)"/>\n',
        blob(80, 108, 46, 40),
        gloss(60, 86, 18, 10),
        # Nose horn.
        '<path d="M72 116Q80 96 88 116Z" fill="url(#horn)"/>\n',
        cheek(50, 122), cheek(110, 122),
        eye(62, 100), eye(98, 100),
        smile(80, 126, 24, 11),
    ])


def stegosaurus(baby):
    plates = "".join(
        f'<path d="M{x - w} {y}Q{x - w * 0.6} {y - h * 0.8} {x} {y - h}Q{x + w * 0.6} {y - h * 0.8} {x + w} {y}Z" '
        'fill="url(#extra)"/>'
        for x, y, w, h in [(86, 128, 14, 28), (110, 118, 17, 38), (138, 116, 18, 42),
                           (166, 124, 16, 34), (188, 140, 12, 24)])
    return "".join([
        plates,
        '<path d="M176 160C200 162 210 156 216 148L210 142C200 148 188 150 172 146Z" '
        'fill="url(#skinFar)"/>'
        '<path d="M204 148L212 128L216 146Z" fill="url(#horn)"/>'
        '<path d="M196 152L196 132L206 148Z" fill="url(#horn)"/>\n',
        leg(160, 168, far=True), leg(96, 168, far=True),
        blob(134, 152, 64, 42),
        gloss(118, 126, 24, 10, -10),
        belly(132, 176, 38, 12),
        leg(144, 172), leg(104, 174),
        blob(60, 130, 44, 38),
        gloss(44, 108, 18, 10),
        cheek(32, 146), cheek(88, 146),
        eye(46, 124), eye(78, 124),
        smile(62, 148, 22, 11),
    ])


DRAW = {"longneck": longneck, "trex": trex, "triceratops": triceratops, "stegosaurus": stegosaurus}


def baby_svg(baby):
    return svg_doc(220, 220, DRAW[baby[0]](baby), body_defs(baby))


# --- Nests (320 x 180 px, standing on their bottom edge) -----------------------------------------

NEST_W, NEST_H = 320, 180
RIM_CY = 62
OUTER = (150, 46)
INNER = (126, 28)
STRAW = "#c98a45"


def rim_twigs(cx, cy, ox, oy, far):
    """Short curved twigs laid along the rim, a few poking out past its edge."""
    out = []
    # (angle in degrees along the rim ellipse, length in degrees, outward poke, colour)
    dark, light = "#a56a33", "#ecc583"
    twigs = [(196, 30, 9, dark), (214, 26, 3, light), (236, 30, 10, dark), (258, 24, 3, light),
             (280, 30, 9, dark), (304, 26, 3, light), (324, 30, 10, dark), (344, 24, 3, light),
             (8, 30, 10, dark), (30, 24, 3, light), (52, 30, 9, dark), (76, 26, 3, light),
             (100, 30, 10, dark), (124, 24, 3, light), (146, 30, 9, dark), (166, 24, 3, light)]

    for a, length, poke, colour in twigs:
        # The far half of the rim (above the centre line) belongs to the back picture.
        if (180 < a < 360) != far:
            continue
        t0, tm, t1 = (math.radians(a + length * k / 2) for k in range(3))
        start = (cx + ox * 0.9 * math.cos(t0), cy + oy * 0.9 * math.sin(t0))
        # The control point sits outside the rim, so the twig bends along it.
        mid = (cx + ox * 1.08 * math.cos(tm), cy + oy * 1.12 * math.sin(tm))
        end = (cx + (ox + poke) * math.cos(t1), cy + (oy + poke * 0.5) * math.sin(t1))
        out.append(f'<path d="M{fmt(start[0])} {fmt(start[1])}Q{fmt(mid[0])} {fmt(mid[1])} '
                   f'{fmt(end[0])} {fmt(end[1])}" fill="none" stroke="{colour}" stroke-width="4.5" '
                   'stroke-linecap="round"/>')
    return out


def nest_back_svg(baby):
    _, main, light, dark, *_ = baby
    defs = (lin("rim", [(0, "#f0c27a"), (1, "#b27133")], 0.5, 0, 0.5, 1)
            + lin("hollow", [(0, "#6e4221"), (1, "#9a6433")], 0.5, 0, 0.5, 1)
            + lin("lining", [(0, shade(light, 0.45)), (0.6, light), (1, main)], 0.3, 0, 0.6, 1)
            + lin("tuft", [(0, shade(light, 0.55)), (1, light)], 0.3, 0, 0.6, 1))
    cx, cy = NEST_W / 2, RIM_CY
    ox, oy = OUTER
    ix, iy = INNER
    twigs = "".join(rim_twigs(cx, cy, ox, oy, far=True))
    body = (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{ox}" ry="{oy}" fill="url(#rim)"/>\n'
            + twigs
            + f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy + 2)}" rx="{ix}" ry="{iy}" fill="url(#hollow)"/>\n'
            # The soft lining in the baby's colour, heaped up in the hollow.
            + f'<path d="M{fmt(cx - ix + 6)} {fmt(cy + 8)}Q{fmt(cx - 60)} {fmt(cy - 14)} {fmt(cx)} {fmt(cy - 8)}'
              f'Q{fmt(cx + 60)} {fmt(cy - 14)} {fmt(cx + ix - 6)} {fmt(cy + 8)}'
              f'Q{fmt(cx)} {fmt(cy + iy + 6)} {fmt(cx - ix + 6)} {fmt(cy + 8)}Z" fill="url(#lining)"/>\n'
            # Soft tufts along its top: a cushion, not a pool.
            + "".join(f'<circle cx="{fmt(cx + dx)}" cy="{fmt(cy + 2 + abs(dx) * 0.1)}" r="{r}" '
                      'fill="url(#tuft)"/>'
                      for dx, r in [(-90, 12), (-66, 15), (-40, 16), (-13, 17), (14, 17), (41, 16),
                                    (67, 15), (91, 12)])
            + "\n")
    return svg_doc(NEST_W, NEST_H, body, defs)


def nest_front_svg(baby):
    _, main, light, dark, *_ = baby
    defs = (lin("bowl", [(0, "#e2a65c"), (0.55, STRAW), (1, "#8a5325")], 0.3, 0, 0.6, 1)
            + lin("lip", [(0, "#f7d597"), (1, "#cf9150")], 0.5, 0, 0.5, 1)
            + lin("band", [(0, shade(light, 0.2)), (0.5, main), (1, dark)], 0.5, 0, 0.5, 1)
            + '<clipPath id="bowlClip"><path id="bowlPath" d="{}"/></clipPath>\n')
    cx, cy = NEST_W / 2, RIM_CY
    ox, oy = OUTER
    ix, iy = INNER
    bowl = (f"M{fmt(cx - ix)} {fmt(cy)}A{ix} {iy} 0 0 0 {fmt(cx + ix)} {fmt(cy)}"
            f"L{fmt(cx + ox)} {fmt(cy)}C{fmt(cx + ox + 4)} 122 {fmt(cx + 96)} 176 {fmt(cx)} 176"
            f"C{fmt(cx - 96)} 176 {fmt(cx - ox - 4)} 122 {fmt(cx - ox)} {fmt(cy)}Z")
    defs = defs.replace("{}", bowl)
    lip = (f"M{fmt(cx - ix)} {fmt(cy)}A{ix} {iy} 0 0 0 {fmt(cx + ix)} {fmt(cy)}"
           f"L{fmt(cx + ox)} {fmt(cy)}A{ox} {oy} 0 0 1 {fmt(cx - ox)} {fmt(cy)}Z")
    # Woven strands across the bowl, lighter on top, following its curve.
    strands = []
    for i, y in enumerate([96, 112, 150, 164]):
        sag = 18 + i * 4
        strands.append(
            f'<path d="M{fmt(cx - ox)} {y - 24}Q{fmt(cx)} {y + sag} {fmt(cx + ox)} {y - 24}" fill="none" '
            f'stroke="{"#f2c887" if i % 2 == 0 else "#8f5a27"}" stroke-width="5" stroke-linecap="round" '
            'opacity="0.6"/>')
    twigs = "".join(rim_twigs(cx, cy, ox, oy, far=False))
    band = (f'<path d="M{fmt(cx - ox)} 104Q{fmt(cx)} 160 {fmt(cx + ox)} 104L{fmt(cx + ox)} 128'
            f'Q{fmt(cx)} 184 {fmt(cx - ox)} 128Z" fill="url(#band)"/>'
            f'<path d="M{fmt(cx - ox)} 108Q{fmt(cx)} 163 {fmt(cx + ox)} 108" fill="none" stroke="#ffffff" '
            'stroke-width="3" stroke-linecap="round" opacity="0.45"/>\n')
    # A little heart on the band: this nest is someone's home.
    heart = (f'<path d="M{fmt(cx)} 152C{fmt(cx - 4)} 146 {fmt(cx - 16)} 142 {fmt(cx - 16)} 134'
             f'C{fmt(cx - 16)} 126 {fmt(cx - 6)} 124 {fmt(cx)} 131C{fmt(cx + 6)} 124 {fmt(cx + 16)} 126 '
             f'{fmt(cx + 16)} 134C{fmt(cx + 16)} 142 {fmt(cx + 4)} 146 {fmt(cx)} 152Z" fill="#ffffff" '
             'opacity="0.92"/>\n')
    body = (f'<path d="{bowl}" fill="url(#bowl)"/>\n'
            f'<g clip-path="url(#bowlClip)">{"".join(strands)}{band}{heart}</g>\n'
            f'<path d="{lip}" fill="url(#lip)"/>\n'
            + twigs)
    return svg_doc(NEST_W, NEST_H, body, defs)


def nest_shadow_svg():
    return ground_shadow(320, 56, "#3a1d0a", 0.34, (0.65, 0.18))


def nest_mask_svg():
    return mask_svg(340, 122)


# --- Template ------------------------------------------------------------------------------------


def sr(sprite, order, layer="Minigame", color=None):
    c = {"type": "SpriteRenderer", "sortingLayer": layer, "sortingOrder": order}
    if sprite:
        c["sprite"] = f"{SPRITES}/{sprite}"
    if color:
        c["color"] = color
    return c


FADE = [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.7, "color": [1, 1, 1, 1]},
        {"time": 1, "color": [1, 1, 1, 0]}]


def system(**kw):
    c = {"type": "ParticleSystem", "looping": False, "playOnAwake": False,
         "simulationSpace": "world", "sortingLayer": "Effects"}
    c.update(kw)
    c.setdefault("colorOverLifetime", FADE)
    c.setdefault("rateOverTime", 0)
    c.setdefault("duration", 1)
    return c


def shell_burst(baby):
    """The shell breaking: its two halves fly apart, chips and a puff of stars."""
    name, main = baby[0], baby[1]
    return {
        "name": "ShellBurst",
        "components": [{"type": "ItemParticleSystem", "time": 1.3, "autoStopWithAnimation": True}],
        "children": [
            {"name": "TopHalf", "position": [0, 0.3], "components": [system(
                sprite=f"{SPRITES}/shell_top_{name}", maxParticles=1, startLifetime=[0.9, 0.9],
                startSpeed=[5, 6.5], startSize=[1.6, 1.6], shape="cone", radius=0.05, coneAngle=35,
                direction=[0, 1], gravity=1.3, angularVelocity=[-260, 260], sortingOrder=2,
                bursts=[{"time": 0, "count": 1}])]},
            {"name": "BottomHalf", "position": [0, -0.4], "components": [system(
                sprite=f"{SPRITES}/shell_bottom_{name}", maxParticles=1, startLifetime=[0.8, 0.8],
                startSpeed=[1.5, 2.5], startSize=[1.6, 1.6], shape="cone", radius=0.05,
                coneAngle=50, direction=[0, -1], gravity=1.1, angularVelocity=[-120, 120],
                sortingOrder=2, bursts=[{"time": 0, "count": 1}])]},
            {"name": "Chips", "components": [system(
                sprite=f"{SPRITES}/shell_chip", maxParticles=16, startLifetime=[0.6, 1.0],
                startSpeed=[3, 7], startSize=[0.22, 0.4], shape="circle", radius=0.5,
                startColorMode="randomBetweenTwo", startColor=shade(main, 0.45),
                startColor2="#ffffff", gravity=1.2, angularVelocity=[-400, 400],
                startRotation=[0, 360], sortingOrder=1, bursts=[{"time": 0, "count": 12}])]},
            {"name": "Stars", "components": [system(
                sprite="sprites/minigames/particle_star", maxParticles=16, startLifetime=[0.5, 0.9],
                startSpeed=[2.5, 5], startSize=[0.25, 0.45], shape="circle", radius=0.6,
                startColorMode="randomBetweenTwo", startColor="#ffe45c", startColor2="#ffffff",
                angularVelocity=[-180, 180], sortingOrder=3, bursts=[{"time": 0, "count": 12}],
                sizeOverLifetime={"keys": [{"time": 0, "value": 0.6}, {"time": 0.2, "value": 1},
                                           {"time": 1, "value": 0.3}]})]},
        ],
    }


def egg_node(i, baby):
    name = baby[0]
    x = EGG_XS[i] if i < 3 else EGG_XS[1]
    p = f"Eggs/Egg_{name}"
    return {
        "name": f"Egg_{name}",
        "position": [x, EGG_Y],
        "components": [
            {"type": "CrackedEgg", "TR_Content": f"{p}/Content", "doScale": True,
             "_collider": p, "_visual": f"{p}/Content/Visual",
             "_crackRenderer": f"{p}/Content/Visual/Crack",
             "_cracks": [f"{SPRITES}/crack_{k}" for k in (1, 2, 3)],
             "_dino": f"{p}/Dino", "_nest": f"Nests/Nest_{name}",
             "_spawnSfxes": SPAWN_POP_SFXES,
             "_hideSfxes": ["fx_egg_crack"],
             "_tapSfxes": ["fx_egg_tap1", "fx_egg_tap2", "fx_egg_tap3"],
             "_dinoPopSfxes": ["fx_dino_pop1", "fx_dino_pop2"],
             "_hideParticles": f"{p}/ShellBurst"},
            {"type": "BoxCollider2D", "size": [2.0, 2.5]},
        ],
        "children": [
            {"name": "Content", "children": [
                {"name": "Visual", "scale": EGG_SCALE, "children": [
                    {"name": "Shell", "components": [sr(f"egg_{name}", 5)]},
                    {"name": "Crack", "components": [sr("crack_1", 6)]},
                ]},
            ]},
            {"name": "Dino", "position": [0, -0.1], "components": [
                {"type": "CrackEggs_BabyDino", "objectID": name,
                 "_renderers": [f"{p}/Dino/Body/Picture"], "_visualBody": f"{p}/Dino/Body",
                 "colliderProduct": f"{p}/Dino"},
                {"type": "CircleCollider2D", "radius": 1.2},
            ], "children": [
                {"name": "Body", "scale": BODY_SCALE, "children": [
                    {"name": "Picture", "components": [sr(f"baby_{name}", 10)]},
                ]},
            ]},
            shell_burst(baby),
        ],
    }


def nest_node(i, baby):
    name = baby[0]
    x = NEST_XS[i] if i < 3 else NEST_XS[1]
    p = f"Nests/Nest_{name}"
    return {
        "name": f"Nest_{name}",
        "position": [x, NEST_Y],
        "components": [
            dict(place_component("CrackEggs_Nest", p, name),
                 _hideParticles=f"{p}/HidePop", _takeParticles=f"{p}/TakeStars",
                 _visualBody=f"{p}/Body", _shadow=f"{p}/Shadow"),
            {"type": "BoxCollider2D", "size": [3.0, 2.2], "offset": [0, 1.1]},
        ],
        "children": [
            {"name": "Shadow", "position": [0, 0.06], "components": [sr("nest_shadow", -10)]},
            {"name": "Body", "children": [
                {"name": "Back", "components": [sr(f"nest_back_{name}", 0)]},
                {"name": "Front", "components": [sr(f"nest_front_{name}", 30)]},
                {"name": "Mask", "position": [0, -0.3],
                 "components": [{"type": "SpriteMask", "sprite": f"{SPRITES}/nest_mask"}]},
            ]},
            {"name": "TakePoint", "position": [0, TAKE_Y]},
            {"name": "HidePop", "position": [0, 1.0], "components": [
                {"type": "ItemParticleSystem", "time": 1.2, "autoStopWithAnimation": True},
                system(sprite="sprites/minigames/particle_star", maxParticles=24,
                       startLifetime=[0.5, 0.9], startSpeed=[3, 6], startSize=[0.25, 0.45],
                       shape="circle", radius=0.6, startColorMode="randomBetweenTwo",
                       startColor="#ffe45c", startColor2="#ffffff",
                       bursts=[{"time": 0, "count": 16}], angularVelocity=[-180, 180],
                       sizeOverLifetime={"keys": [{"time": 0, "value": 0.6},
                                                  {"time": 0.2, "value": 1},
                                                  {"time": 1, "value": 0.3}]})]},
            {"name": "TakeStars", "position": [0, 1.9], "components": [
                {"type": "ItemParticleSystem", "time": 1.6, "autoStopWithAnimation": True},
                system(sprite="sprites/minigames/particle_star", maxParticles=30,
                       startLifetime=[0.7, 1.1], startSpeed=[3.5, 6.5], startSize=[0.25, 0.5],
                       shape="cone", radius=0.8, coneAngle=40, direction=[0, 1], gravity=0.5,
                       startColorMode="randomBetweenTwo", startColor=baby[2],
                       startColor2="#fff6c4", bursts=[{"time": 0, "count": 18}],
                       angularVelocity=[-220, 220],
                       sizeOverLifetime={"keys": [{"time": 0, "value": 0.6},
                                                  {"time": 0.2, "value": 1},
                                                  {"time": 1, "value": 0.3}]})]},
        ],
    }


def celebration():
    return {
        "name": "Celebration",
        "components": [
            {"type": "ItemParticleSystem", "time": 3.0, "autoStopWithAnimation": True},
            system(sprite="sprites/minigames/particle_confetti", maxParticles=160,
                   startLifetime=[2.2, 3.2], startSpeed=[9, 15], startSize=[0.25, 0.45],
                   shape="box", boxSize=[18, 0.2], direction=[0, 1], coneAngle=20, gravity=0.55,
                   startColorMode="randomBetweenTwo", startColor="#ff6fae",
                   startColor2="#ffd23a", startRotation=[0, 360], angularVelocity=[-360, 360],
                   rateOverTime=30, bursts=[{"time": 0, "count": 60}], duration=1.2),
        ],
        "children": [
            {"name": "Stars", "components": [system(
                sprite="sprites/minigames/particle_star", maxParticles=80, startLifetime=[2, 3],
                startSpeed=[8, 13], startSize=[0.3, 0.55], shape="box", boxSize=[18, 0.2],
                direction=[0, 1], coneAngle=15, gravity=0.45, startColorMode="randomBetweenTwo",
                startColor="#5cc653", startColor2="#4ea2ff", angularVelocity=[-200, 200],
                rateOverTime=15, bursts=[{"time": 0, "count": 30}], duration=1.2)]},
        ],
    }


def template():
    return {
        "name": "CrackEggs",
        "components": [{
            "type": "Minigame_CrackEggs",
            "minigameID": "CrackEggs",
            "elementsNeeded": 0,
            "_tapNeedToCrack": 1,
            "arrayEggs": [f"Eggs/Egg_{b[0]}" for b in BABIES],
            "_places": [f"Nests/Nest_{b[0]}" for b in BABIES],
            "_dragables": [f"Eggs/Egg_{b[0]}/Dino" for b in BABIES],
            "_scoreCount": 3,
            "_onLevelDoneSfx": "fx_leveldone2",
            "_onLevelDoneSecondaryTalk": "fx_tx_hooray",
            "_onLevelDoneParticles": "Celebration",
            "isDistanceBasedTouch": False,
        }],
        "children": [
            {"name": "Nests", "children": [nest_node(i, b) for i, b in enumerate(BABIES)]},
            {"name": "Eggs", "children": [egg_node(i, b) for i, b in enumerate(BABIES)]},
            celebration(),
        ],
    }


def main():
    ap = out_parser(__doc__)
    out = ap.parse_args().out
    pics = {}
    for baby in BABIES:
        name = baby[0]
        pics[f"egg_{name}.svg"] = egg_svg(baby)
        pics[f"shell_top_{name}.svg"] = shell_half_svg(baby, True)
        pics[f"shell_bottom_{name}.svg"] = shell_half_svg(baby, False)
        pics[f"baby_{name}.svg"] = baby_svg(baby)
        pics[f"nest_back_{name}.svg"] = nest_back_svg(baby)
        pics[f"nest_front_{name}.svg"] = nest_front_svg(baby)
        pics[f"nest_back_{name}.sprite.json"] = '{"pivot": [0.5, 0.0]}\n'
        pics[f"nest_front_{name}.sprite.json"] = '{"pivot": [0.5, 0.0]}\n'
    for k in (1, 2, 3):
        pics[f"crack_{k}.svg"] = crack_svg(k)
    pics["shell_chip.svg"] = chip_svg()
    pics["nest_shadow.svg"] = nest_shadow_svg()
    pics["nest_mask.svg"] = nest_mask_svg()
    pics["nest_mask.sprite.json"] = '{"pivot": [0.5, 0.0]}\n'
    for rel, text in sorted(pics.items()):
        write(os.path.join(out, SPRITES, rel), text)
    write_json(os.path.join(out, "minigames/CrackEggs.json"), template())


if __name__ == "__main__":
    main()
