#!/usr/bin/env python3
"""The ride's own controls and its finish: the progress bar (band, rounded ends, glow) and the
finish celebration (trophy, light rays, a firework spark), as SVG, and the templates that use
them.

    tools/art/ride_art.py [--out ASSETS_DIR]

Writes sprites/ride/{bar_strip,bar_cap,bar_glow,finish_trophy,finish_rays,firework_spark}.svg and
templates/ride/{ProgressBar,Finish}.json. The exit button's pictures and the slot balloon are
drawn by hand and only used here.
"""
import argparse
import json
import math
import os

from svgkit import fmt, rounded_polygon, shade, star_points, svg_doc

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets")

# --- Progress bar ---------------------------------------------------------------------------------
# A near-white band with a deep blue rim: the rim reads on pale skies (arctic, classic), the band
# on deep ones (under water, dusk), and saturated pictures with a dark outline read on the band.
BAND_H = 1.3          # world units
RIM = "#243a8f"
BAND_TOP, BAND_BOTTOM = "#ffffff", "#e4ecfb"
PICTURE_H = 1.05      # every slot picture is brought to this height (bar units)
OVERLAP = 0.4         # how far past its spacing a picture may reach (a letter's margin)
SLOTS = 33  # the longest alphabet (Russian) fills the bar


def band_defs(h):
    return (f'<linearGradient id="band" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" '
            f'y2="{fmt(h)}">\n<stop offset="0" stop-color="{BAND_TOP}"/>\n'
            f'<stop offset="1" stop-color="{BAND_BOTTOM}"/>\n</linearGradient>\n')


def bar_strip():
    """One tile of the band, uniform across so it repeats without a seam."""
    h, w, rim = BAND_H * 100, 100, 9
    body = (f'<rect x="0" y="0" width="{w}" height="{fmt(h)}" fill="{RIM}"/>\n'
            f'<rect x="0" y="{rim}" width="{w}" height="{fmt(h - 2 * rim)}" fill="url(#band)"/>\n'
            f'<rect x="0" y="{rim + 4}" width="{w}" height="8" fill="#ffffff" opacity="0.9"/>\n')
    return svg_doc(w, h, body, band_defs(h))


def bar_cap():
    """The left rounded end (the right one is the same, mirrored); pivot on its right edge."""
    h = BAND_H * 100
    r = h / 2
    rim = 9
    ri = r - rim
    body = (f'<path d="M{fmt(r)} 0A{fmt(r)} {fmt(r)} 0 0 0 {fmt(r)} {fmt(h)}Z" fill="{RIM}"/>\n'
            f'<path d="M{fmt(r)} {rim}A{fmt(ri)} {fmt(ri)} 0 0 0 {fmt(r)} {fmt(h - rim)}Z" '
            f'fill="url(#band)"/>\n')
    return svg_doc(r, h, body, band_defs(h))


def bar_glow():
    """A warm soft glow around the band while it celebrates: a blurred stadium, stretched to the
    bar's length by the bar (4 x 2.5 units as drawn)."""
    # The blur stays inside the picture (pad > 3 deviations), so no edge of it shows.
    w, h = 400, (BAND_H + 1.2) * 100
    pad = 38
    r = (h - 2 * pad) / 2
    defs = ('<filter id="blur" x="-30%" y="-60%" width="160%" height="220%">\n'
            '<feGaussianBlur stdDeviation="11"/>\n</filter>\n')
    body = (f'<rect x="{pad}" y="{pad}" width="{fmt(w - 2 * pad)}" height="{fmt(h - 2 * pad)}" '
            f'rx="{fmt(r)}" fill="#ffc400" filter="url(#blur)"/>\n')
    return svg_doc(w, h, body, defs)


def sr(sprite, layer, order, color=None, flip=False, **extra):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    if color:
        c["color"] = color
    if flip:
        c["flipX"] = True
    c.update(extra)
    return c


def progress_bar():
    slots = []
    for i in range(SLOTS):
        name = f"Slot{i:02d}"
        slots.append({
            "name": name, "scale": 0,
            "components": [{"type": "IndicatorElement", "SR": f"{name}/Picture",
                            "SR_Outline": f"{name}/Outline", "outlineScale": 1.1,
                            "fitHeight": PICTURE_H}],
            "children": [
                {"name": "Picture", "components": [
                    sr("sprites/ride/slot_balloon", "UI-World", 3, color=[1, 1, 1, 0.5])]},
                {"name": "Outline", "position": [0, -0.02, 0.01], "components": [
                    sr("sprites/ride/slot_balloon", "UI-World", 2, color=[0.13, 0.16, 0.36, 0.45])]},
            ]})
    half = BAND_H / 2
    return {
        "name": "ProgressBar", "position": [0, 9.35, 0],
        "components": [{
            "type": "ProgressIndicator",
            "arrayElements": [s["name"] for s in slots],
            "SR_Back": "Back", "SR_Glow": "Glow",
            "spBalloon": "sprites/ride/slot_balloon",
            "scale": 1.0, "backHeight": BAND_H, "pictureOverlap": OVERLAP,
            "chimeSound": "fx_pop_star",
            "TR_CapLeft": "Back/CapLeft", "TR_CapRight": "Back/CapRight"}],
        "children": [
            {"name": "Glow", "position": [0, 0, 0.02], "components": [
                sr("sprites/ride/bar_glow", "UI-World", -1, color=[1, 1, 1, 0])]},
            {"name": "Back", "components": [
                sr("sprites/ride/bar_strip", "UI-World", 0, drawMode="Tiled", size=[1.51, BAND_H])],
             "children": [
                {"name": "CapLeft", "position": [-0.755, 0],
                 "components": [sr("sprites/ride/bar_cap", "UI-World", 0)]},
                {"name": "CapRight", "position": [0.755, 0],
                 "components": [sr("sprites/ride/bar_cap", "UI-World", 0, flip=True)]}]},
        ] + slots}


# --- Finish ----------------------------------------------------------------------------------------
GOLD = "#ffc21a"


def trophy():
    """A golden cup with two handles and a star on it, on a two-step base. 2.1 x 2.5 units,
    shown twice as big."""
    w, h = 210, 250
    cx = w / 2
    dark, light = shade(GOLD, -0.35), shade(GOLD, 0.55)
    defs = (f'<linearGradient id="gold" x1="0" y1="0" x2="1" y2="1">\n'
            f'<stop offset="0" stop-color="{light}"/>\n<stop offset="0.45" stop-color="{GOLD}"/>\n'
            f'<stop offset="1" stop-color="{dark}"/>\n</linearGradient>\n'
            f'<linearGradient id="wood" x1="0" y1="0" x2="0" y2="1">\n'
            f'<stop offset="0" stop-color="#b5651d"/>\n<stop offset="1" stop-color="#7a3f10"/>\n'
            f'</linearGradient>\n')
    cup = rounded_polygon([(cx - 78, 22), (cx + 78, 22), (cx + 62, 112), (cx + 22, 140),
                           (cx - 22, 140), (cx - 62, 112)], 18)
    handle = lambda s: (f'<path d="M{fmt(cx + s * 70)} 40C{fmt(cx + s * 122)} 36 {fmt(cx + s * 118)} '
                        f'108 {fmt(cx + s * 48)} 112" fill="none" stroke="{dark}" stroke-width="16" '
                        f'stroke-linecap="round"/>\n'
                        f'<path d="M{fmt(cx + s * 70)} 40C{fmt(cx + s * 122)} 36 {fmt(cx + s * 118)} '
                        f'108 {fmt(cx + s * 48)} 112" fill="none" stroke="url(#gold)" '
                        f'stroke-width="10" stroke-linecap="round"/>\n')
    star = rounded_polygon(star_points(cx, 74, 30, 13), 3)
    body = (
        handle(-1) + handle(1) +
        f'<path d="{cup}" fill="url(#gold)" stroke="{dark}" stroke-width="5"/>\n'
        f'<path d="M{fmt(cx - 58)} 34Q{fmt(cx - 52)} 92 {fmt(cx - 20)} 124" fill="none" '
        f'stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.55"/>\n'
        f'<path d="{star}" fill="#ffffff" stroke="{dark}" stroke-width="3" opacity="0.95"/>\n'
        f'<rect x="{fmt(cx - 13)}" y="138" width="26" height="36" fill="url(#gold)" '
        f'stroke="{dark}" stroke-width="4"/>\n'
        f'<rect x="{fmt(cx - 48)}" y="172" width="96" height="22" rx="8" fill="url(#gold)" '
        f'stroke="{dark}" stroke-width="4"/>\n'
        f'<rect x="{fmt(cx - 68)}" y="194" width="136" height="44" rx="12" fill="url(#wood)"/>\n'
        f'<rect x="{fmt(cx - 40)}" y="206" width="80" height="18" rx="5" fill="{GOLD}" '
        f'opacity="0.9"/>\n')
    return svg_doc(w, h, body, defs)


def rays():
    """Soft light rays behind the trophy: twelve wedges fading out from the middle."""
    s = 300
    c = s / 2
    defs = ('<radialGradient id="r" cx="0.5" cy="0.5" r="0.5">\n'
            '<stop offset="0" stop-color="#fff6b0" stop-opacity="0.95"/>\n'
            '<stop offset="0.55" stop-color="#ffe066" stop-opacity="0.5"/>\n'
            '<stop offset="1" stop-color="#ffe066" stop-opacity="0"/>\n</radialGradient>\n')
    wedges = []
    for i in range(12):
        a0 = math.radians(i * 30 - 7)
        a1 = math.radians(i * 30 + 7)
        wedges.append(f"M{fmt(c)} {fmt(c)}L{fmt(c + c * math.cos(a0))} {fmt(c + c * math.sin(a0))}"
                      f"L{fmt(c + c * math.cos(a1))} {fmt(c + c * math.sin(a1))}Z")
    body = (f'<path d="{"".join(wedges)}" fill="url(#r)"/>\n'
            f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(c * 0.42)}" fill="url(#r)"/>\n')
    return svg_doc(s, s, body, defs)


def spark():
    """One firework spark: a small four-pointed twinkle, white to be tinted."""
    s = 40
    pts = rounded_polygon(star_points(20, 20, 19, 6, points=4, rotation=-90), 2)
    return svg_doc(s, s, f'<path d="{pts}" fill="#ffffff"/>\n')


def firework(name, pos, c1, c2):
    fade = [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.6, "color": [1, 1, 1, 1]},
            {"time": 1, "color": [1, 1, 1, 0]}]
    return {"name": name, "position": pos, "components": [
        {"type": "ItemParticleSystem", "time": 1.6, "autoStopWithAnimation": True},
        {"type": "ParticleSystem", "duration": 1, "looping": False, "playOnAwake": False,
         "maxParticles": 60, "startLifetime": [0.9, 1.4], "startSpeed": [3.5, 6.5],
         "startSize": [0.25, 0.5], "startRotation": [0, 90], "angularVelocity": [-180, 180],
         "gravity": 0.35, "rateOverTime": 0, "bursts": [{"time": 0, "count": 48}],
         "shape": "circle", "radius": 0.2, "startColorMode": "randomBetweenTwo",
         "startColor": c1, "startColor2": c2, "colorOverLifetime": fade,
         "simulationSpace": "world", "sprite": "sprites/ride/firework_spark",
         "sortingLayer": "Foreground", "sortingOrder": 20}]}


def finish():
    return {
        "name": "Finish", "active": False, "position": [0, -0.3, 0],
        "components": [{"type": "RideFinish", "TR_Trophy": "Trophy", "TR_Rays": "Rays",
                        "arrayFireworks": ["FireworkLeft", "FireworkRight", "FireworkTop"],
                        "arrayPraise": ["fx_tx_well_done"], "fanfareSound": "fx_leveldone1",
                        "fireworkSound": "fx_party1", "trophyScale": 2.0}],
        "children": [
            {"name": "Rays", "scale": 2.8,
             "components": [sr("sprites/ride/finish_rays", "Foreground", 5)]},
            {"name": "Trophy", "scale": 0,
             "components": [sr("sprites/ride/finish_trophy", "Foreground", 10)]},
            firework("FireworkLeft", [-6.5, 2.5, 0], [1, 0.35, 0.45, 1], [1, 0.85, 0.2, 1]),
            firework("FireworkRight", [6.5, 2.0, 0], [0.3, 0.75, 1, 1], [0.6, 1, 0.4, 1]),
            firework("FireworkTop", [0, 4.2, 0], [1, 0.6, 0.95, 1], [1, 1, 1, 1]),
        ]}


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=ROOT)
    out = p.parse_args().out
    for name, text in (("bar_strip", bar_strip()), ("bar_cap", bar_cap()), ("bar_glow", bar_glow()),
                       ("finish_trophy", trophy()), ("finish_rays", rays()),
                       ("firework_spark", spark())):
        write(os.path.join(out, "sprites/ride", name + ".svg"), text)
    write(os.path.join(out, "sprites/ride/bar_cap.sprite.json"), '{"pivot": [1.0, 0.5]}\n')
    for name, data in (("ProgressBar", progress_bar()), ("Finish", finish())):
        write(os.path.join(out, "templates/ride", name + ".json"), json.dumps(data, indent=1) + "\n")


if __name__ == "__main__":
    main()
