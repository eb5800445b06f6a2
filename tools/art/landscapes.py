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

from landscape_kit import (Defs, add, area_path, band_path, blob, bump_profile, combine, doc,
                           flower, haze, leaf_path, line_path, mix, pebble, place, profile_points,
                           puffs_path, rng_for, rounded_rect, sine_profile, smooth_closed, tuft,
                           wrapped)
from landscape_scene import SPAN, Landscape
from svgkit import fmt, shade

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EMOJI = "sprites/emoji/"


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
    L.static("Sun", EMOJI + "sun-with-face", (7.2, 5.0), scale=0.9, order=1)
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
    L.static("Sun", EMOJI + "sun", (-7.5, 4.6), scale=1.2, order=1)
    L.scrolling("Mesas", "mesas", (1600, 420), -3.6, 0.1, layer="Background", order=2)
    L.repositionable("Animals", 0.25, [
        dict(name=n, sprite=EMOJI + n, x=x, y=y, scale=s, order=3, flip=f)
        for n, x, y, s, f in [("giraffe", -16, -1.6, 0.9, True), ("elephant", -6, -2.3, 0.75, True),
                              ("zebra", 5, -2.4, 0.6, True), ("giraffe", 14, -1.7, 0.8, True)]],
        layer="Background")
    L.scrolling("Savanna", "savanna", (1200, 330), -5.8, 0.35, layer="Background", order=4)
    L.repositionable("Trees", 0.6, [
        dict(name="Acacia", sprite=s, x=x, y=y, order=0)
        for x, y, s in [(-18, -2.7, "acacia"), (-9.5, -3.3, "acacia_small"), (-2, -2.8, "acacia"),
                        (8, -3.2, "acacia_small"), (15, -2.6, "acacia")]] + [
        dict(name="Bush", sprite="bush", x=x, y=-4.1, order=1) for x in (-13, 3, 11.5, 20)])
    L.scrolling("Ground", "ground", (1000, 340), -7.9, 1.0, order=10)
    L.flying("Birds", 0.5, [
        dict(name="Bird", sprite=EMOJI + "eagle", x=x, y=y, scale=0.45, ySpeed=v, order=5,
             layer="Background", flip=True)
        for x, y, v in [(-6, 2.5, 0.006), (9, 4.5, 0.005), (18, -3, 0.007)]])
    return L, art


WORLDS = {
    "Classic": world_classic,
    "Safari": world_safari,
}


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
        folder = os.path.join(args.out, "sprites", "landscape", landscape.folder)
        for sprite, svg in art.items():
            write(os.path.join(folder, sprite + ".svg"), svg)
        write(os.path.join(args.out, "scenes", name + ".json"), landscape.text())
        print(f"landscapes.py: {name}: {len(art)} pictures, {len(landscape.layers)} layers")


if __name__ == "__main__":
    main()
