#!/usr/bin/env python3
"""Draws the ten world landscapes and writes their scenes.

    python3 tools/art/landscapes.py [--out ASSET_DIR] [WORLD ...]

Writes sprites/landscape/<world>/*.svg (skies, strips that tile seamlessly, props) and
scenes/<World>.json (level manager, markers, parallax layers) under ASSET_DIR (default: the
repository's assets/). The layouts below are the authored values; the art is drawn by
landscape_kit.py. Props not drawn here are Fluent Emoji pictures from sprites/emoji/.
"""

import argparse
import math
import os

import atlas_copies
from landscape_kit import (Defs, add, area_path, band_path, blob, bump_profile, combine, doc,
                           flower, haze, leaf_path, line_path, mix, pebble, place, profile_points,
                           puffs_path, rng_for, rounded_rect, sine_profile, smooth_closed, tuft,
                           wrapped)
from landscape_props import (aurora_sky, barn, big_leaves, bubble, canopy_strip, cloud_bank,
                             crop_rows, flying_pterosaur, house, iceberg, light_rays, lighthouse,
                             nest_mound, picket_fence, polar_bear, rail_fence, round_rock,
                             sand_island, seaweed, silo, snowbank, vines_strip, wave_strip)
from landscape_scene import SPAN, Landscape
from svgkit import fmt, shade

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EMOJI = "sprites/emoji/"
# Every world shows the same sun (tools/art/sun.py), at the same size.
SUN = "sprites/landscape/sun"
SUN_SCALE = 0.95


# --- Shared pictures ---------------------------------------------------------------------------


def sky(stops):
    """The static sky: 1 x 15.36 units, stretched sideways by the scene."""
    d = Defs()
    fill = d.vertical(stops)
    return doc(100, 1536, d, f'<rect width="100" height="1536" fill="{fill}"/>\n')


def cloud(seed, w, h, top="#ffffff", bottom="#dbe9f7", opacity=1.0):
    """A soft cloud: round puffs on a flat-ish base, one gradient over the whole cloud."""
    rng = rng_for(f"cloud{seed}")
    d = Defs()
    fill = d.vertical([(0, top), (0.55, top), (1, bottom)], 0, h)
    n = max(3, int(w / (h * 0.55)))
    circles = []
    base = h * 0.78
    for i in range(n):
        t = (i + 0.5) / n
        r = h * (0.28 + 0.24 * math.sin(math.pi * t)) * rng.uniform(0.85, 1.1)
        cx = w * (0.1 + 0.8 * t) + rng.uniform(-h * 0.05, h * 0.05)
        circles.append((cx, base - r * 0.55, r))
    body = [f'<g opacity="{fmt(opacity)}">',
            f'<path d="{puffs_path(circles)}" fill="{fill}"/>',
            rounded_rect(w * 0.08, base - h * 0.3, w * 0.84, h * 0.3, h * 0.15, fill)]
    # The top-left light.
    c = max(circles, key=lambda c: c[2])
    body.append(f'<ellipse cx="{fmt(c[0] - c[2] * 0.3)}" cy="{fmt(c[1] - c[2] * 0.45)}" '
                f'rx="{fmt(c[2] * 0.45)}" ry="{fmt(c[2] * 0.25)}" fill="#ffffff" '
                f'fill-opacity="0.55"/>')
    body.append("</g>\n")
    return doc(w, h, d, "\n".join(body))


def hills_strip(width, height, profile, stops, *, ridge=None, extras="", defs=None):
    """The area under a periodic profile, filled top to bottom with `stops`; `ridge` lightens the
    crest (the top-left light)."""
    d = defs or Defs()
    fill = d.vertical(stops, 0, height)
    body = [f'<path d="{area_path(profile, width, height)}" fill="{fill}"/>']
    if ridge:
        lower = lambda x: profile(x) + ridge[1]
        body.append(f'<path d="{band_path(profile, lower, width)}" fill="{ridge[0]}" '
                    f'fill-opacity="0.45"/>')
    body.append(extras)
    return doc(width, height, d, "\n".join(body) + "\n")


def peaks_strip(width, height, peaks, base, colours, *, snow=None, sky_col=None, hazed=0.0,
                defs=None, extras=""):
    """Mountains: rounded peaks (c, h, w) on a base line, each with a lit left face and an
    optional snow cap (colour, depth)."""
    d = defs or Defs()
    col_top, col_bottom, col_light = colours
    if sky_col:
        col_top, col_bottom, col_light = (haze(c, sky_col, hazed) for c in colours)
    f = bump_profile(width, base, peaks, sharp=1.35)
    fill = d.vertical([(0, col_top), (1, col_bottom)], base - max(p[1] for p in peaks), height)
    outline = area_path(f, width, height, step=6)
    clip = d.clip(outline)
    body = [f'<path d="{outline}" fill="{fill}"/>', f'<g clip-path="{clip}">']
    for c, h, w in peaks:
        for cx in wrapped(c, w * 2, width):
            top = base - h
            # The lit face: from the summit down the left slope.
            body.append(f'<path d="M{fmt(cx)} {fmt(top - 10)}L{fmt(cx - w * 2.2)} {fmt(height)}'
                        f'L{fmt(cx + w * 0.1)} {fmt(height)}Z" fill="{col_light}" '
                        f'fill-opacity="0.35"/>')
            if snow:
                sc, depth = snow
                cap = depth * h / max(p[1] for p in peaks)
                pts = [(cx - w * 2, top - 20), (cx + w * 2, top - 20)]
                # A wavy lower edge under the summit.
                zig = []
                for i in range(9):
                    t = i / 8
                    zx = cx + w * 2 - t * w * 4
                    zy = top + cap * (1.0 if i % 2 == 0 else 0.7) * (1 - abs(t - 0.5) * 0.6)
                    zig.append((zx, zy))
                path = (f"M{fmt(pts[0][0])} {fmt(pts[0][1])}L{fmt(pts[1][0])} {fmt(pts[1][1])}" +
                        "".join(f"L{fmt(x)} {fmt(y)}" for x, y in zig) + "Z")
                body.append(f'<path d="{path}" fill="{sc}" stroke="{sc}" stroke-width="14" '
                            f'stroke-linejoin="round"/>')
    body.append("</g>")
    body.append(extras)
    return doc(width, height, d, "\n".join(body) + "\n")


def ground_strip(width, height, surface, stops, *, edge=None, decor="", defs=None, wave=None):
    """The strip the vehicle drives on: a gently waving surface `surface` px from the top, filled
    with `stops`, a lighter edge band, then decorations."""
    d = defs or Defs()
    terms = wave or [(3, 6, 0.4), (7, 3, 1.3)]
    f = sine_profile(width, surface, terms)
    fill = d.vertical(stops, surface - 10, height)
    body = [f'<path d="{area_path(f, width, height)}" fill="{fill}"/>']
    if edge:
        lower = lambda x: f(x) + edge[1]
        body.append(f'<path d="{band_path(f, lower, width)}" fill="{edge[0]}"/>')
    body.append(decor)
    return doc(width, height, d, "\n".join(body) + "\n"), f


# --- Props ---------------------------------------------------------------------------------------


def acacia(w=420, h=360):
    """A flat-topped savanna tree."""
    d = Defs()
    bark = d.vertical([(0, "#8a5a34"), (1, "#5e3a1e")])
    crown = d.vertical([(0, "#9cc24a"), (0.6, "#6f9a2e"), (1, "#557a22")])
    rng = rng_for("acacia")
    trunk = (f'<path d="M{fmt(w*0.47)} {h}Q{fmt(w*0.5)} {fmt(h*0.6)} {fmt(w*0.36)} {fmt(h*0.3)}'
             f'L{fmt(w*0.42)} {fmt(h*0.28)}Q{fmt(w*0.53)} {fmt(h*0.5)} {fmt(w*0.56)} {fmt(h*0.36)}'
             f'Q{fmt(w*0.62)} {fmt(h*0.3)} {fmt(w*0.7)} {fmt(h*0.27)}L{fmt(w*0.72)} {fmt(h*0.31)}'
             f'Q{fmt(w*0.6)} {fmt(h*0.42)} {fmt(w*0.57)} {fmt(h*0.62)}Q{fmt(w*0.55)} {fmt(h*0.85)} '
             f'{fmt(w*0.57)} {h}Z" fill="{bark}"/>')
    circles = []
    for i in range(9):
        t = i / 8
        circles.append((w * (0.1 + 0.8 * t), h * 0.2 + rng.uniform(-8, 8),
                        h * (0.1 + 0.05 * math.sin(math.pi * t)) * rng.uniform(0.9, 1.15)))
    top = (f'<path d="{puffs_path(circles)}" fill="{crown}"/>'
           + rounded_rect(w * 0.06, h * 0.16, w * 0.88, h * 0.12, h * 0.06, crown)
           + f'<ellipse cx="{fmt(w*0.35)}" cy="{fmt(h*0.12)}" rx="{fmt(w*0.2)}" ry="{fmt(h*0.04)}" '
             f'fill="#c6e27a" fill-opacity="0.6"/>')
    return doc(w, h, d, trunk + "\n" + top + "\n")


def bush(w, h, stops, seed, light="#ffffff"):
    d = Defs()
    fill = d.vertical(stops, 0, h)
    rng = rng_for(f"bush{seed}")
    circles = []
    n = max(3, int(w / h * 2.2))
    for i in range(n):
        t = (i + 0.5) / n
        r = h * (0.3 + 0.25 * math.sin(math.pi * t)) * rng.uniform(0.85, 1.1)
        circles.append((w * (0.12 + 0.76 * t), h - r * 0.95, r))
    body = (f'<path d="{puffs_path(circles)}" fill="{fill}"/>'
            + rounded_rect(w * 0.08, h * 0.6, w * 0.84, h * 0.4, h * 0.2, fill))
    c = max(circles, key=lambda c: c[2])
    body += (f'<ellipse cx="{fmt(c[0] - c[2]*0.3)}" cy="{fmt(c[1] - c[2]*0.4)}" rx="{fmt(c[2]*0.4)}" '
             f'ry="{fmt(c[2]*0.22)}" fill="{light}" fill-opacity="0.3"/>')
    return doc(w, h, d, body + "\n")


def tree_round(w, h, crown_stops, bark=("#8a5a34", "#5e3a1e"), seed=0):
    """A leafy tree: a trunk and a cloud-like crown."""
    d = Defs()
    trunk_fill = d.vertical([(0, bark[0]), (1, bark[1])])
    crown = d.vertical(crown_stops, 0, h * 0.75)
    rng = rng_for(f"tree{seed}")
    tw = w * 0.14
    trunk = (f'<path d="M{fmt(w/2 - tw/2)} {h}Q{fmt(w/2 - tw*0.3)} {fmt(h*0.6)} {fmt(w/2 - tw*0.25)} '
             f'{fmt(h*0.45)}L{fmt(w/2 + tw*0.25)} {fmt(h*0.45)}Q{fmt(w/2 + tw*0.3)} {fmt(h*0.6)} '
             f'{fmt(w/2 + tw/2)} {h}Z" fill="{trunk_fill}"/>')
    circles = [(w / 2, h * 0.3, w * 0.3)]
    for i in range(7):
        a = math.pi * (0.9 + 1.2 * i / 6)
        circles.append((w / 2 + math.cos(a) * w * 0.24, h * 0.36 + math.sin(a) * h * 0.2,
                        w * rng.uniform(0.17, 0.23)))
    circles.append((w / 2, h * 0.5, w * 0.25))
    body = trunk + f'<path d="{puffs_path(circles)}" fill="{crown}"/>'
    body += (f'<ellipse cx="{fmt(w*0.38)}" cy="{fmt(h*0.16)}" rx="{fmt(w*0.14)}" ry="{fmt(h*0.06)}" '
             f'fill="#ffffff" fill-opacity="0.3"/>')
    return doc(w, h, d, body + "\n")


def fir(w, h, stops, snow=None):
    """A fir tree of three rounded tiers, optionally snow-topped."""
    d = Defs()
    fill = d.vertical(stops, 0, h)
    trunk = rounded_rect(w * 0.44, h * 0.82, w * 0.12, h * 0.18, 6, "#6b4526")
    tiers = []
    for i, (top, bot, half) in enumerate([(0.0, 0.42, 0.3), (0.22, 0.65, 0.4), (0.42, 0.88, 0.5)]):
        pts = [(w / 2, h * top), (w / 2 + w * half, h * bot), (w / 2 - w * half, h * bot)]
        from svgkit import rounded_polygon
        tiers.append(f'<path d="{rounded_polygon(pts, 22)}" fill="{fill}"/>')
        if snow:
            sp = [(w / 2, h * top), (w / 2 + w * half * 0.45, h * (top + (bot - top) * 0.45)),
                  (w / 2, h * (top + (bot - top) * 0.38)),
                  (w / 2 - w * half * 0.45, h * (top + (bot - top) * 0.45))]
            tiers.append(f'<path d="{rounded_polygon(sp, 10)}" fill="{snow}"/>')
    return doc(w, h, d, trunk + "".join(tiers) + "\n")


def fern(w, h, stops, seed=0):
    """A fan of arching fronds (cycad / fern)."""
    d = Defs()
    fill = d.vertical(stops, 0, h)
    rng = rng_for(f"fern{seed}")
    parts = []
    n = 7
    for i in range(n):
        ang = -90 + (i - (n - 1) / 2) * 24 + rng.uniform(-5, 5)
        length = h * (0.95 - abs(i - (n - 1) / 2) * 0.12)
        parts.append(leaf_path(w / 2, h, length, w * 0.07, ang))
    return doc(w, h, d, f'<path d="{"".join(parts)}" fill="{fill}"/>\n')


def palm(w, h, leaf_stops, seed=0):
    """A tall palm with a curved trunk and drooping leaves."""
    d = Defs()
    bark = d.vertical([(0, "#a9773f"), (1, "#6e4a26")])
    leaves = d.vertical(leaf_stops, 0, h * 0.4)
    rng = rng_for(f"palm{seed}")
    tx = w * 0.5
    top = (tx + w * 0.08, h * 0.22)
    trunk = (f'<path d="M{fmt(tx - 16)} {h}Q{fmt(tx - 20)} {fmt(h*0.55)} {fmt(top[0] - 10)} {fmt(top[1])}'
             f'L{fmt(top[0] + 10)} {fmt(top[1])}Q{fmt(tx + 4)} {fmt(h*0.55)} {fmt(tx + 16)} {h}Z" '
             f'fill="{bark}"/>')
    rings = "".join(f'<path d="M{fmt(tx - 17 + (top[0]-tx) * t)} {fmt(h - (h - top[1]) * t)}'
                    f'h{fmt(30 - 6*t)}" stroke="#5a3a1c" stroke-opacity="0.35" stroke-width="5" '
                    f'stroke-linecap="round"/>' for t in [i / 9 for i in range(1, 9)])
    fronds = []
    for i in range(7):
        ang = -170 + i * 27 + rng.uniform(-6, 6)
        fronds.append(leaf_path(top[0], top[1], w * 0.5, w * 0.085, ang + (25 if -100 < ang < -80 else 0)))
    body = trunk + rings + f'<path d="{"".join(fronds)}" fill="{leaves}"/>'
    body += f'<circle cx="{fmt(top[0])}" cy="{fmt(top[1] + 10)}" r="16" fill="#7a4e22"/>'
    return doc(w, h, d, body + "\n")


# --- Worlds ------------------------------------------------------------------------------------


def climb(m, v):
    """A flyer's rise per frame. A recycled flyer enters just below the screen at the right and is
    carried 40-odd units left at m x the ride's speed before it is recycled again: it must climb
    about 16 units meanwhile to be seen crossing the sky, even when it enters at the screen's edge.
    `v` varies it around 0.0045 (1); keep v >= 0.004."""
    return round(m * 0.037 * v / 0.0045, 4)



def world_classic():
    L = Landscape("Classic", "classic", "music_classic", classic=True)
    sky_top, sky_low = "#7fcbf7", "#e4f5ff"
    art = {
        "sky": sky([(0, sky_top), (0.55, "#b7e3fc"), (1, sky_low)]),
        "cloud_small": cloud(1, 260, 120, bottom="#e2eefa", opacity=0.9),
        "cloud_wide": cloud(2, 420, 170, bottom="#dbe9f7"),
        "cloud_big": cloud(3, 520, 220, bottom="#d5e5f5"),
    }
    hill = bump_profile(1600, 250, [(200, 90, 260), (760, 130, 300), (1250, 80, 240)])
    art["hills"] = hills_strip(1600, 340, hill, [(0, "#b9e5a4"), (1, "#8fcf7a")],
                               ridge=("#e3f7cf", 14))
    deco = place([(x, 30, lambda xx, y=y, c=c: flower(xx, y, 9, c, "#ffd84a"))
                  for x, y, c in [(80, 70, "#ffffff"), (260, 95, "#ffb3c7"), (430, 64, "#ffffff"),
                                  (610, 100, "#c9b8ff"), (790, 76, "#ffffff"), (930, 105, "#ffb3c7")]],
                 1000)
    deco += place([(x, 40, lambda xx: tuft(xx, 52, 34, 40, "#5fbf45")) for x in (150, 520, 860)],
                  1000)
    art["grass"], _ = ground_strip(1000, 160, 48, [(0, "#8ad66a"), (1, "#5cb548")],
                                   edge=("#b5ea8f", 10), decor=deco)
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.2, 5.0), scale=SUN_SCALE, order=1)
    L.repositionable("CloudsFar", 0.06, [
        dict(name="Cloud", sprite="cloud_small", x=x, y=y, scale=s, order=2)
        for x, y, s in [(-19, 4.6, 0.8), (-11, 2.2, 0.7), (-3, 5.6, 0.75), (5, 3.0, 0.8),
                        (12, 5.2, 0.7), (19, 2.6, 0.8)]], layer="Background")
    L.repositionable("CloudsNear", 0.15, [
        dict(name="Cloud", sprite=s, x=x, y=y, order=3)
        for x, y, s in [(-17, 1.2, "cloud_big"), (-8, 4.0, "cloud_wide"), (1, 0.2, "cloud_big"),
                        (9, 3.6, "cloud_wide"), (17, -0.6, "cloud_wide")]], layer="Background")
    L.scrolling("Hills", "hills", (1600, 340), -7.9, 0.3, layer="Background", order=4)
    L.scrolling("Grass", "grass", (1000, 160), -7.9, 1.0, order=10)
    return L, art


def world_safari():
    L = Landscape("Safari", "safari", "music_safari")
    sky_col = "#ffe2a6"
    art = {"sky": sky([(0, "#8fd0f2"), (0.45, "#cfe9e6"), (0.75, "#ffe6b0"), (1, "#ffd591")])}
    art["mesas"] = peaks_strip(
        1600, 420, [(180, 150, 120), (600, 220, 160), (1080, 170, 130), (1400, 120, 90)], 380,
        ("#c9946a", "#b9845e", "#f3c99c"), sky_col=sky_col, hazed=0.45)
    hill = add(sine_profile(1200, 150, [(1, 28, 0.3), (2, 18, 1.2), (5, 6, 0.5)]),
               bump_profile(1200, 150, [(300, 40, 180), (850, 30, 150)]), 150)
    art["savanna"] = hills_strip(1200, 330, hill, [(0, "#f1cf6a"), (1, "#d9a844")],
                                 ridge=("#fbe7a2", 12))
    art["acacia"] = acacia()
    art["acacia_small"] = acacia(300, 250)
    art["bush"] = bush(240, 120, [(0, "#b9c95a"), (1, "#8c9d3a")], 1)
    grass_col = "#c98f2a"
    deco = place([(x, 40, lambda xx, h=h: tuft(xx, 58, h, 44, grass_col, 6))
                  for x, h in [(60, 40), (210, 30), (380, 46), (540, 34), (700, 42), (880, 30)]],
                 1000)
    deco += place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.6, "#b07a3c", "#e9b877"))
                   for x, y, r in [(140, 190, 16), (460, 240, 12), (760, 205, 18), (940, 265, 10)]],
                  1000)
    art["ground"], _ = ground_strip(1000, 340, 56, [(0, "#f0c35a"), (0.3, "#e0a748"),
                                                    (1, "#c07d34")],
                                    edge=("#f9dc86", 12), decor=deco)
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.0, 4.4), scale=SUN_SCALE, order=1)
    L.scrolling("Mesas", "mesas", (1600, 420), -4.3, 0.1, layer="Background", order=2)
    L.repositionable("Animals", 0.25, [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, order=3, flip=f)
        for n, x, y, s, f in [("giraffe", -16, -2.6, 0.9, True), ("elephant", -6, -3.2, 0.75, True),
                              ("zebra", 5, -3.3, 0.6, True), ("giraffe", 14, -2.7, 0.8, True)]],
        layer="Background")
    L.scrolling("Savanna", "savanna", (1200, 330), -5.8, 0.35, layer="Background", order=4)
    L.repositionable("Trees", 0.6, [
        dict(name="Acacia", sprite=s, x=x, y=y, order=0)
        for x, y, s in [(-18, -2.7, "acacia"), (-9.5, -3.3, "acacia_small"), (-2, -2.8, "acacia"),
                        (8, -3.2, "acacia_small"), (15, -2.6, "acacia")]] + [
        dict(name="Bush", sprite="bush", x=x, y=-4.1, order=1) for x in (-13, 3, 11.5, 20)])
    L.scrolling("Ground", "ground", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Birds", 0.5, [
        dict(name="Bird", sprite=EMOJI + "eagle", x=x, y=y, scale=0.45, ySpeed=climb(0.5, v), order=5,
             layer="Background", flip=True)
        for x, y, v in [(-6, 2.5, 0.006), (9, 4.5, 0.005), (18, -3, 0.007)]])
    return L, art


def on_ground(surface_y, h_px, sink=0.15):
    """The centre y of a picture h_px tall standing on a surface at world y (sunk a little in)."""
    return surface_y + h_px / 200 - sink


def clouds_layer(L, name, m, sprites, spots, *, order, layer="Background", scale=1.0):
    L.repositionable(name, m, [
        dict(name="Cloud", sprite=sprites[i % len(sprites)], x=x, y=y, scale=scale * s, order=order)
        for i, (x, y, s) in enumerate(spots)], layer=layer)


def world_jungle():
    L = Landscape("Jungle", "jungle", "music_jungle")
    sky_col = "#cfeec0"
    art = {"sky": sky([(0, "#58c0b8"), (0.45, "#a9e3c0"), (0.8, "#e4f5c4"), (1, "#f4f1b8")])}
    far = add(sine_profile(1600, 210, [(1, 40, 0.2), (2, 30, 1.1), (5, 10, 0.4)]),
              bump_profile(1600, 210, [(260, 90, 160), (900, 120, 200), (1350, 70, 140)]), 210)
    art["hills"] = hills_strip(1600, 460, far, [(0, haze("#3f8f6a", sky_col, 0.45)),
                                                (1, haze("#2f7456", sky_col, 0.35))],
                               ridge=(haze("#8fd0a0", sky_col, 0.3), 12))
    art["canopy_far"] = canopy_strip(1400, 520, 60, [(0, "#3f9a4e"), (1, "#276a3a")], 1,
                                     trunk="#3a5a34", bumps=8, light="#bdf0a0")
    art["canopy_near"] = canopy_strip(1200, 440, 50, [(0, "#2f8a3e"), (1, "#1a5a2c")], 2,
                                      trunk="#3b2a1c", bumps=6, light="#a8ee88")
    art["palm"] = palm(320, 560, [(0, "#6fcf4a"), (1, "#2f8a2e")], 1)
    art["tree"] = tree_round(420, 520, [(0, "#5cc24a"), (0.6, "#2f9a3a"), (1, "#1f6e2c")],
                             bark=("#6b4a30", "#3e2a1a"), seed=5)
    art["leaves"] = big_leaves(360, 300, [(0, "#6fd04e"), (1, "#2c8a34")], 1)
    art["leaves_dark"] = big_leaves(300, 240, [(0, "#4fb546"), (1, "#1e6e2c")], 2)
    art["fern"] = fern(300, 260, [(0, "#8be05a"), (1, "#3a9a38")], 3)
    # The roof sits behind the progress bar and the exit X (the top 1.6 units of the screen): its
    # lianas are few, thin and end above the bar's lower edge, so the letters and the X stay clear.
    art["vines"] = vines_strip(1200, 400, [(0, "#2e7d32"), (1, "#4caf50")], 1, reach=(0.28, 0.44),
                               count=6, stem=6, leaf_size=(26, 8))
    deco = place([(x, 40, lambda xx, h=h: tuft(xx, 60, h, 46, "#2f8f34", 6))
                  for x, h in [(70, 46), (240, 36), (420, 50), (600, 38), (780, 48), (930, 34)]], 1000)
    deco += place([(x, 24, lambda xx, y=y, c=c: flower(xx, y, 10, c, "#ffe066"))
                   for x, y, c in [(150, 130, "#ff6f91"), (520, 190, "#ff9f43"), (840, 150, "#ff6f91")]],
                  1000)
    deco += place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.6, "#5b4630", "#9a7a52"))
                   for x, y, r in [(330, 250, 16), (690, 280, 12), (960, 230, 14)]], 1000)
    art["ground"], _ = ground_strip(1000, 340, 56, [(0, "#5cb848"), (0.25, "#3f8f3a"),
                                                    (0.3, "#6b4f32"), (1, "#4a3522")],
                                    edge=("#8fdc6a", 14), decor=deco)
    surface = -7.9 + 3.4 - 0.56
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.scrolling("Hills", "hills", (1600, 460), -1.9, 0.06, layer="Background", order=1)
    L.scrolling("CanopyFar", "canopy_far", (1400, 520), -4.2, 0.2, layer="Background", order=2)
    # The monkey and the butterflies are the world's own copies of emoji the lobby and the
    # balloons show (assets/atlas.json "copies"), so they are drawn from its page.
    L.repositionable("Animals", 0.35, [
        dict(name=n, sprite=n, x=x, y=y, scale=s, order=3, flip=f, layer="Background")
        for n, x, y, s, f in [("monkey", 9, 0.2, 0.5, False)]])
    L.scrolling("CanopyNear", "canopy_near", (1200, 440), -5.0, 0.45, layer="Background", order=4)
    L.repositionable("Trees", 0.7, [
        dict(name="Palm", sprite="palm", x=x, y=on_ground(surface, 560, 0.1), order=0)
        for x in (-17, -2.5, 12)] + [
        dict(name="Tree", sprite="tree", x=x, y=on_ground(surface, 520, 0.1), order=0)
        for x in (-9.5, 5, 19.5)] + [
        dict(name="Parrot", sprite=EMOJI + "parrot", x=-9.2, y=on_ground(surface, 520) + 1.3,
             scale=0.42, order=1),
        dict(name="Sloth", sprite=EMOJI + "sloth", x=5.6, y=on_ground(surface, 520) + 0.6,
             scale=0.45, order=1),
        dict(name="Snake", sprite=EMOJI + "snake", x=19.2, y=on_ground(surface, 520) - 0.4,
             scale=0.4, order=1)] + [
        dict(name="Leaves", sprite=s, x=x, y=on_ground(surface, h, 0.25), order=2)
        for x, s, h in [(-13, "leaves", 300), (-5.8, "fern", 260), (1.5, "leaves_dark", 240),
                        (8.5, "leaves", 300), (15.5, "fern", 260), (21, "leaves_dark", 240)]] + [
        dict(name="Hibiscus", sprite=EMOJI + "hibiscus", x=x, y=surface + 0.5, scale=0.32, order=3)
        for x in (-11.5, 3.2, 17.5)] + [
        dict(name="Frog", sprite=EMOJI + "frog", x=-0.2, y=surface + 0.35, scale=0.38, order=3),
        # The ground animals walk the forest floor in front of the leaves, so they show whole
        # (behind the canopy only their legs showed).
        dict(name="Tiger", sprite=EMOJI + "tiger", x=-6.6, y=surface + 0.55, scale=0.55, order=3,
             flip=True),
        dict(name="Gorilla", sprite=EMOJI + "gorilla", x=-15.2, y=surface + 0.7, scale=0.6,
             order=3, flip=True),
        dict(name="Crocodile", sprite=EMOJI + "crocodile", x=10.4, y=surface + 0.3, scale=0.6,
             order=3, flip=True)])
    L.scrolling("Vines", "vines", (1200, 400), 7.68 + 0.3 - 4.0, 0.85, order=5)
    L.scrolling("Ground", "ground", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Flyers", 0.5, [
        dict(name=n, sprite=n if n == "butterfly" else EMOJI + n, x=x, y=y, scale=s,
             ySpeed=climb(0.5, v), order=4, layer="Background", flip=f)
        for n, x, y, s, v, f in [("parrot", -7, 1.5, 0.4, 0.006, True),
                                 ("butterfly", 3, -1.0, 0.3, 0.004, False),
                                 ("parrot", 14, 3.0, 0.35, 0.007, True),
                                 ("butterfly", 20, -3.5, 0.28, 0.005, False)]])
    return L, art


def world_dino():
    L = Landscape("Dino", "dino", "music_dino")
    sky_col = "#ffd9a8"
    art = {"sky": sky([(0, "#ff9e6b"), (0.4, "#ffc38a"), (0.75, "#ffe2ad"), (1, "#fff1c9")])}
    art["mountains"] = peaks_strip(
        1600, 520, [(160, 260, 130), (560, 360, 170), (980, 230, 120), (1330, 300, 150)], 480,
        ("#8a5a7a", "#6e4a68", "#d9a0b4"), sky_col=sky_col, hazed=0.5)
    hill = add(sine_profile(1200, 160, [(1, 30, 0.5), (3, 14, 1.7)]),
               bump_profile(1200, 160, [(250, 60, 160), (800, 45, 130)]), 160)
    art["hills"] = hills_strip(1200, 360, hill, [(0, "#e79a4a"), (1, "#c46e2e")],
                               ridge=("#ffd08a", 12))
    art["smoke"] = cloud(11, 360, 170, top="#f2e6e0", bottom="#b8a2a0", opacity=0.85)
    art["smoke_small"] = cloud(12, 220, 110, top="#efe2dc", bottom="#b39c9a", opacity=0.8)
    art["cycad"] = fern(340, 300, [(0, "#a4d65a"), (1, "#4f8f2e")], 7)
    art["fern"] = fern(260, 220, [(0, "#8fcf52"), (1, "#3f7f2a")], 8)
    art["palm"] = palm(300, 520, [(0, "#9ad45a"), (1, "#4a8a2c")], 3)
    art["rock"] = round_rock(260, 180, [(0, "#b08a70"), (1, "#7a5a48")], 1)
    art["rock_small"] = round_rock(160, 110, [(0, "#a88068"), (1, "#6e4e3e")], 2)
    art["mound"] = nest_mound(300, 90, [(0, "#c99a6a"), (1, "#8f6440")], 1)
    deco = place([(x, 40, lambda xx, h=h: tuft(xx, 58, h, 40, "#7aa03a", 5))
                  for x, h in [(90, 34), (330, 40), (560, 30), (800, 38)]], 1000)
    deco += place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.6, "#6e4a36", "#c08a62"))
                   for x, y, r in [(200, 170, 20), (470, 240, 14), (700, 190, 22), (900, 270, 12),
                                   (60, 280, 10)]], 1000)
    art["ground"], _ = ground_strip(1000, 340, 56, [(0, "#d9874a"), (0.3, "#b8653a"),
                                                    (1, "#7e3f26")],
                                    edge=("#f0b070", 12), decor=deco)
    surface = -7.9 + 3.4 - 0.56
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.5, 5.0), scale=SUN_SCALE, order=1)
    art["ptero"] = flying_pterosaur()
    art["ptero_green"] = flying_pterosaur(body="#8fd06a", wing="#4faa6a")
    art["haze"] = cloud(13, 420, 150, top="#fff3e6", bottom="#f6c9a8", opacity=0.8)
    clouds_layer(L, "Haze", 0.04, ["haze", "smoke_small"],
                 [(-18, 5.2, 1), (-8, 3.4, 0.9), (3, 6.0, 1), (12, 3.0, 0.9), (20, 5.4, 0.8)], order=1)
    L.scrolling("Mountains", "mountains", (1600, 520), -3.4, 0.07, layer="Background", order=2)
    L.repositionable("Volcanoes", 0.1, [
        dict(name="Volcano", sprite=EMOJI + "volcano", x=-12, y=-0.3, scale=1.4, order=3),
        dict(name="Smoke", sprite="smoke", x=-12.3, y=2.2, order=4),
        dict(name="Smoke", sprite="smoke_small", x=-11.2, y=3.5, order=4),
        dict(name="Volcano", sprite=EMOJI + "volcano", x=10, y=-0.8, scale=1.0, order=3),
        dict(name="Smoke", sprite="smoke_small", x=10.2, y=1.0, order=4)], layer="Background")
    L.scrolling("Hills", "hills", (1200, 360), -5.2, 0.25, layer="Background", order=5)
    L.repositionable("Dinos", 0.4, [
        dict(name="Sauropod", sprite=EMOJI + "sauropod", x=-14, y=-2.6, scale=1.25, order=6,
             flip=True, layer="Background"),
        dict(name="TRex", sprite=EMOJI + "t-rex", x=0, y=-2.9, scale=0.9, order=6, flip=True,
             layer="Background"),
        dict(name="Sauropod", sprite=EMOJI + "sauropod", x=13, y=-3.0, scale=0.9, order=6,
             flip=True, layer="Background")])
    L.repositionable("Plants", 0.7, [
        dict(name="Palm", sprite="palm", x=x, y=on_ground(surface, 520, 0.1), order=0)
        for x in (-18, -4, 10.5)] + [
        dict(name="Cycad", sprite=s, x=x, y=on_ground(surface, h, 0.2), order=1)
        for x, s, h in [(-11, "cycad", 300), (-1, "fern", 220), (6.5, "cycad", 300),
                        (16, "fern", 220), (21, "cycad", 300)]] + [
        dict(name="Rock", sprite=s, x=x, y=on_ground(surface, h, 0.25), order=2)
        for x, s, h in [(-14.5, "rock", 180), (3.5, "rock_small", 110), (18.5, "rock_small", 110)]] + [
        dict(name="Nest", sprite="mound", x=-7.5, y=on_ground(surface, 90, 0.2), order=2),
        dict(name="Eggs", sprite=EMOJI + "nest-with-eggs", x=-7.5, y=surface + 0.75, scale=0.45,
             order=3),
        dict(name="Lizard", sprite=EMOJI + "lizard", x=13.5, y=surface + 0.55, scale=0.5,
             order=3, flip=True)])
    L.scrolling("Ground", "ground", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Pterosaurs", 0.45, [
        # in front of the plants: a pterosaur low over them still flies, it never lies among them
        dict(name="Pterosaur", sprite=s, x=x, y=y, scale=sc, ySpeed=climb(0.45, v), order=4)
        for s, x, y, sc, v in [("ptero", -6, 2.5, 0.8, 0.007), ("ptero_green", 8, 4.8, 0.65, 0.006),
                               ("ptero", 18, 1.0, 0.7, 0.008)]])
    return L, art


def world_yard():
    L = Landscape("Yard", "yard", "music_yard")
    art = {"sky": sky([(0, "#4fb0f0"), (0.55, "#9ed8f8"), (1, "#e2f5fc")])}
    art["cloud_a"] = cloud(21, 340, 150)
    art["cloud_b"] = cloud(22, 240, 110, opacity=0.9)
    art["trees_far"] = canopy_strip(1400, 360, 40, [(0, "#9ad88a"), (1, "#6ab866")], 3,
                                    trunk="#8a7a60", bumps=9, light="#e0f8c8")
    art["house_yellow"] = house(420, 400, "#ffd766", "#e25b45", 1)
    art["house_blue"] = house(380, 380, "#8fd0f5", "#3f6fc4", 2)
    art["house_pink"] = house(400, 420, "#ffb3c1", "#8a5ac8", 3)
    art["house_mint"] = house(360, 360, "#a8e6c2", "#f08a3c", 4)
    art["tree"] = tree_round(300, 400, [(0, "#8ee06a"), (0.6, "#52b848"), (1, "#3a9040")], seed=2)
    art["hedge"] = bush(320, 130, [(0, "#6cc85a"), (1, "#3f9a40")], 4)
    art["fence"] = picket_fence(1000, 150)
    back = sine_profile(1200, 40, [(1, 8, 0.3), (3, 5, 1.4)])
    art["lawns"] = hills_strip(1200, 260, back, [(0, "#a6e27e"), (1, "#7ccb62")],
                               ridge=("#d2f5a8", 10))
    deco = place([(x, 30, lambda xx, y=y, c=c: flower(xx, y, 11, c, "#ffd84a"))
                  for x, y, c in [(60, 110, "#ffffff"), (200, 160, "#ff8fab"), (330, 120, "#ffffff"),
                                  (470, 210, "#c9b8ff"), (600, 130, "#ffe066"), (740, 180, "#ffffff"),
                                  (880, 140, "#ff8fab"), (960, 240, "#ffffff")]], 1000)
    deco += place([(x, 40, lambda xx: tuft(xx, 58, 34, 40, "#4faf3e")) for x in (130, 410, 680, 900)],
                  1000)
    # Stepping stones across the lawn.
    deco += place([(x, 40, lambda xx, y=y: pebble(xx, y, 34, 14, "#b9b4aa", "#f2efe8"))
                   for x, y in [(250, 270), (520, 285), (790, 268)]], 1000)
    art["lawn"], _ = ground_strip(1000, 340, 56, [(0, "#86d563"), (1, "#4fae44")],
                                  edge=("#b8f090", 12), decor=deco, wave=[(2, 4, 0.3), (5, 2, 1.1)])
    surface = -7.9 + 3.4 - 0.56
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.4, 4.6), scale=SUN_SCALE, order=1)
    clouds_layer(L, "Clouds", 0.05, ["cloud_a", "cloud_b"],
                 [(-18, 4.5, 1), (-8, 5.8, 0.8), (2, 4.2, 1), (11, 5.6, 0.9), (19, 3.8, 0.8)],
                 order=2)
    L.scrolling("TreesFar", "trees_far", (1400, 360), -2.4, 0.12, layer="Background", order=2)
    # The lawns behind the fence, where the houses stand.
    L.scrolling("Lawns", "lawns", (1200, 260), -4.3, 0.3, layer="Background", order=3)
    L.repositionable("Houses", 0.3, [
        dict(name="House", sprite=s, x=x, y=-2.9 + h / 200 - 0.3, order=4)
        for x, s, h in [(-17, "house_yellow", 400), (-6.5, "house_blue", 380), (4, "house_pink", 420),
                        (14.5, "house_mint", 360)]] + [
        dict(name="Tree", sprite="tree", x=x, y=-2.9 + 2.0 - 0.35, order=5)
        for x in (-11.8, -1.2, 9.4, 19.8)], layer="Background")
    L.repositionable("Hedges", 0.3, [
        dict(name="Hedge", sprite="hedge", x=x, y=-3.05, order=6) for x in (-20, -9, 1.5, 12, 22)],
        layer="Background")
    L.scrolling("Fence", "fence", (1000, 150), surface + 0.15, 0.8, order=1)
    L.repositionable("Garden", 0.8, [
        dict(name=n, sprite=EMOJI + n, x=x, y=surface + 0.1 + s * 1.28 - 0.1, scale=s, order=2,
             flip=f)
        for n, x, s, f in [("sunflower", -15, 0.7, False), ("dog", -9, 0.55, True),
                           ("tulip", -3.5, 0.4, False), ("cat", 2.5, 0.45, True),
                           ("rabbit", 9, 0.45, True), ("sunflower", 13.5, 0.7, False),
                           ("tulip", 19, 0.4, False)]])
    L.scrolling("Lawn", "lawn", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Flyers", 0.5, [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, ySpeed=climb(0.5, v), order=7, layer="Background")
        for n, x, y, s, v in [("butterfly", -6, 0.5, 0.3, 0.004), ("honeybee", 5, 2.5, 0.25, 0.005),
                              ("kite", 12, 4.0, 0.55, 0.0045), ("butterfly", 19, -2.0, 0.28, 0.006)]])
    return L, art


def world_farm():
    L = Landscape("Farm", "farm", "music_farm")
    sky_col = "#d8effa"
    art = {"sky": sky([(0, "#6cc0f2"), (0.55, "#b6e2f8"), (0.9, "#eaf6ee"), (1, "#fff4d2")])}
    art["cloud_a"] = cloud(31, 380, 160)
    art["cloud_b"] = cloud(32, 260, 120, opacity=0.9)
    far = sine_profile(1600, 120, [(1, 34, 0.6), (2, 22, 1.9), (3, 10, 0.2)])
    art["fields_far"] = crop_rows(1600, 360, far, 6, [(0, haze("#b8d86a", sky_col, 0.35)),
                                                      (1, haze("#8fbf4a", sky_col, 0.25))],
                                  haze("#6f9f3a", sky_col, 0.3))
    mid = sine_profile(1200, 110, [(1, 30, 2.2), (2, 16, 0.7)])
    art["fields_wheat"] = crop_rows(1200, 330, mid, 5, [(0, "#f6d86a"), (1, "#e2b43e")], "#c8922a")
    art["barn"] = barn()
    art["silo"] = silo()
    art["tree"] = tree_round(320, 420, [(0, "#8ee06a"), (0.6, "#4fb048"), (1, "#37883c")], seed=7)
    art["hay"] = round_rock(200, 150, [(0, "#f7dc7a"), (1, "#d0a440")], 3)
    art["fence"] = rail_fence(1200, 170)
    deco = place([(x, 40, lambda xx, h=h: tuft(xx, 56, h, 40, "#4f9f3a", 5))
                  for x, h in [(80, 34), (300, 40), (520, 30), (760, 38), (940, 32)]], 1000)
    deco += place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.6, "#8a5a34", "#c8925a"))
                   for x, y, r in [(180, 220, 14), (450, 260, 18), (700, 230, 12), (900, 280, 16)]],
                  1000)
    # Wheel ruts along the dirt road.
    deco += (f'<path d="M0 150H1000M0 300H1000" stroke="#7a4e2a" stroke-opacity="0.25" '
             f'stroke-width="14" stroke-linecap="round"/>')
    art["road"], _ = ground_strip(1000, 340, 56, [(0, "#7cc85a"), (0.22, "#5aa844"),
                                                  (0.26, "#c4884c"), (1, "#9a6234")],
                                  edge=("#a8e680", 12), decor=deco)
    surface = -7.9 + 3.4 - 0.56
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.6, 5.1), scale=SUN_SCALE, order=1)
    clouds_layer(L, "Clouds", 0.05, ["cloud_a", "cloud_b"],
                 [(-19, 5.0, 1), (-9, 3.8, 0.9), (0, 5.6, 0.8), (9, 4.2, 1), (18, 5.4, 0.8)], order=2)
    L.scrolling("FieldsFar", "fields_far", (1600, 360), -3.0, 0.08, layer="Background", order=3)
    L.repositionable("Buildings", 0.22, [
        dict(name="Barn", sprite="barn", x=-10, y=-2.6 + 2.2 - 0.5, order=4),
        dict(name="Silo", sprite="silo", x=-7, y=-2.6 + 2.35 - 0.5, order=4),
        dict(name="Tree", sprite="tree", x=-14, y=-2.6 + 2.1 - 0.6, order=4),
        dict(name="Tree", sprite="tree", x=5, y=-2.6 + 2.1 - 0.6, order=4),
        dict(name="House", sprite=EMOJI + "house", x=12, y=-1.35, scale=0.9, order=4),
        dict(name="Tree", sprite="tree", x=19, y=-2.6 + 2.1 - 0.6, order=4)], layer="Background")
    L.scrolling("Wheat", "fields_wheat", (1200, 330), -5.0, 0.3, layer="Background", order=5)
    L.repositionable("Animals", 0.45, [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, order=6, flip=f, layer="Background")
        for n, x, y, s, f in [("cow", -16, -3.3, 0.75, True), ("sheep", -8, -3.5, 0.6, True),
                              ("horse", 0, -3.2, 0.75, True), ("pig", 8, -3.6, 0.55, True),
                              ("goat", 15, -3.45, 0.6, True), ("sheep", 20.5, -3.6, 0.5, True)]] + [
        dict(name="Hay", sprite="hay", x=x, y=-3.9, order=6, layer="Background")
        for x in (-12, 4, 18)])
    L.scrolling("Fence", "fence", (1200, 170), surface + 0.1, 0.8, order=1)
    L.repositionable("Yard", 0.8, [
        dict(name=n, sprite=EMOJI + n, x=x, y=surface + 0.1 + s * 1.28 - 0.1, scale=s, order=2,
             flip=f)
        for n, x, s, f in [("rooster", -13, 0.45, True), ("chicken", -11.8, 0.35, True),
                           ("sunflower", -4, 0.65, False), ("ear-of-corn", 3, 0.5, False),
                           ("duck", 9.5, 0.38, True), ("baby-chick", 10.5, 0.3, True),
                           ("sunflower", 17, 0.65, False)]])
    L.scrolling("Road", "road", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Birds", 0.5, [
        dict(name="Bird", sprite=EMOJI + n, x=x, y=y, scale=s, ySpeed=climb(0.5, v), order=7,
             layer="Background", flip=True)
        for n, x, y, s, v in [("bird", -5, 2.0, 0.35, 0.005), ("dove", 8, 4.2, 0.35, 0.004),
                              ("bird", 17, -1.0, 0.3, 0.006)]])
    return L, art


def world_arctic():
    L = Landscape("Arctic", "arctic", "music_arctic", airborne=True, vehicle=(-5.5, 0.6),
                  floor=(3.0, -4.8))
    sky_col = "#dff1fb"
    art = {"sky": aurora_sky([(0, "#3f7fc8"), (0.45, "#8fc6ee"), (0.8, "#d6eefa"), (1, "#f4fbff")],
                             [(200, 260, "#8ef5cf", 0.38), (330, 200, "#b4aaff", 0.22),
                              (470, 180, "#8ef5cf", 0.14)])}
    art["mountains"] = peaks_strip(
        1600, 500, [(200, 300, 150), (620, 230, 120), (980, 340, 170), (1380, 260, 130)], 460,
        ("#8fb7d8", "#6f9cc4", "#ffffff"), snow=("#ffffff", 110), sky_col=sky_col, hazed=0.35)
    art["sea_far"] = wave_strip(1600, 380, 40, [(0, "#4f9fd8"), (1, "#2f78b8")], waves=14, amp=8,
                                foam=False)
    art["berg_big"] = iceberg(520, 420, 1)
    art["berg"] = iceberg(380, 300, 2)
    art["berg_small"] = iceberg(260, 200, 3, water_line=0.78)
    art["floe"] = iceberg(360, 130, 4, water_line=0.6)
    art["fir"] = fir(220, 380, [(0, "#4f9a7a"), (1, "#2f6a58")], snow="#ffffff")
    art["polar_bear"] = polar_bear()
    art["snowbank"] = snowbank(520, 120, 1)
    art["snowbank_small"] = snowbank(300, 100, 2)
    deco = place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.55, "#b9dcf0", "#ffffff"))
                  for x, y, r in [(120, 160, 26), (420, 230, 18), (700, 180, 30), (900, 270, 16)]],
                 1000)
    art["snow"], _ = ground_strip(1000, 340, 60, [(0, "#ffffff"), (0.4, "#e6f4fc"),
                                                  (1, "#b8dcf2")],
                                  edge=("#ffffff", 14), decor=deco)
    surface = -7.9 + 3.4 - 0.6
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.scrolling("Mountains", "mountains", (1600, 500), -2.0, 0.04, layer="Background", order=1)
    L.scrolling("SeaFar", "sea_far", (1600, 380), -5.8, 0.12, layer="Background", order=2)
    L.repositionable("Icebergs", 0.2, [
        dict(name="Iceberg", sprite=s, x=x, y=-2.4 + h / 200 * 0.44 - 0.3, order=3)
        for x, s, h in [(-16, "berg_big", 420), (-5, "berg_small", 200), (4, "berg", 300),
                        (14, "berg_big", 420), (21, "berg_small", 200)]], layer="Background")
    L.repositionable("Floes", 0.35, [
        dict(name="Floe", sprite="floe", x=x, y=-3.4, order=4) for x in (-13, -1, 10, 20)] + [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, order=5, flip=f)
        for n, x, y, s, f in [("penguin", -13.5, -2.55, 0.45, True), ("penguin", -12.5, -2.65, 0.38, True),
                              ("seal", -1, -2.75, 0.45, True),
                              ("penguin", 20.2, -2.6, 0.4, True)]] + [
        # the whole bear, standing on its floe (the emoji is a face only)
        dict(name="PolarBear", sprite="polar_bear", x=10, y=-2.62, scale=0.42, order=5)],
        layer="Background")
    # The firs, the snowman and the penguin stand on snowbanks, not in the water behind the shore.
    L.repositionable("Firs", 0.75, [
        dict(name="Snowbank", sprite=s, x=x, y=surface + 0.3, order=0)
        for x, s in [(-17.2, "snowbank"), (-11, "snowbank_small"), (-6, "snowbank_small"),
                     (2, "snowbank_small"), (7.6, "snowbank"), (17, "snowbank_small")]] + [
        dict(name="Fir", sprite="fir", x=x, y=on_ground(surface, 380, 0.3) + 0.55 + dy, scale=s, order=1)
        for x, dy, s in [(-18, 0, 1), (-16.8, -0.3, 0.8), (-6, 0, 0.9), (7, 0, 1), (8.2, -0.4, 0.75),
                         (17, 0, 0.9)]] + [
        dict(name="Snowman", sprite=EMOJI + "snowman", x=-11, y=surface + 1.3, scale=0.55,
             order=2),
        dict(name="Penguin", sprite=EMOJI + "penguin", x=2, y=surface + 1.1, scale=0.42, order=2,
             flip=True)])
    L.scrolling("Snow", "snow", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Birds", 0.5, [
        dict(name="Bird", sprite=EMOJI + "dove", x=x, y=y, scale=s, ySpeed=climb(0.5, v), order=6,
             layer="Background", flip=True)
        for x, y, s, v in [(-4, 3.0, 0.35, 0.005), (9, -1.0, 0.3, 0.006), (18, 4.5, 0.35, 0.004)]])
    return L, art


def world_air():
    L = Landscape("Air", "air", "music_air", airborne=True, vehicle=(-5.5, 0.0), floor=(3.0, -4.8))
    sky_col = "#cfeafb"
    art = {"sky": sky([(0, "#3d9ae8"), (0.5, "#86c8f4"), (0.85, "#c8e8fb"), (1, "#e8f6fd")])}
    land = add(sine_profile(1600, 120, [(1, 20, 0.4), (3, 10, 1.2)]),
               bump_profile(1600, 120, [(300, 50, 200), (1100, 40, 180)]), 120)
    art["land"] = crop_rows(1600, 300, land, 5, [(0, haze("#8fd07a", sky_col, 0.55)),
                                                 (1, haze("#5fae5a", sky_col, 0.5))],
                            haze("#f2d86a", sky_col, 0.4))
    art["cloud_far"] = cloud(41, 260, 100, bottom="#e4eef8", opacity=0.75)
    art["cloud_mid"] = cloud(42, 400, 160, bottom="#dce9f6")
    art["cloud_big"] = cloud(43, 620, 250, bottom="#d2e3f4")
    art["cloud_long"] = cloud(44, 760, 220, bottom="#d6e6f5")
    art["bank"] = cloud_bank(1200, 300, 70, [(0, "#ffffff"), (1, "#cfe2f4")], 1)
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.2, 5.2), scale=SUN_SCALE, order=1)
    L.scrolling("Land", "land", (1600, 300), -6.6, 0.03, layer="Background", order=2)
    clouds_layer(L, "CloudsFar", 0.08, ["cloud_far"],
                 [(-19, 3.0, 1), (-12, 5.8, 0.8), (-5, 2.0, 0.9), (2, 6.2, 0.8), (8, 3.4, 1),
                  (15, 6.0, 0.9), (21, 1.6, 0.8)], order=3)
    L.flying("Kites", 0.2, [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, ySpeed=climb(0.2, v), order=4, layer="Background",
             flip=f)
        for n, x, y, s, v, f in [("kite", -10, 1.0, 0.45, 0.007, False),
                                 ("parachute", 3, -2.0, 0.5, 0.006, False),
                                 ("kite", 16, 4.0, 0.4, 0.008, False)]])
    clouds_layer(L, "CloudsMid", 0.3, ["cloud_mid", "cloud_long"],
                 [(-17, -1.5, 1), (-7, 4.6, 0.9), (3, -3.0, 1), (12, 2.8, 0.9), (20, -2.2, 1)],
                 order=5)
    L.flying("Birds", 0.55, [
        dict(name="Bird", sprite=EMOJI + n, x=x, y=y, scale=s, ySpeed=climb(0.55, v), order=6,
             layer="Background", flip=True)
        for n, x, y, s, v in [("dove", -3, 3.5, 0.4, 0.006), ("eagle", 8, -1.5, 0.45, 0.005),
                              ("bird", 14, 5.0, 0.35, 0.007), ("dove", 21, 0.5, 0.35, 0.006)]])
    clouds_layer(L, "CloudsNear", 0.7, ["cloud_big", "cloud_long"],
                 [(-15, -4.6, 1), (-2, -5.0, 0.9), (9, -4.4, 1), (19, -5.2, 0.9)], order=2,
                 layer="Scenery")
    L.scrolling("Bank", "bank", (1200, 300), -7.9, 1.0, order=10)
    return L, art


def world_sea():
    L = Landscape("Sea", "sea", "music_sea", airborne=True, vehicle=(-5.5, -5.2), floor=(3.0, -4.8))
    art = {"sky": sky([(0, "#4aa8ec"), (0.55, "#9fd6f6"), (1, "#e4f6fc")])}
    art["cloud_a"] = cloud(51, 360, 150)
    art["cloud_b"] = cloud(52, 240, 100, opacity=0.9)
    art["sea_far"] = wave_strip(1600, 300, 30, [(0, "#5fb8e6"), (1, "#3f98d0")], waves=16, amp=6,
                                foam=False)
    art["sea_mid"] = wave_strip(1200, 300, 40, [(0, "#3aa0dc"), (1, "#2380c4")], waves=8, amp=14,
                                crest="#d6f2ff")
    art["sea_near"] = wave_strip(1000, 340, 50, [(0, "#2b8fd6"), (0.5, "#1d6fb8"), (1, "#145a9c")],
                                 waves=5, amp=20)
    art["sea_front"] = wave_strip(1000, 300, 50, [(0, "#2f9ae0", 0.95), (1, "#145a9c")],
                                  waves=4, amp=22)
    art["lighthouse"] = lighthouse()
    art["island"] = sand_island(420, 120, 1)
    L.static("Sky", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Sun", SUN, (7.2, 4.6), scale=SUN_SCALE, order=1)
    clouds_layer(L, "Clouds", 0.05, ["cloud_a", "cloud_b"],
                 [(-18, 5.0, 1), (-9, 3.4, 0.8), (0, 5.6, 1), (9, 4.0, 0.9), (18, 5.8, 0.8)], order=2)
    L.repositionable("Islands", 0.08, [
        dict(name="Island", sprite=EMOJI + "desert-island", x=-12, y=-1.1, scale=1.1, order=3),
        # a wide sandy island round each palm's foot, so the palms grow out of land
        dict(name="Sand", sprite="island", x=-11.9, y=-1.96, scale=1.0, order=3),
        dict(name="Lighthouse", sprite="lighthouse", x=2, y=-0.55, scale=0.8, order=3),
        dict(name="Sailboat", sprite=EMOJI + "sailboat", x=9, y=-1.95, scale=0.5, order=3),
        dict(name="Island", sprite=EMOJI + "desert-island", x=18, y=-1.38, scale=0.8, order=3),
        dict(name="Sand", sprite="island", x=18.05, y=-2.05, scale=0.74, order=3)],
        layer="Background")
    L.scrolling("SeaFar", "sea_far", (1600, 300), -4.6, 0.12, layer="Background", order=4)
    L.repositionable("Whales", 0.2, [
        dict(name="Whale", sprite=EMOJI + "spouting-whale", x=-5, y=-2.3, scale=0.7, order=5,
             flip=True),
        dict(name="Sailboat", sprite=EMOJI + "sailboat", x=14, y=-2.75, scale=0.6, order=5)],
        layer="Background")
    L.scrolling("SeaMid", "sea_mid", (1200, 300), -5.8, 0.35, layer="Background", order=6)
    L.repositionable("Dolphins", 0.5, [
        dict(name="Dolphin", sprite=EMOJI + "dolphin", x=x, y=y, scale=s, order=7, flip=True,
             rotation=r)
        for x, y, s, r in [(-15, -3.05, 0.55, 12), (2, -3.2, 0.5, -8), (12, -3.0, 0.55, 10)]],
        layer="Background")
    L.scrolling("SeaNear", "sea_near", (1000, 340), -7.9, 0.7, order=1)
    # The front waves wash over the ship's hull: drawn on the vehicle's sorting layer, above it.
    L.scrolling("Waves", "sea_front", (1000, 300), -7.9, 1.0, layer="Vehicle", order=100)
    L.flying("Gulls", 0.5, [
        dict(name="Gull", sprite=EMOJI + "dove", x=x, y=y, scale=s, ySpeed=climb(0.5, v), order=8,
             layer="Background", flip=True)
        for x, y, s, v in [(-3, 2.5, 0.35, 0.005), (10, 4.0, 0.3, 0.006), (19, 0.0, 0.35, 0.004)]])
    return L, art


def world_underwater():
    L = Landscape("UnderWater", "underwater", "music_underwater", vehicle=(-5.5, -1.2),
                  floor=(3.0, -4.8))
    art = {"sky": sky([(0, "#7fe0ee"), (0.25, "#3fbad2"), (0.7, "#1d8cb4"), (1, "#136a96")])}
    art["rays"] = light_rays(1600, 1100, 7, 1)
    far = add(sine_profile(1600, 200, [(1, 30, 0.3), (4, 12, 1.0)]),
              bump_profile(1600, 200, [(300, 110, 140), (900, 140, 180), (1380, 90, 120)]), 200)
    art["rocks_far"] = hills_strip(1600, 440, far, [(0, "#3f8fb0"), (1, "#2a7296")],
                                   ridge=("#7fc8de", 10))
    mid = bump_profile(1200, 170, [(150, 80, 90), (500, 110, 120), (860, 70, 80), (1080, 60, 70)],
                       sharp=1.6)
    art["reef"] = hills_strip(1200, 340, mid, [(0, "#6f6fb8"), (1, "#4f4a94")],
                              ridge=("#b0a8ee", 10))
    art["weed_green"] = seaweed(200, 420, [(0, "#8ee06a"), (1, "#2f9a4a")], 1)
    art["weed_tall"] = seaweed(240, 560, [(0, "#6fd08a"), (1, "#1f7a5a")], 2, blades=4)
    art["weed_red"] = seaweed(160, 300, [(0, "#ff9a8a"), (1, "#d0504a")], 3, blades=2)
    art["rock"] = round_rock(260, 170, [(0, "#8aa0b8"), (1, "#566e88")], 4)
    art["bubble"] = bubble(40)
    art["bubble_small"] = bubble(22)
    deco = place([(x, 30, lambda xx, y=y, r=r: pebble(xx, y, r, r * 0.6, "#c9a87a", "#fff0c8"))
                  for x, y, r in [(100, 150, 14), (380, 230, 20), (640, 170, 12), (860, 260, 16)]],
                 1000)
    art["sand"], _ = ground_strip(1000, 340, 60, [(0, "#f6dea0"), (0.4, "#e8c47e"), (1, "#c89a5a")],
                                  edge=("#fff0c0", 12), decor=deco, wave=[(2, 10, 0.4), (5, 4, 1.3)])
    surface = -7.9 + 3.4 - 0.6
    L.static("Water", "sky", (0, 0), scale=[2 * SPAN + 2, 1], order=0)
    L.static("Rays", "rays", (0, 2.2), scale=[2.8, 1], order=1)
    L.scrolling("RocksFar", "rocks_far", (1600, 440), -3.4, 0.06, layer="Background", order=2)
    L.scrolling("Reef", "reef", (1200, 340), -5.0, 0.2, layer="Background", order=3)
    L.repositionable("FishFar", 0.5, [
        dict(name="Fish", sprite=EMOJI + n, x=x, y=y, scale=s, order=4, layer="Background",
             color=[0.8, 0.9, 1, 0.8])
        for n, x, y, s in [("fish", -14, 2.5, 0.35), ("tropical-fish", -4, 4.5, 0.3),
                           ("fish", 6, 1.0, 0.3), ("tropical-fish", 16, 3.5, 0.35)]])
    L.bubbles("Bubbles", 0.6, 0.02, [
        dict(name="Bubble", sprite="bubble" if i % 3 else "bubble_small", x=-21 + i * 3.3,
             y=-7 + (i * 5.3) % 14, scale=0.6 + (i % 4) * 0.2, order=5, layer="Background")
        for i in range(13)])
    L.repositionable("Seaweed", 0.7, [
        dict(name="Seaweed", sprite=s, x=x, y=on_ground(surface, h, 0.3), order=1)
        for x, s, h in [(-19, "weed_tall", 560), (-14, "weed_green", 420), (-8.5, "weed_red", 300),
                        (-2, "weed_tall", 560), (4, "weed_green", 420), (9.5, "weed_red", 300),
                        (15, "weed_tall", 560), (20.5, "weed_green", 420)]] + [
        dict(name="Coral", sprite=EMOJI + "coral", x=x, y=surface + 0.9, scale=0.75, order=2)
        for x in (-11, 6.5, 18)] + [
        dict(name="Rock", sprite="rock", x=x, y=on_ground(surface, 170, 0.3), order=2)
        for x in (-5.5, 12)] + [
        dict(name=n, sprite=EMOJI + n, x=x, y=surface + 0.45, scale=s, order=3)
        for n, x, s in [("crab", -16.5, 0.4), ("spiral-shell", 1, 0.32), ("lobster", 14.5, 0.4)]])
    L.repositionable("Fish", 1.3, [
        dict(name="Fish", sprite=EMOJI + n, x=x, y=y, scale=s, order=6, flip=f)
        for n, x, y, s, f in [("tropical-fish", -16, 2.0, 0.5, False), ("blowfish", -9, -2.5, 0.45, False),
                              ("octopus", -2, 4.5, 0.55, False), ("turtle", 5, 0.5, 0.65, False),
                              ("jellyfish", 11, 3.5, 0.5, False), ("fish", 17, -1.5, 0.5, False),
                              ("squid", 21, 5.0, 0.45, False)]])
    L.scrolling("Sand", "sand", (1000, 340), -7.9, 1.0, order=10)
    return L, art


WORLDS = {
    "Classic": world_classic,
    "Safari": world_safari,
    "Jungle": world_jungle,
    "Dino": world_dino,
    "Yard": world_yard,
    "Farm": world_farm,
    "Arctic": world_arctic,
    "Air": world_air,
    "Sea": world_sea,
    "UnderWater": world_underwater,
}


def picture_size(sprite, art):
    """(width, height) in px of a scene's picture: drawn here (art), the shared sun, an
    imported emoji or a world's copy of one (assets/atlas.json "copies")."""
    sprite = atlas_copies.source_of(sprite)
    folder, short = sprite.rsplit("/", 1)
    in_world = folder.startswith("sprites/landscape/")  # sprites/landscape/<world>/<name>
    text = art[short] if in_world else open(os.path.join(REPO, "assets", sprite + ".svg")).read()
    head = text[text.index("<svg"):text.index(">", text.index("<svg"))]
    num = lambda key: float(head.split(f' {key}="', 1)[1].split('"', 1)[0])
    return num("width"), num("height")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    ap.add_argument("worlds", nargs="*")
    args = ap.parse_args()
    for name in args.worlds or WORLDS:
        landscape, art = WORLDS[name]()
        landscape.size_of = lambda sprite, art=art: picture_size(sprite, art)
        folder = os.path.join(args.out, "sprites", "landscape", landscape.folder)
        for sprite, svg in art.items():
            write(os.path.join(folder, sprite + ".svg"), svg)
        write(os.path.join(args.out, "scenes", name + ".json"), landscape.text())
        print(f"landscapes.py: {name}: {len(art)} pictures, {len(landscape.layers)} layers")


if __name__ == "__main__":
    main()
