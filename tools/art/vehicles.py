#!/usr/bin/env python3
"""Writes the vehicle sprites to assets/sprites/vehicles/: bodies, wheels, rotors and propellers,
the driver's parts and hats, the shadow and the boost effects' particles.

Reference pixels (100 px = 1 world unit). Every vehicle faces right. Parts that move on their own
(wheels, rotors, propellers, the ship's wheel) are separate sprites centred on their axis; the
driver sits behind the body and shows through an open cabin or a window (a hole in the body, with
a separate glass sprite drawn over the driver).

    python3 tools/art/vehicles.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import fmt, shade, rounded_polygon  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "sprites",
                   "vehicles")

INK = "#3b2f4a"  # the darkest colour: tyres, pupils (never pure black)


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>\n{defs}</defs>\n{body}\n</svg>\n')


def vgrad(gid, top, bottom, y1=0, y2=1, mid=None):
    stops = f'<stop offset="0" stop-color="{top}"/>'
    if mid:
        stops += f'<stop offset="{mid[0]}" stop-color="{mid[1]}"/>'
    stops += f'<stop offset="1" stop-color="{bottom}"/>'
    return (f'<linearGradient id="{gid}" x1="0" y1="{y1}" x2="0" y2="{y2}">{stops}'
            f'</linearGradient>\n')


def rgrad(gid, inner, outer, cx=0.35, cy=0.3, r=0.8, inner_opacity=1, outer_opacity=1):
    return (f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">'
            f'<stop offset="0" stop-color="{inner}" stop-opacity="{inner_opacity}"/>'
            f'<stop offset="1" stop-color="{outer}" stop-opacity="{outer_opacity}"/>'
            f'</radialGradient>\n')


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="{fill}" {extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return (f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" '
            f'fill="{fill}" {extra}/>')


def rect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" '
            f'fill="{fill}" {extra}/>')


def path(d, fill, extra=""):
    return f'<path d="{d}" fill="{fill}" {extra}/>'


def poly(points, r, fill, extra=""):
    return path(rounded_polygon(points, r), fill, extra)


def tube(d, colour, width, extra=""):
    return (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="round" stroke-linejoin="round" {extra}/>')


def gloss(cx, cy, rx, ry, opacity=0.45, rot=0):
    return ellipse(cx, cy, rx, ry, "#ffffff",
                   f'fill-opacity="{opacity}" transform="rotate({rot} {fmt(cx)} {fmt(cy)})"')


def write(name, text, pivot=None):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".svg"), "w") as f:
        f.write(text)
    side = os.path.join(OUT, name + ".sprite.json")
    if pivot:
        with open(side, "w") as f:
            f.write('{"pivot": [%s, %s]}\n' % (fmt(pivot[0]), fmt(pivot[1])))
    elif os.path.exists(side):
        os.remove(side)


# --- Wheels, shadow ------------------------------------------------------------------------------

def wheel(name, r, rim, hub):
    """A tyre with a coloured rim and five chunky spokes, so the turn reads at a glance."""
    s = int(r * 2 + 4)
    c = s / 2
    defs = rgrad("t", shade(INK, 0.25), INK, 0.35, 0.3, 0.75)
    defs += rgrad("m", shade(rim, 0.45), shade(rim, -0.25), 0.35, 0.3, 0.8)
    body = circle(c, c, r, "url(#t)")
    # tread bumps around the tyre
    for i in range(14):
        a = i * 2 * math.pi / 14
        body += circle(c + math.cos(a) * (r - 2), c + math.sin(a) * (r - 2), r * 0.1,
                       shade(INK, 0.12))
    body += circle(c, c, r * 0.62, "url(#m)")
    for i in range(5):
        a = i * 2 * math.pi / 5 - math.pi / 2
        x, y = c + math.cos(a) * r * 0.42, c + math.sin(a) * r * 0.42
        body += circle(x, y, r * 0.12, shade(rim, -0.35))
    body += circle(c, c, r * 0.24, hub)
    body += circle(c - r * 0.06, c - r * 0.07, r * 0.1, "#ffffff", 'fill-opacity="0.7"')
    body += gloss(c - r * 0.42, c - r * 0.45, r * 0.28, r * 0.12, 0.22, -40)
    write(name, svg(s, s, body, defs))


def shadow():
    defs = rgrad("s", "#2a2440", "#2a2440", 0.5, 0.5, 0.5, 0.45, 0)
    write("shadow", svg(490, 60, ellipse(245, 30, 243, 29, "url(#s)"), defs))


# --- Driver ----------------------------------------------------------------------------------------

SKIN = "#ffcf9e"


def torso(name, shirt, collar=None, pocket=False, bottom=None):
    """A round-shouldered shirt with both hands forward on the wheel."""
    defs = vgrad("s", shirt, bottom or shade(shirt, -0.3))
    body = poly([(12, 80), (18, 22), (50, 8), (82, 22), (88, 80)], 18, "url(#s)")
    body += rect(44, 14, 12, 22, 6, collar or shade(shirt, 0.5))
    if pocket:  # an explorer's shirt: two chest pockets
        body += rect(24, 40, 18, 16, 4, shade(shirt, -0.18)) + rect(58, 40, 18, 16, 4, shade(shirt, -0.18))
    body += circle(86, 46, 13, SKIN)  # hand
    body += gloss(34, 30, 14, 8, 0.35, -30)
    write(name, svg(100, 80, body, defs))


def driver_parts():
    torso("driver_torso", "#5fb2ff", bottom="#2f78d6")
    torso("driver_torso_safari", "#d8c48a", collar="#f3ead0", pocket=True)
    torso("driver_torso_explorer", "#7fa35a", collar="#c9dca8", pocket=True)
    torso("driver_torso_dino", "#ffd04a", collar="#fff1b8")
    torso("driver_torso_kid", "#ef4a5b", collar="#ffffff")

    defs = rgrad("h", shade(SKIN, 0.3), shade(SKIN, -0.18), 0.38, 0.32, 0.8)
    body = circle(14, 58, 12, shade(SKIN, -0.1)) + circle(86, 58, 12, shade(SKIN, -0.1))
    body += circle(50, 54, 42, "url(#h)")
    body += ellipse(26, 70, 9, 6, "#ff8a8a", 'fill-opacity="0.55"')
    body += ellipse(74, 70, 9, 6, "#ff8a8a", 'fill-opacity="0.55"')
    # a brown fringe under the hat
    body += path("M14 44Q22 16 50 14Q80 16 86 44Q70 30 60 36Q50 26 38 36Q26 30 14 44Z",
                 "#8a4b2a")
    write("driver_head", svg(100, 100, body, defs))

    # eyes: open, closed (a blink), wide (wow) - one canvas so they swap in place
    def eye_pair(draw):
        return svg(64, 30, draw(18) + draw(46))

    write("driver_eyes_open", eye_pair(
        lambda x: ellipse(x, 16, 6.5, 8.5, INK) + circle(x + 2, 12, 2.6, "#ffffff")))
    write("driver_eyes_closed", eye_pair(
        lambda x: tube(f"M{x - 7} 15Q{x} 22 {x + 7} 15", INK, 4.5)))
    write("driver_eyes_happy", eye_pair(
        lambda x: tube(f"M{x - 7} 19Q{x} 7 {x + 7} 19", INK, 4.5)))
    write("driver_eyes_wow", eye_pair(
        lambda x: circle(x, 15, 12, "#ffffff") + circle(x, 16, 7.5, INK)
        + circle(x + 2.5, 12.5, 2.8, "#ffffff")))

    write("driver_mouth_smile", svg(44, 26, path("M6 6Q22 8 38 6Q36 24 22 24Q8 24 6 6Z", "#b8324a")
                                     + path("M13 17Q22 13 31 17Q27 23 22 23Q17 23 13 17Z",
                                            "#ff7a8a")))
    write("driver_mouth_grin", svg(44, 26, path("M2 4Q22 8 42 4Q40 26 22 26Q4 26 2 4Z", "#b8324a")
                                    + path("M6 6Q22 10 38 6L37 10Q22 13 7 10Z", "#ffffff")
                                    + path("M12 19Q22 14 32 19Q28 25 22 25Q16 25 12 19Z",
                                           "#ff7a8a")))
    write("driver_mouth_o", svg(44, 26, ellipse(22, 14, 9, 11, "#b8324a")
                                 + ellipse(22, 19, 5.5, 4.5, "#ff7a8a")))

    # hats, drawn on a 120 x 80 canvas whose lower middle sits on the head's crown
    defs = vgrad("k", "#efd9a0", "#c9a75f")
    body = ellipse(60, 60, 58, 12, shade("#c9a75f", -0.15))
    body += path("M22 60Q22 10 60 10Q98 10 98 60Z", "url(#k)")
    body += rect(22, 48, 76, 10, 4, "#8b5e34")
    body += gloss(46, 26, 14, 8, 0.4, -25)
    write("hat_safari", svg(120, 80, body, defs))

    defs = vgrad("k", "#ffe38a", "#e8b94a")
    body = ellipse(60, 58, 58, 14, "#f0c85a")
    body += path("M30 58Q30 14 60 14Q90 14 90 58Z", "url(#k)")
    body += rect(30, 44, 60, 11, 5, "#e0503c")
    body += tube("M20 60Q60 70 100 60", shade("#e8b94a", -0.2), 4, 'stroke-opacity="0.6"')
    body += gloss(48, 28, 12, 7, 0.45, -25)
    write("hat_straw", svg(120, 80, body, defs))

    defs = vgrad("k", "#b9794a", "#7d4a2a")
    defs += rgrad("g", "#d9f3ff", "#6fb8e8", 0.35, 0.3, 0.8)
    body = path("M18 66Q16 14 60 12Q104 14 102 66Q88 58 60 58Q32 58 18 66Z", "url(#k)")
    body += rect(20, 44, 80, 12, 6, "#5a3a28")
    body += circle(42, 48, 14, "#c9d2da") + circle(42, 48, 10, "url(#g)")
    body += circle(78, 48, 14, "#c9d2da") + circle(78, 48, 10, "url(#g)")
    body += circle(39, 45, 3, "#ffffff") + circle(75, 45, 3, "#ffffff")
    body += gloss(50, 24, 16, 7, 0.3, -15)
    write("hat_pilot", svg(120, 80, body, defs))

    defs = vgrad("k", "#ffffff", "#dfe6ef")
    body = path("M16 40Q20 14 60 12Q100 14 104 40Q100 54 60 54Q20 54 16 40Z", "url(#k)")
    body += rect(24, 48, 72, 14, 7, "#27408b")
    body += path("M30 60Q60 76 96 60L92 66Q60 80 30 66Z", "#1b2f6b")
    body += circle(60, 34, 9, "#ffd04a") + circle(60, 34, 4.5, "#e8a21a")
    body += gloss(40, 24, 14, 6, 0.6, -10)
    write("hat_captain", svg(120, 80, body, defs))

    # the explorer's pith helmet: a tall dome, a wide brim and a green band
    defs = vgrad("k", "#f4ecd2", "#cdbf94")
    body = ellipse(60, 62, 58, 10, shade("#cdbf94", -0.2))
    body += path("M20 62Q18 6 60 4Q102 6 100 62Z", "url(#k)")
    body += rect(20, 50, 80, 10, 5, "#3f7d3a")
    body += circle(60, 6, 5, shade("#cdbf94", -0.1))
    body += gloss(44, 24, 14, 9, 0.45, -25)
    write("hat_explorer", svg(120, 80, body, defs))

    def cap(name, colour, peak, extra=""):
        # a child's cap: round crown, a button on top and the peak forward (the vehicle faces right)
        defs = vgrad("k", shade(colour, 0.3), shade(colour, -0.2))
        body = extra
        body += path("M24 62Q22 16 60 14Q98 16 96 62Z", "url(#k)")
        body += path("M84 56Q112 52 118 62Q104 68 84 66Z", peak)
        body += circle(60, 14, 6, shade(colour, -0.3))
        body += gloss(46, 30, 13, 8, 0.45, -25)
        write(name, svg(120, 80, body, defs))

    cap("hat_cap_kid", "#ef4a5b", "#2f78d6")
    # the dinosaur fan's cap carries a row of soft spikes
    spikes = "".join(poly([(x - 9, 28 - abs(x - 60) * 0.35), (x, 6 - abs(x - 60) * 0.35 + 8),
                           (x + 9, 28 - abs(x - 60) * 0.35)], 3, "#ff9a3a")
                     for x in (40, 60, 80))
    cap("hat_cap_dino", "#5cbf4a", "#3f9a48", spikes)


def steering_wheel():
    """A steering wheel seen from the side, on its column; its centre is the wheel's hub."""
    body = tube("M34 30L60 70", "#5d6170", 9)
    body += ellipse(30, 26, 9, 24, "none", f'stroke="{INK}" stroke-width="8" '
                    'transform="rotate(-24 30 26)"')
    body += circle(30, 26, 5, "#8d93a4")
    write("steering_wheel", svg(64, 76, body))


# --- Jeep ------------------------------------------------------------------------------------------

def paw(cx, cy, s, fill):
    body = ellipse(cx, cy + 3 * s, 7 * s, 6 * s, fill)
    for dx, dy in ((-7, -6), (-2.5, -9.5), (2.5, -9.5), (7, -6)):
        body += circle(cx + dx * s, cy + dy * s, 2.6 * s, fill)
    return body


def leaf(cx, cy, s, fill, rot=0):
    return path(f"M{fmt(cx - 12 * s)} {fmt(cy)}Q{fmt(cx)} {fmt(cy - 12 * s)} {fmt(cx + 12 * s)} "
                f"{fmt(cy)}Q{fmt(cx)} {fmt(cy + 12 * s)} {fmt(cx - 12 * s)} {fmt(cy)}Z", fill,
                f'transform="rotate({rot} {fmt(cx)} {fmt(cy)})"')


def star(cx, cy, ro, ri, fill):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = ro if i % 2 == 0 else ri
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return poly(pts, 2, fill)


def jeep(name, colour, stripe, spare, decal, spots=()):
    """Body 480 x 250 px. Wheel centres at (118, 200) and (366, 200), radius 54.

    Each world's jeep has its own colour, stripe, spare-tyre cover, door decal and paint spots."""
    dark = shade(colour, -0.3)
    defs = vgrad("b", shade(colour, 0.35), shade(colour, -0.12), mid=(0.45, colour))
    defs += rgrad("gl", "#eaf8ff", "#9fd6f5", 0.3, 0.2, 0.9, 0.85, 0.55)
    tub = [(18, 104), (292, 120), (300, 100), (462, 108), (470, 196), (18, 196)]
    defs += f'<clipPath id="tub"><path d="{rounded_polygon(tub, 26)}"/></clipPath>\n'
    body = ""
    # spare tyre on the back, with its cover
    body += circle(30, 142, 34, INK) + circle(30, 142, 19, spare) + circle(30, 142, 7, shade(spare, -0.3))
    # the tub: rear and cabin low, hood a little higher at the front
    body += poly(tub, 26, "url(#b)")
    # paint spots (camouflage, dino spots) stay inside the tub
    if spots:
        body += '<g clip-path="url(#tub)">' + "".join(
            ellipse(x, y, rx, ry, fill, f'transform="rotate({rot} {x} {y})"')
            for x, y, rx, ry, rot, fill in spots) + "</g>"
    # windscreen frame and glass, leaning back, ahead of the driver
    body += poly([(292, 118), (262, 26), (282, 20), (316, 116)], 9, dark)
    body += poly([(300, 112), (274, 36), (282, 33), (309, 112)], 4, "url(#gl)")
    # wheel arches (darker, behind the tyres)
    body += circle(118, 200, 66, dark) + circle(366, 200, 66, dark)
    body += rect(18, 188, 452, 14, 7, dark)
    # stripe and the decal on the door
    body += rect(24, 146, 440, 18, 9, stripe)
    body += decal
    # hood vent, headlight, bumpers
    body += rect(340, 116, 70, 8, 4, shade(colour, -0.2))
    body += circle(452, 128, 14, "#fff6c2") + circle(448, 124, 5, "#ffffff")
    body += rect(448, 168, 30, 18, 9, "#7b7f8e")
    body += rect(2, 168, 26, 18, 9, "#7b7f8e")
    # door handle and soft top light
    body += rect(236, 130, 26, 7, 3.5, shade(colour, -0.35))
    body += gloss(150, 116, 100, 8, 0.45, 1)
    body += gloss(390, 116, 56, 6, 0.45, 1)
    write(name + "_body", svg(480, 250, body, defs))


def rollbar():
    # roll bar behind the driver (every jeep shares it)
    defs = vgrad("r", "#a3a8b8", "#6b7080")
    body = tube("M40 150L62 22Q66 10 80 10L158 10Q172 10 172 24L176 150", "url(#r)", 16)
    write("jeep_rollbar", svg(210, 160, body, defs))


def jeeps():
    khaki = "#ae9f68"  # an olive khaki: it stands out from the Safari sand
    jeep("jeep", khaki, "#8b5e34", "#e07a2e",
         circle(210, 172, 16, shade(khaki, 0.5)) + paw(210, 174, 1.1, "#8b5e34"))
    green = "#4fae4a"
    camo = [(80, 130, 30, 14, -10, "#3f8f3c"), (170, 176, 26, 12, 15, "#2f7d36"),
            (260, 128, 22, 10, 5, "#6cc35a"), (330, 176, 30, 12, -8, "#3f8f3c"),
            (420, 128, 26, 11, 12, "#2f7d36"), (130, 182, 18, 8, 0, "#6cc35a")]
    jeep("jeep_jungle", green, "#ffd04a", "#2f7d36",
         circle(210, 172, 16, "#fff6c2") + leaf(210, 172, 0.95, "#2f8f4e", -30), camo)
    orange = "#ff8a33"
    dots = [(70, 128, 12, 9, 0, "#ffb36b"), (120, 176, 9, 7, 0, "#ffb36b"),
            (250, 126, 10, 8, 0, "#ffb36b"), (300, 178, 12, 9, 0, "#ffb36b"),
            (380, 124, 11, 8, 0, "#ffb36b"), (430, 178, 9, 7, 0, "#ffb36b")]
    jeep("jeep_dino", orange, "#5cbf4a", "#5cbf4a",
         circle(210, 172, 16, "#fff6c2") + paw(210, 174, 1.1, "#3f9a48"), dots)
    blue = "#3f8fe8"
    jeep("jeep_yard", blue, "#ffd04a", "#ef4a5b",
         circle(210, 172, 16, "#ffffff") + star(210, 172, 13, 6, "#ef4a5b"))
    rollbar()


def dino_friend():
    """A little green dinosaur riding in the back; the jeep's tub hides everything under y 70."""
    g = "#6cc35a"
    defs = vgrad("d", shade(g, 0.3), shade(g, -0.15))
    body = ""
    # back spikes, neck and head (it looks forward, the way the jeep goes)
    for x, y in ((22, 62), (34, 48), (50, 40)):
        body += poly([(x - 9, y + 8), (x, y - 10), (x + 9, y + 8)], 3, "#ff9a3a")
    body += ellipse(44, 86, 40, 30, "url(#d)")
    body += path("M56 76Q58 40 74 30L96 40Q80 50 78 80Z", "url(#d)")
    body += ellipse(88, 34, 26, 20, "url(#d)")
    body += circle(92, 28, 7, "#ffffff") + circle(94, 28, 4, INK) + circle(95, 26.5, 1.5, "#ffffff")
    body += tube("M98 44Q106 46 112 40", INK, 3)
    body += circle(108, 32, 2, shade(g, -0.35))
    body += ellipse(80, 42, 6, 4, "#ff8a8a", 'fill-opacity="0.55"')
    # a little arm waving over the side
    body += tube("M70 76Q84 70 88 58", g, 9)
    body += gloss(78, 24, 10, 5, 0.4, -20)
    write("dino_friend", svg(120, 116, body, defs))


# --- Tractor ---------------------------------------------------------------------------------------

def tractor():
    """Body 470 x 360 px. Big rear wheel centre (110, 270) r 88, front wheel (380, 302) r 56."""
    red, dark = "#e8473b", shade("#e8473b", -0.3)
    defs = vgrad("b", shade(red, 0.3), shade(red, -0.12), mid=(0.45, red))
    defs += vgrad("h", shade(red, 0.35), shade(red, -0.15))
    body = ""
    # cabin: two posts and a roof high enough for a hat (the driver shows between them)
    roof = rect(28, 22, 16, 190, 8, shade("#fbf6ee", -0.2))
    roof += rect(206, 22, 16, 190, 8, shade("#fbf6ee", -0.2))
    roof += rect(16, 4, 218, 28, 14, "#fbf6ee") + gloss(100, 12, 60, 4, 0.7, 0)
    body += '<g transform="translate(0 40)">\n' 
    # exhaust stack
    body += rect(318, 40, 18, 96, 9, "#7b7f8e") + rect(312, 32, 30, 16, 8, "#5d6170")
    # hood (engine) and chassis
    body += poly([(200, 120), (440, 136), (458, 240), (200, 240)], 24, "url(#h)")
    body += poly([(10, 150), (230, 150), (230, 232), (10, 232)], 22, "url(#b)")
    # grille and headlight
    for i in range(4):
        body += rect(420, 156 + i * 18, 30, 9, 4.5, shade(red, -0.35))
    body += circle(442, 142, 12, "#fff6c2")
    # big fender over the rear wheel, small one over the front
    body += path("M0 230Q0 112 110 112Q220 112 220 230L196 230Q196 136 110 136Q24 136 24 230Z",
                 "#3f9a48")
    body += path("M312 262Q312 190 380 190Q448 190 448 262L432 262Q432 206 380 206Q328 206 "
                 "328 262Z", "#3f9a48")
    # yellow seat back just visible, the name plate and the top light
    body += rect(300, 172, 90, 18, 9, "#ffd04a")
    body += gloss(300, 134, 90, 7, 0.45, 3)
    body += gloss(90, 160, 60, 7, 0.4, 0)
    body += gloss(110, 118, 50, 5, 0.4, 0)
    body += "</g>\n" + roof
    write("tractor_body", svg(470, 360, body, defs))


# --- Helicopter ------------------------------------------------------------------------------------

def helicopter():
    """Body 500 x 250 px; cockpit window around (350, 110); mast top at (300, 24)."""
    red = "#ee4b3e"
    defs = vgrad("b", shade(red, 0.35), shade(red, -0.15), mid=(0.5, red))
    body = ""
    # skids
    body += tube("M250 196L236 232M380 196L394 232", "#6b7080", 12)
    body += tube("M196 234L440 234Q464 234 470 214", "#7b7f8e", 14)
    # tail boom and fin
    body += poly([(40, 110), (250, 118), (250, 150), (40, 136)], 12, "url(#b)")
    body += poly([(16, 50), (54, 56), (70, 132), (30, 134)], 14, "url(#b)")
    body += rect(60, 120, 190, 10, 5, "#ffffff", 'fill-opacity="0.9"')
    # mast
    body += rect(290, 20, 22, 46, 8, "#6b7080")
    # cabin: a rounded egg with a hole where the window is (the driver shows through it)
    cabin = ("M210 140Q210 60 300 56Q400 52 452 110Q486 150 452 180Q420 206 300 206Q210 206 210 "
             "140Z")
    window = "M300 146Q300 80 350 74Q420 70 446 120Q430 148 300 146Z"
    body += path(cabin + window, "url(#b)", 'fill-rule="evenodd"')
    # white band, door and a rescue cross
    body += path("M214 160Q300 170 470 156L466 172Q300 186 218 176Z", "#ffffff")
    body += rect(246, 98, 40, 56, 12, shade(red, -0.12))
    body += rect(258, 114, 16, 6, 3, "#ffffff") + rect(263, 109, 6, 16, 3, "#ffffff")
    body += gloss(270, 76, 50, 9, 0.45, -8)
    body += gloss(120, 118, 60, 4, 0.35, 2)
    write("helicopter_body", svg(500, 250, body, defs))

    # window glass, drawn over the driver
    defs = rgrad("g", "#f2fbff", "#8fd0f3", 0.3, 0.25, 0.9, 0.35, 0.5)
    body = path("M0 72Q0 6 50 0Q120 -4 146 46Q130 74 0 72Z", "url(#g)")
    body += gloss(58, 16, 26, 6, 0.75, -12)
    write("helicopter_glass", svg(150, 76, body, defs))

    # main rotor: a long blade seen from the side; the clip squeezes it to make it spin
    defs = vgrad("r", "#8d93a4", "#4f5465")
    body = rect(0, 8, 460, 14, 7, "url(#r)")
    body += rect(210, 2, 40, 26, 10, "#5d6170")
    body += circle(230, 15, 7, "#c9d2da")
    write("helicopter_rotor", svg(460, 30, body, defs))

    # tail rotor: a small two-blade propeller seen face-on (it turns)
    body = rect(8, 44, 84, 12, 6, "#6b7080") + rect(44, 8, 12, 84, 6, "#6b7080")
    body += circle(50, 50, 12, "#ffd04a") + circle(47, 47, 4, "#ffffff")
    write("helicopter_tail_rotor", svg(100, 100, body))


# --- Plane -----------------------------------------------------------------------------------------

def plane():
    """Body 520 x 230 px; open cockpit around (250, 78); nose at (488, 112)."""
    red = "#ef4a5b"
    defs = vgrad("b", shade(red, 0.35), shade(red, -0.15), mid=(0.5, red))
    defs += vgrad("w", "#ffe47a", "#f0a92a")
    body = ""
    # tail fin and tailplane
    body += poly([(20, 20), (64, 28), (112, 96), (40, 104)], 16, "url(#b)")
    body += rect(8, 96, 120, 18, 9, "#f0a92a")
    # fuselage
    body += path("M40 96Q200 66 430 70Q486 74 490 114Q486 152 430 156Q200 160 40 118Z",
                 "url(#b)")
    # cockpit rim (the driver sits behind the fuselage and shows above it)
    body += rect(210, 66, 96, 14, 7, shade(red, -0.35))
    body += poly([(300, 70), (284, 28), (296, 24), (318, 70)], 6, "#bfe8ff",
                 'fill-opacity="0.75"')
    # white stripe and a star
    body += path("M60 116Q250 124 470 118L470 132Q250 140 70 126Z", "#ffffff")
    star = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = 16 if i % 2 == 0 else 7
        star.append((150 + math.cos(a) * rr, 104 + math.sin(a) * rr))
    body += poly(star, 2, "#ffd04a")
    # wing (in front of the fuselage) with a wheel strut
    body += tube("M300 160L310 200", "#6b7080", 10)
    body += circle(310, 204, 18, INK) + circle(310, 204, 8, "#c9d2da")
    body += poly([(196, 128), (370, 124), (392, 150), (210, 160)], 14, "url(#w)")
    # nose cone
    body += path("M476 82Q516 90 516 114Q516 138 476 146Z", "#ffd04a")
    body += gloss(250, 86, 120, 8, 0.45, -2)
    body += gloss(280, 134, 60, 4, 0.5, -1)
    write("plane_body", svg(520, 230, body, defs))

    # propeller seen edge-on: the clip squeezes it to make it spin
    defs = vgrad("p", "#9aa0b0", "#5d6170")
    body = rect(6, 0, 20, 180, 10, "url(#p)") + rect(8, 0, 16, 18, 8, "#f05a4a")
    body += rect(8, 162, 16, 18, 8, "#f05a4a")
    write("plane_propeller", svg(32, 180, body, defs))
    # a faint disc that shows the blur of the turning blades
    defs = rgrad("d", "#ffffff", "#ffffff", 0.5, 0.5, 0.5, 0.05, 0.45)
    write("plane_propeller_blur", svg(40, 180, ellipse(20, 90, 18, 88, "url(#d)"), defs))


# --- Ship ------------------------------------------------------------------------------------------

def ship():
    """Body 540 x 330 px; wheelhouse window around (300, 150); chimney top at (190, 44)."""
    hull = "#e8473b"
    defs = vgrad("h", shade(hull, 0.25), shade(hull, -0.25))
    defs += vgrad("c", "#fff9ec", "#e9dcc4")
    defs += vgrad("f", "#ffd04a", "#f0a92a")
    body = ""
    # chimney
    body += poly([(160, 52), (224, 52), (216, 170), (168, 170)], 12, "url(#f)")
    body += rect(154, 38, 76, 24, 10, "#4d6b9a")
    # wheelhouse with a window hole
    house = "M236 104L376 104Q392 104 392 120L392 226L236 226Z"
    window = "M256 118L372 118L372 188L256 188Z"
    body += path(house + window, "url(#c)", 'fill-rule="evenodd"')
    body += rect(226, 88, 176, 22, 11, "#4d6b9a")
    # lower deck with portholes
    body += rect(84, 176, 360, 66, 18, "url(#c)")
    for x in (120, 176, 420):
        body += circle(x, 208, 13, "#4d6b9a") + circle(x, 208, 8, "#bfe8ff")
        body += circle(x - 3, 205, 3, "#ffffff")
    # lifebuoy
    body += circle(186, 156, 17, "#ffffff") + circle(186, 156, 9, "#e9dcc4")
    for a in (45, 135, 225, 315):
        r = math.radians(a)
        body += circle(186 + math.cos(r) * 13, 156 + math.sin(r) * 13, 5.5, hull)
    # hull: high bow on the right
    body += path("M20 230L512 212Q530 212 524 232L480 306Q470 320 450 320L96 320Q76 320 66 306"
                 "Z", "url(#h)")
    body += path("M28 238L508 222L504 234L34 250Z", "#ffffff")
    body += path("M70 290L476 290L466 306Q460 314 450 314L96 314Q84 314 78 306Z", "#4d6b9a")
    # mooring rope on the bow, top light
    body += circle(470, 240, 7, "#fff6c2")
    body += gloss(260, 226, 180, 5, 0.5, -2)
    body += gloss(320, 126, 50, 4, 0.6, 0)
    write("ship_body", svg(540, 330, body, defs))

    defs = rgrad("g", "#f2fbff", "#8fd0f3", 0.3, 0.25, 0.9, 0.25, 0.45)
    body = rect(0, 0, 116, 70, 4, "url(#g)") + poly([(74, 4), (96, 4), (60, 66), (38, 66)], 3,
                                                     "#ffffff", 'fill-opacity="0.4"')
    write("ship_glass", svg(116, 70, body, defs))

    # ship's wheel (turns)
    body = ""
    for i in range(8):
        a = i * math.pi / 4
        x, y = 40 + math.cos(a) * 36, 40 + math.sin(a) * 36
        body += tube(f"M40 40L{fmt(x)} {fmt(y)}", "#a0622d", 8)
        body += circle(x, y, 5, "#c98a4a")
    body += circle(40, 40, 24, "none", 'stroke="#a0622d" stroke-width="8"')
    body += circle(40, 40, 9, "#ffd04a")
    write("ship_wheel", svg(80, 80, body))


# --- Submarine -------------------------------------------------------------------------------------

def submarine():
    """Body 520 x 260 px; front porthole (the driver) at (380, 150) r 44; propeller at (22, 160)."""
    yel = "#ffc531"
    defs = vgrad("b", shade(yel, 0.4), shade(yel, -0.2), mid=(0.45, yel))
    body = ""
    # periscope and conning tower
    body += tube("M250 84L250 18L290 18", "#8d93a4", 14)
    body += rect(284, 10, 22, 18, 6, "#5d6170")
    body += poly([(196, 96), (214, 50), (320, 50), (336, 96)], 18, "url(#b)")
    body += rect(206, 42, 124, 16, 8, shade(yel, -0.25))
    # hull with a hole for the front porthole
    hull = "M30 160Q30 92 160 88L380 88Q500 92 500 160Q500 226 380 230L160 230Q30 226 30 160Z"
    hole = "M336 150a44 44 0 1 0 88 0a44 44 0 1 0 -88 0Z"
    body += path(hull + hole, "url(#b)", 'fill-rule="evenodd"')
    body += circle(380, 150, 52, "none", 'stroke="#e0862a" stroke-width="12"')
    # small portholes, a red stripe and the rear fins
    for x in (160, 250):
        body += circle(x, 150, 24, "#e0862a") + circle(x, 150, 16, "#3aa0c8")
        body += circle(x - 5, 144, 5, "#ffffff", 'fill-opacity="0.8"')
    body += path("M40 196Q260 214 494 190L488 206Q260 230 48 212Z", "#ef4a5b")
    body += poly([(46, 130), (8, 92), (26, 88), (82, 132)], 8, "#ef4a5b")
    body += poly([(46, 190), (8, 228), (26, 232), (82, 188)], 8, "#ef4a5b")
    body += rect(14, 148, 36, 24, 10, "#8d93a4")
    body += gloss(220, 104, 130, 8, 0.5, 0)
    body += gloss(400, 102, 40, 5, 0.5, 10)
    write("submarine_body", svg(520, 260, body, defs))

    defs = rgrad("g", "#f2fbff", "#7fcbe8", 0.3, 0.25, 0.9, 0.2, 0.45)
    body = circle(48, 48, 46, "url(#g)") + gloss(34, 28, 16, 8, 0.7, -35)
    write("submarine_glass", svg(96, 96, body, defs))

    # propeller seen edge-on (the clip squeezes it)
    body = rect(4, 0, 20, 90, 10, "#8d93a4") + circle(14, 45, 9, "#5d6170")
    write("submarine_propeller", svg(28, 90, body))


# --- Effects ---------------------------------------------------------------------------------------

def effects():
    # speed streak: lines that fade out to the left; its pivot is its right edge (the vehicle)
    defs = ('<linearGradient id="l" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
            '<stop offset="0.55" stop-color="#ffffff" stop-opacity="0.75"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="0.95"/></linearGradient>\n')
    body = ""
    for y, x0, h in ((18, 70, 14), (52, 10, 18), (88, 40, 16), (122, 96, 12)):
        body += rect(x0, y, 300 - x0, h, h / 2, "url(#l)")
    write("speed_streak", svg(300, 140, body, defs), pivot=(1, 0.5))

    defs = ('<linearGradient id="l" x1="0" y1="0" x2="1" y2="0">'
            '<stop offset="0" stop-color="#ffffff" stop-opacity="0"/>'
            '<stop offset="1" stop-color="#ffffff" stop-opacity="1"/></linearGradient>\n')
    write("speed_dash", svg(80, 12, rect(0, 0, 80, 12, 6, "url(#l)"), defs))

    defs = rgrad("p", "#ffffff", "#e4ecf5", 0.38, 0.35, 0.7)
    body = circle(30, 38, 20, "url(#p)") + circle(44, 28, 18, "url(#p)")
    body += circle(22, 26, 14, "url(#p)") + circle(40, 44, 14, "url(#p)")
    write("puff", svg(64, 64, body, defs))

    defs = rgrad("b", "#ffffff", "#9fe0f5", 0.5, 0.5, 0.5, 0.15, 0.55)
    body = circle(20, 20, 18, "url(#b)") + circle(20, 20, 18, "none",
                                                 'stroke="#ffffff" stroke-width="3" '
                                                 'stroke-opacity="0.8"')
    body += ellipse(13, 12, 5, 3.5, "#ffffff", 'fill-opacity="0.9" transform="rotate(-35 13 12)"')
    write("bubble", svg(40, 40, body, defs))

    body = circle(22, 26, 16, "#ffffff", 'fill-opacity="0.9"')
    body += circle(36, 20, 12, "#ffffff", 'fill-opacity="0.9"')
    body += circle(40, 32, 10, "#e8f7ff")
    write("foam", svg(56, 48, body))


def main():
    wheel("wheel", 54, "#ffd04a", "#ef4a5b")
    wheel("tractor_wheel_big", 88, "#ffd04a", "#3f9a48")
    wheel("tractor_wheel_small", 56, "#ffd04a", "#3f9a48")
    shadow()
    driver_parts()
    steering_wheel()
    jeeps()
    dino_friend()
    tractor()
    helicopter()
    plane()
    ship()
    submarine()
    effects()


if __name__ == "__main__":
    main()
