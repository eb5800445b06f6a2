"""Props and strips for the landscapes beyond the first two worlds: farm buildings, fences,
houses, ice, water, seaweed, light rays, jungle canopies. Same conventions as landscape_kit.py:
reference px (100 px = 1 world unit), y down, one soft top-left light, rounded shapes, no outlines.
Strips are periodic in their width so they tile seamlessly.
"""

import math

from landscape_kit import (Defs, area_path, band_path, blob, bump_profile, doc, leaf_path, mix,
                           place, puffs_path, rng_for, rounded_rect, sine_profile, smooth_closed,
                           wrapped)
from svgkit import fmt, rounded_polygon, shade


# --- Buildings -----------------------------------------------------------------------------------


def barn(w=520, h=440, wall="#d8423a"):
    """A red barn: a gambrel roof, white trim, a big crossed door and a hay loft."""
    d = Defs()
    wall_fill = d.vertical([(0, shade(wall, 0.15)), (1, shade(wall, -0.25))])
    roof_fill = d.vertical([(0, "#8a5a4a"), (1, "#5e3a30")])
    eave = h * 0.42
    mid = h * 0.16
    roof_pts = [(w * 0.03, eave), (w * 0.16, mid), (w * 0.5, 6), (w * 0.84, mid), (w * 0.97, eave)]
    body = [f'<path d="{rounded_polygon([(w*0.1, eave - 4), (w*0.18, mid + 20), (w*0.5, 30), (w*0.82, mid + 20), (w*0.9, eave - 4), (w*0.9, h), (w*0.1, h)], 14)}" fill="{wall_fill}"/>',
            f'<path d="{rounded_polygon(roof_pts + [(w*0.9, eave + 16), (w*0.5, 50), (w*0.1, eave + 16)], 12)}" fill="{roof_fill}"/>']
    # The lit left roof face.
    body.append(f'<path d="{rounded_polygon([(w*0.06, eave - 2), (w*0.17, mid + 4), (w*0.5, 12), (w*0.46, 40), (w*0.2, mid + 26), (w*0.12, eave + 6)], 10)}" fill="#b07a66" fill-opacity="0.55"/>')
    # Door with white trim and the cross.
    dx, dw, dy = w * 0.34, w * 0.32, h * 0.58
    body.append(rounded_rect(dx - 10, dy - 10, dw + 20, h - dy + 10, 12, "#fff4ea"))
    body.append(rounded_rect(dx, dy, dw, h - dy, 8, shade(wall, -0.3)))
    for a, b in [((dx + 6, dy + 6), (dx + dw - 6, h - 4)), ((dx + dw - 6, dy + 6), (dx + 6, h - 4))]:
        body.append(f'<path d="M{fmt(a[0])} {fmt(a[1])}L{fmt(b[0])} {fmt(b[1])}" stroke="#fff4ea" '
                    f'stroke-width="16" stroke-linecap="round"/>')
    # The hay loft window.
    body.append(rounded_rect(w * 0.42 - 8, h * 0.3 - 8, w * 0.16 + 16, h * 0.14 + 16, 14, "#fff4ea"))
    body.append(rounded_rect(w * 0.42, h * 0.3, w * 0.16, h * 0.14, 10, "#f3c64a"))
    body.append(f'<ellipse cx="{fmt(w*0.27)}" cy="{fmt(h*0.55)}" rx="{fmt(w*0.08)}" ry="{fmt(h*0.1)}" '
                f'fill="#ffffff" fill-opacity="0.18"/>')
    return doc(w, h, d, "\n".join(body) + "\n")


def silo(w=170, h=470):
    d = Defs()
    fill = d.diagonal([(0, "#e6eef2"), (0.5, "#b9c7cf"), (1, "#8797a3")])
    dome = d.vertical([(0, "#7f9fb2"), (1, "#4e6d80")])
    body = [rounded_rect(8, w * 0.42, w - 16, h - w * 0.42, 18, fill),
            f'<path d="M6 {fmt(w*0.5)}A{fmt(w/2-6)} {fmt(w*0.42)} 0 0 1 {fmt(w-6)} {fmt(w*0.5)}Z" '
            f'fill="{dome}"/>']
    for i in range(1, 6):
        y = w * 0.5 + (h - w * 0.5) * i / 6
        body.append(f'<path d="M14 {fmt(y)}H{fmt(w-14)}" stroke="#6f808c" stroke-opacity="0.35" '
                    f'stroke-width="6" stroke-linecap="round"/>')
    body.append(rounded_rect(w * 0.2, w * 0.6, w * 0.14, h * 0.7, 7, "#ffffff", ' fill-opacity="0.35"'))
    return doc(w, h, d, "\n".join(body) + "\n")


def house(w, h, wall, roof, seed=0, door="#8a5a34", chimney=True):
    """A friendly house: a rounded box, a pitched roof, two lit windows and a door."""
    d = Defs()
    rng = rng_for(f"house{seed}")
    wall_fill = d.vertical([(0, shade(wall, 0.2)), (1, shade(wall, -0.18))])
    roof_fill = d.vertical([(0, shade(roof, 0.15)), (1, shade(roof, -0.2))])
    eave = h * 0.42
    body = []
    if chimney:
        cx = w * rng.uniform(0.62, 0.72)
        body.append(rounded_rect(cx, h * 0.06, w * 0.1, h * 0.3, 8, shade(roof, -0.3)))
    body.append(rounded_rect(w * 0.1, eave - 10, w * 0.8, h - eave + 10, 16, wall_fill))
    body.append(f'<path d="{rounded_polygon([(w*0.02, eave + 6), (w*0.5, h*0.08), (w*0.98, eave + 6)], 18)}" fill="{roof_fill}"/>')
    body.append(f'<path d="{rounded_polygon([(w*0.06, eave + 2), (w*0.5, h*0.1), (w*0.44, h*0.2), (w*0.14, eave + 4)], 12)}" fill="#ffffff" fill-opacity="0.2"/>')
    dw, dh = w * 0.2, h * 0.32
    body.append(rounded_rect(w * 0.4, h - dh, dw, dh + 10, 14, door))
    body.append(f'<circle cx="{fmt(w*0.4 + dw*0.78)}" cy="{fmt(h - dh*0.45)}" r="6" fill="#f6d365"/>')
    for wx in (w * 0.17, w * 0.65):
        ww = w * 0.18
        wy = eave + (h - eave) * 0.2
        body.append(rounded_rect(wx - 6, wy - 6, ww + 12, ww + 12, 12, "#ffffff"))
        body.append(rounded_rect(wx, wy, ww, ww, 8, "#9fd8f5"))
        body.append(f'<path d="M{fmt(wx + ww/2)} {fmt(wy)}V{fmt(wy + ww)}M{fmt(wx)} {fmt(wy + ww/2)}H{fmt(wx + ww)}" '
                    f'stroke="#ffffff" stroke-width="8"/>')
        body.append(f'<path d="M{fmt(wx + 6)} {fmt(wy + ww*0.4)}L{fmt(wx + ww*0.4)} {fmt(wy + 6)}" stroke="#ffffff" '
                    f'stroke-opacity="0.7" stroke-width="7" stroke-linecap="round"/>')
    return doc(w, h, d, "\n".join(body) + "\n")


def lighthouse(w=150, h=420):
    d = Defs()
    rock = d.vertical([(0, "#8d8f9a"), (1, "#5d5f6b")])
    tower_w0, tower_w1 = w * 0.36, w * 0.5
    top = h * 0.2
    base = h * 0.86
    body = [f'<path d="{blob(w/2, h*0.93, w*0.5, h*0.08, 9, rng_for("lhrock"), 0.15)}" fill="{rock}"/>']
    stripes = 5
    for i in range(stripes):
        y0 = top + (base - top) * i / stripes
        y1 = top + (base - top) * (i + 1) / stripes
        hw0 = (tower_w0 + (tower_w1 - tower_w0) * i / stripes) / 2
        hw1 = (tower_w0 + (tower_w1 - tower_w0) * (i + 1) / stripes) / 2
        col = "#e8463f" if i % 2 == 0 else "#fdf6ee"
        body.append(f'<path d="M{fmt(w/2 - hw0)} {fmt(y0)}L{fmt(w/2 + hw0)} {fmt(y0)}L{fmt(w/2 + hw1)} {fmt(y1)}'
                    f'L{fmt(w/2 - hw1)} {fmt(y1)}Z" fill="{col}"/>')
    body.append(f'<path d="M{fmt(w/2 - tower_w0/2)} {fmt(top)}L{fmt(w/2 - tower_w0*0.2)} {fmt(top)}'
                f'L{fmt(w/2 - tower_w1*0.25)} {fmt(base)}L{fmt(w/2 - tower_w1/2)} {fmt(base)}Z" fill="#ffffff" fill-opacity="0.3"/>')
    body.append(rounded_rect(w * 0.26, top - h * 0.1, w * 0.48, h * 0.1, 8, "#ffe27a"))
    body.append(f'<path d="M{fmt(w*0.2)} {fmt(top - h*0.1)}Q{fmt(w/2)} {fmt(top - h*0.22)} {fmt(w*0.8)} {fmt(top - h*0.1)}Z" fill="#e8463f"/>')
    body.append(rounded_rect(w * 0.18, top - 6, w * 0.64, 14, 7, "#5d5f6b"))
    return doc(w, h, d, "\n".join(body) + "\n")


# --- Fences -------------------------------------------------------------------------------------


def picket_fence(width=1000, height=150, colour="#ffffff"):
    """White pickets on two rails; periodic in `width` (a whole number of pickets)."""
    d = Defs()
    fill = d.vertical([(0, colour), (1, shade(colour, -0.15))], 0, height)
    n = 16
    step = width / n
    pw = step * 0.55
    parts = [rounded_rect(0, height * 0.3, width, 16, 8, shade(colour, -0.1)),
             rounded_rect(0, height * 0.68, width, 16, 8, shade(colour, -0.1))]
    for i in range(n):
        x = i * step + (step - pw) / 2
        parts.append(f'<path d="{rounded_polygon([(x, height), (x, 26), (x + pw/2, 4), (x + pw, 26), (x + pw, height)], 9)}" fill="{fill}"/>')
        parts.append(rounded_rect(x + 5, 30, pw * 0.22, height - 40, 4, "#ffffff", ' fill-opacity="0.6"'))
    return doc(width, height, d, "\n".join(parts) + "\n")


def rail_fence(width=1200, height=170, wood="#b57a45"):
    """A wooden farm fence: posts and two sagging rails; periodic in `width`."""
    d = Defs()
    post_fill = d.vertical([(0, shade(wood, 0.12)), (1, shade(wood, -0.25))], 0, height)
    n = 6
    step = width / n
    parts = []
    for y in (height * 0.28, height * 0.6):
        parts.append(f'<path d="M0 {fmt(y)}' + "".join(
            f'Q{fmt(i*step + step/2)} {fmt(y + 12)} {fmt((i+1)*step)} {fmt(y)}' for i in range(n)) +
            f'" stroke="{shade(wood, -0.05)}" stroke-width="22" fill="none" stroke-linecap="round"/>')
        parts.append(f'<path d="M0 {fmt(y - 5)}' + "".join(
            f'Q{fmt(i*step + step/2)} {fmt(y + 7)} {fmt((i+1)*step)} {fmt(y - 5)}' for i in range(n)) +
            f'" stroke="{shade(wood, 0.35)}" stroke-width="6" fill="none" stroke-opacity="0.6"/>')
    for i in range(n):
        for x in wrapped(i * step, 20, width):
            parts.append(rounded_rect(x - 17, 8, 34, height - 8, 10, post_fill))
            parts.append(rounded_rect(x - 11, 16, 8, height - 30, 4, "#ffffff", ' fill-opacity="0.3"'))
    return doc(width, height, d, "\n".join(parts) + "\n")


# --- Ice ------------------------------------------------------------------------------------------


def iceberg(w, h, seed, water_line=0.72):
    """A rounded, faceted iceberg; below `water_line` (of h) a paler, bluer part under water."""
    d = Defs()
    rng = rng_for(f"berg{seed}")
    wl = h * water_line
    top_fill = d.vertical([(0, "#ffffff"), (0.6, "#e4f4fc"), (1, "#bfe3f5")], 0, wl)
    under = d.vertical([(0, "#9fd6ee", 0.9), (1, "#6fb7dc", 0.2)], wl, h)
    n = rng.randint(2, 3)
    peaks = []
    for i in range(n):
        t = (i + 0.5) / n
        peaks.append((w * (0.15 + 0.7 * t) + rng.uniform(-20, 20), wl * rng.uniform(0.05, 0.4)))
    pts = [(w * 0.02, wl)]
    for i, (px, py) in enumerate(peaks):
        pts.append((px - w * 0.1, py + wl * 0.12))
        pts.append((px, py))
        pts.append((px + w * 0.08, py + wl * 0.1))
    pts.append((w * 0.98, wl))
    body = [f'<path d="M{fmt(w*0.06)} {fmt(wl)}Q{fmt(w*0.5)} {fmt(h*1.02)} {fmt(w*0.94)} {fmt(wl)}Z" fill="{under}"/>',
            f'<path d="{rounded_polygon(pts, 26)}" fill="{top_fill}"/>']
    # The shaded right faces.
    for px, py in peaks:
        body.append(f'<path d="{rounded_polygon([(px, py + 6), (px + w * 0.08, py + wl * 0.1), (px + w * 0.14, wl), (px + w*0.02, wl)], 14)}" '
                    f'fill="#a9d7ef" fill-opacity="0.55"/>')
    body.append(rounded_rect(w * 0.04, wl - 8, w * 0.92, 14, 7, "#ffffff", ' fill-opacity="0.8"'))
    return doc(w, h, d, "\n".join(body) + "\n")


# --- Water ---------------------------------------------------------------------------------------


def wave_strip(width, height, top, stops, *, crest="#ffffff", waves=8, amp=14, foam=True,
               defs=None, sparkle=True, extras=""):
    """A strip of sea whose top edge rolls in `waves` round waves, each with a foam crest."""
    d = defs or Defs()
    f = lambda x: top - amp * abs(math.sin(math.pi * waves * x / width)) ** 0.6 + amp * 0.5
    fill = d.vertical(stops, top - amp, height)
    parts = [f'<path d="{area_path(f, width, height, step=5)}" fill="{fill}"/>']
    if foam:
        lower = lambda x: f(x) + 9
        parts.append(f'<path d="{band_path(f, lower, width, step=5)}" fill="{crest}" fill-opacity="0.75"/>')
    if sparkle:
        rng = rng_for(f"sparkle{width}{height}{top}")
        items = []
        for i in range(waves * 2):
            x = (i + rng.uniform(0.1, 0.9)) * width / (waves * 2)
            y = rng.uniform(top + 26, height - 16)
            ln = rng.uniform(22, 46)
            items.append((x, ln, lambda xx, y=y, ln=ln: f'<path d="M{fmt(xx - ln/2)} {fmt(y)}h{fmt(ln)}" '
                          f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="7" stroke-linecap="round"/>'))
        parts.append(place(items, width))
    parts.append(extras)
    return doc(width, height, d, "\n".join(parts) + "\n")


def light_rays(w, h, n=6, seed=0):
    """Soft sunbeams slanting down through the water from the top edge."""
    d = Defs()
    rng = rng_for(f"rays{seed}")
    fill = d.vertical([(0, "#ffffff", 0.45), (1, "#ffffff", 0.0)])
    parts = []
    for i in range(n):
        x = w * (i + rng.uniform(0.2, 0.8)) / n
        top_w = rng.uniform(30, 70)
        bot_w = top_w * rng.uniform(2.5, 4)
        slant = h * 0.35
        parts.append(f'<path d="M{fmt(x)} 0L{fmt(x + top_w)} 0L{fmt(x + top_w + slant + bot_w/2)} {fmt(h)}'
                     f'L{fmt(x + slant - bot_w/2)} {fmt(h)}Z" fill="{fill}"/>')
    return doc(w, h, d, "\n".join(parts) + "\n")


def seaweed(w, h, stops, seed, blades=3):
    """Kelp: a few wavy ribbons rising from the bottom, rounded tips."""
    d = Defs()
    rng = rng_for(f"weed{seed}")
    fill = d.vertical(stops, 0, h)
    parts = []
    for b in range(blades):
        x0 = w * (b + 0.5) / blades + rng.uniform(-10, 10)
        length = h * rng.uniform(0.65, 1.0)
        bw = w / blades * rng.uniform(0.32, 0.45)
        amp = w / blades * 0.28
        n = 14
        left, right = [], []
        ph = rng.uniform(0, math.pi)
        for i in range(n + 1):
            t = i / n
            y = h - length * t
            cx = x0 + amp * math.sin(ph + t * 2.6 * math.pi) * t
            half = bw / 2 * (1 - t * 0.55)
            left.append((cx - half, y))
            right.append((cx + half, y))
        pts = left + right[::-1]
        parts.append(f'<path d="{smooth_closed(pts)}" fill="{fill}"/>')
        parts.append(f'<path d="M' + "L".join(f"{fmt(x + bw*0.12)} {fmt(y)}" for x, y in left[2:-2]) +
                     f'" stroke="#ffffff" stroke-opacity="0.25" stroke-width="6" fill="none" stroke-linecap="round"/>')
    return doc(w, h, d, "\n".join(parts) + "\n")


def bubble(r=40):
    s = 2 * r + 4
    d = Defs()
    fill = d.radial([(0, "#ffffff", 0.05), (0.75, "#dff7ff", 0.25), (1, "#ffffff", 0.8)])
    c = s / 2
    body = (f'<circle cx="{fmt(c)}" cy="{fmt(c)}" r="{fmt(r)}" fill="{fill}"/>'
            f'<ellipse cx="{fmt(c - r*0.35)}" cy="{fmt(c - r*0.38)}" rx="{fmt(r*0.28)}" ry="{fmt(r*0.18)}" '
            f'fill="#ffffff" fill-opacity="0.85" transform="rotate(-35 {fmt(c - r*0.35)} {fmt(c - r*0.38)})"/>')
    return doc(s, s, d, body + "\n")


# --- Plants -------------------------------------------------------------------------------------


def canopy_strip(width, height, crown_top, stops, seed, *, trunk="#4a3422", bumps=9, light=None):
    """A dense wall of jungle crowns on dark trunks, periodic in `width`."""
    d = Defs()
    rng = rng_for(f"canopy{seed}")
    fill = d.vertical(stops, crown_top, height)
    parts = []
    trunks = []
    for i in range(bumps):
        x = width * (i + rng.uniform(0.3, 0.7)) / bumps
        tw = rng.uniform(14, 24)
        trunks.append((x, tw, lambda xx, tw=tw: rounded_rect(xx - tw / 2, crown_top + 60, tw, height, tw / 2, trunk)))
    parts.append(place(trunks, width))
    circles = []
    for i in range(bumps * 2):
        cx = width * (i + rng.uniform(0.2, 0.8)) / (bumps * 2)
        r = rng.uniform(0.5, 0.85) * width / bumps
        cy = crown_top + r * rng.uniform(0.7, 1.0)
        for xx in wrapped(cx, r, width):
            circles.append((xx, cy, r))
    parts.append(f'<path d="{puffs_path(circles)}" fill="{fill}"/>')
    base = max(c[1] for c in circles)
    parts.append(f'<rect x="0" y="{fmt(base)}" width="{fmt(width)}" height="{fmt(height * 0.12)}" fill="{stops[-1][1]}"/>')
    if light:
        for cx, cy, r in circles:
            parts.append(f'<ellipse cx="{fmt(cx - r*0.3)}" cy="{fmt(cy - r*0.55)}" rx="{fmt(r*0.35)}" ry="{fmt(r*0.18)}" '
                         f'fill="{light}" fill-opacity="0.35"/>')
    return doc(width, height, d, "\n".join(parts) + "\n")


def vines_strip(width, height, stops, seed, leaf="#4fae3a", reach=(0.45, 0.95), count=9, stem=9.0,
                leaf_size=(34, 11)):
    """Leaves along the top edge with lianas hanging down: the jungle roof, periodic in `width`.
    `reach`: the lianas' lengths as fractions of `height`; `count` lianas, `stem` px thick."""
    d = Defs()
    rng = rng_for(f"vines{seed}")
    fill = d.vertical(stops, 0, height * 0.4)
    parts = []
    circles = []
    for i in range(14):
        cx = width * (i + rng.uniform(0.2, 0.8)) / 14
        r = rng.uniform(45, 80)
        for xx in wrapped(cx, r, width):
            circles.append((xx, rng.uniform(-10, 25), r))
    vines = []
    for i in range(count):
        x = width * (i + rng.uniform(0.2, 0.8)) / count
        ln = rng.uniform(height * reach[0], height * reach[1])
        sway = rng.uniform(-30, 30)

        def vine(xx, ln=ln, sway=sway, k=i):
            leaves = "".join(
                f'<path d="{leaf_path(xx + sway * (t/ln) ** 2, t, leaf_size[0], leaf_size[1], 20 if j % 2 else 160)}" fill="{leaf}"/>'
                for j, t in enumerate(range(60, int(ln), 46)))
            return (f'<path d="M{fmt(xx)} 0Q{fmt(xx + sway * 0.2)} {fmt(ln*0.6)} {fmt(xx + sway)} {fmt(ln)}" '
                    f'stroke="#3d7a2a" stroke-width="{fmt(stem)}" fill="none" stroke-linecap="round"/>' + leaves +
                    f'<circle cx="{fmt(xx + sway)}" cy="{fmt(ln)}" r="{fmt(stem)}" fill="{leaf}"/>')
        vines.append((x, 60, vine))
    parts.append(place(vines, width))
    parts.append(f'<path d="{puffs_path(circles)}" fill="{fill}"/>')
    for cx, cy, r in circles:
        parts.append(f'<ellipse cx="{fmt(cx - r*0.25)}" cy="{fmt(cy + r*0.1)}" rx="{fmt(r*0.3)}" ry="{fmt(r*0.15)}" '
                     f'fill="#b6f08a" fill-opacity="0.3"/>')
    return doc(width, height, d, "\n".join(parts) + "\n")


def big_leaves(w, h, stops, seed):
    """A clump of large broad leaves fanning up from the bottom (jungle undergrowth)."""
    d = Defs()
    rng = rng_for(f"leaves{seed}")
    fill = d.vertical(stops, 0, h)
    parts = []
    n = 6
    for i in range(n):
        ang = -160 + i * (140 / (n - 1)) + rng.uniform(-8, 8)
        ln = h * rng.uniform(0.75, 0.98)
        parts.append(f'<path d="{leaf_path(w/2, h, ln, w*0.11, ang)}" fill="{fill}"/>')
        a = math.radians(ang)
        parts.append(f'<path d="M{fmt(w/2)} {fmt(h)}L{fmt(w/2 + math.cos(a)*ln*0.85)} {fmt(h + math.sin(a)*ln*0.85)}" '
                     f'stroke="#d8f5a0" stroke-opacity="0.45" stroke-width="5" stroke-linecap="round"/>')
    return doc(w, h, d, "\n".join(parts) + "\n")


def crop_rows(width, height, profile, rows, stops, row_col, defs=None):
    """Rolling fields with furrow rows following the hill (farm patchwork), periodic."""
    d = defs or Defs()
    fill = d.vertical(stops, 0, height)
    parts = [f'<path d="{area_path(profile, width, height)}" fill="{fill}"/>']
    for k in range(1, rows + 1):
        off = k * (height / (rows + 1)) * 0.9
        f = lambda x, off=off: profile(x) + off
        pts = "L".join(f"{fmt(x)} {fmt(f(x))}" for x in [width * i / 80 for i in range(81)])
        parts.append(f'<path d="M{pts}" stroke="{row_col}" stroke-opacity="0.45" stroke-width="{fmt(6 + k*1.5)}" '
                     f'fill="none" stroke-linecap="round"/>')
    return doc(width, height, d, "\n".join(parts) + "\n")


def round_rock(w, h, stops, seed):
    d = Defs()
    fill = d.vertical(stops)
    rng = rng_for(f"rock{seed}")
    body = f'<path d="{blob(w/2, h*0.58, w*0.46, h*0.4, 8, rng, 0.1)}" fill="{fill}"/>'
    body += (f'<ellipse cx="{fmt(w*0.36)}" cy="{fmt(h*0.38)}" rx="{fmt(w*0.16)}" ry="{fmt(h*0.09)}" '
             f'fill="#ffffff" fill-opacity="0.3"/>')
    return doc(w, h, d, body + "\n")


def cloud_bank(width, height, top, stops, seed, *, light="#ffffff"):
    """A sea of cloud tops, periodic in `width`: what a plane sees below it."""
    d = Defs()
    rng = rng_for(f"bank{seed}")
    fill = d.vertical(stops, top - 60, height)
    circles = []
    n = 12
    for i in range(n):
        cx = width * (i + rng.uniform(0.25, 0.75)) / n
        r = rng.uniform(0.6, 0.95) * width / n
        cy = top + r * rng.uniform(0.55, 0.9)
        for xx in wrapped(cx, r, width):
            circles.append((xx, cy, r))
    parts = [f'<path d="{puffs_path(circles)}" fill="{fill}"/>',
             f'<rect x="0" y="{fmt(top + 40)}" width="{fmt(width)}" height="{fmt(height - top - 40)}" fill="{fill}"/>']
    for cx, cy, r in circles:
        parts.append(f'<ellipse cx="{fmt(cx - r*0.25)}" cy="{fmt(cy - r*0.55)}" rx="{fmt(r*0.4)}" '
                     f'ry="{fmt(r*0.2)}" fill="{light}" fill-opacity="0.6"/>')
    return doc(width, height, d, "\n".join(parts) + "\n")


def aurora_sky(stops, ribbons):
    """The static sky with soft polar-light ribbons: 100 x 1536 px like every sky; each ribbon
    (y, thickness, colour, opacity) is a horizontal band, so stretching sideways keeps it smooth."""
    d = Defs()
    fill = d.vertical(stops)
    parts = [f'<rect width="100" height="1536" fill="{fill}"/>']
    for y, t, col, op in ribbons:
        g = d.vertical([(0, col, 0), (0.5, col, op), (1, col, 0)], y - t / 2, y + t / 2)
        parts.append(f'<rect y="{fmt(y - t/2)}" width="100" height="{fmt(t)}" fill="{g}"/>')
    return doc(100, 1536, d, "\n".join(parts) + "\n")


def nest_mound(w, h, stops, seed):
    """A low earthy mound (dino nest ground, burrows)."""
    d = Defs()
    fill = d.vertical(stops)
    body = f'<path d="M0 {h}Q{fmt(w*0.15)} {fmt(h*0.2)} {fmt(w/2)} {fmt(h*0.15)}Q{fmt(w*0.85)} {fmt(h*0.2)} {w} {h}Z" fill="{fill}"/>'
    body += f'<ellipse cx="{fmt(w*0.38)}" cy="{fmt(h*0.35)}" rx="{fmt(w*0.18)}" ry="{fmt(h*0.08)}" fill="#ffffff" fill-opacity="0.25"/>'
    return doc(w, h, d, body + "\n")


def flying_pterosaur(w=300, h=220, body="#f2a65a", wing="#e07a4a"):
    """A pterosaur in flight, seen from the side facing left: both wings raised in a V over the
    body, legs tucked under the tail, so it reads as flying even low over the plants."""
    d = Defs()
    body_fill = d.vertical([(0, shade(body, 0.25)), (1, shade(body, -0.15))])
    wing_fill = d.vertical([(0, shade(wing, 0.2)), (1, shade(wing, -0.2))])
    cx, cy = w * 0.5, h * 0.66
    parts = [
        # The far wing, darker, raised up and back behind the body.
        f'<path d="{rounded_polygon([(cx - w*0.06, cy - h*0.04), (cx + w*0.3, h*0.04), (cx + w*0.16, cy + h*0.02)], 14)}" '
        f'fill="{shade(wing, -0.3)}"/>',
        # Tucked legs and the tail.
        f'<path d="M{fmt(cx + w*0.12)} {fmt(cy + h*0.06)}l{fmt(w*0.1)} {fmt(h*0.1)}" stroke="{shade(body, -0.3)}" '
        f'stroke-width="7" stroke-linecap="round" fill="none"/>',
        f'<path d="M{fmt(cx + w*0.15)} {fmt(cy - h*0.04)}Q{fmt(cx + w*0.33)} {fmt(cy)} {fmt(cx + w*0.44)} {fmt(cy + h*0.1)}'
        f'Q{fmt(cx + w*0.3)} {fmt(cy + h*0.1)} {fmt(cx + w*0.14)} {fmt(cy + h*0.07)}Z" fill="{body_fill}"/>',
        f'<ellipse cx="{fmt(cx)}" cy="{fmt(cy)}" rx="{fmt(w*0.19)}" ry="{fmt(h*0.12)}" fill="{body_fill}"/>',
        # The head, a little raised: crest, long beak to the left, a smiling eye.
        f'<path d="{rounded_polygon([(cx - w*0.22, cy - h*0.24), (cx - w*0.1, cy - h*0.44), (cx - w*0.12, cy - h*0.2)], 10)}" fill="{wing_fill}"/>',
        f'<path d="M{fmt(cx - w*0.24)} {fmt(cy - h*0.22)}L{fmt(w*0.02)} {fmt(cy - h*0.1)}'
        f'Q{fmt(w*0.04)} {fmt(cy - h*0.04)} {fmt(cx - w*0.26)} {fmt(cy - h*0.06)}Z" fill="#ffd27a"/>',
        f'<circle cx="{fmt(cx - w*0.21)}" cy="{fmt(cy - h*0.16)}" r="{fmt(h*0.12)}" fill="{body_fill}"/>',
        f'<path d="M{fmt(cx - w*0.27)} {fmt(cy - h*0.2)}q{fmt(w*0.025)} {fmt(-h*0.04)} {fmt(w*0.05)} 0" stroke="#3a2a2a" '
        f'stroke-width="5" stroke-linecap="round" fill="none"/>',
        # The near wing, raised in a V, its tip high and back.
        f'<path d="{rounded_polygon([(cx - w*0.12, cy - h*0.02), (cx - w*0.06, h*0.02), (cx + w*0.12, h*0.1), (cx + w*0.1, cy + h*0.02)], 14)}" '
        f'fill="{wing_fill}"/>',
        f'<path d="M{fmt(cx - w*0.05)} {fmt(h*0.08)}Q{fmt(cx + w*0.02)} {fmt(h*0.3)} {fmt(cx + w*0.06)} {fmt(cy - h*0.08)}" '
        f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="7" fill="none" stroke-linecap="round"/>',
    ]
    return doc(w, h, d, "\n".join(parts) + "\n")


def polar_bear(w=360, h=220):
    """A whole polar bear standing on all fours, seen from the side, facing right."""
    d = Defs()
    fur = d.vertical([(0, "#ffffff"), (0.7, "#eef5fa"), (1, "#cddfea")], 0, h)
    shadow = "#c3d6e4"
    ink = "#3a3a4a"
    parts = [
        # far legs, a shade darker
        rounded_rect(w * 0.2, h * 0.55, w * 0.12, h * 0.42, w * 0.05, shadow),
        rounded_rect(w * 0.62, h * 0.55, w * 0.12, h * 0.42, w * 0.05, shadow),
        # body: a long rounded loaf, the back highest over the shoulders
        f'<path d="M{fmt(w*0.08)} {fmt(h*0.6)}Q{fmt(w*0.06)} {fmt(h*0.24)} {fmt(w*0.32)} {fmt(h*0.22)}'
        f'Q{fmt(w*0.56)} {fmt(h*0.14)} {fmt(w*0.74)} {fmt(h*0.26)}Q{fmt(w*0.86)} {fmt(h*0.4)} {fmt(w*0.8)} {fmt(h*0.68)}'
        f'Q{fmt(w*0.44)} {fmt(h*0.78)} {fmt(w*0.08)} {fmt(h*0.6)}Z" fill="{fur}"/>',
        # near legs with paws
        rounded_rect(w * 0.12, h * 0.56, w * 0.13, h * 0.42, w * 0.055, fur),
        rounded_rect(w * 0.54, h * 0.56, w * 0.13, h * 0.42, w * 0.055, fur),
        # a little tail
        f'<circle cx="{fmt(w*0.07)}" cy="{fmt(h*0.38)}" r="{fmt(h*0.05)}" fill="{fur}"/>',
        # head on a short neck, reaching forward
        f'<ellipse cx="{fmt(w*0.83)}" cy="{fmt(h*0.33)}" rx="{fmt(w*0.12)}" ry="{fmt(h*0.15)}" fill="{fur}"/>',
        f'<ellipse cx="{fmt(w*0.93)}" cy="{fmt(h*0.38)}" rx="{fmt(w*0.06)}" ry="{fmt(h*0.08)}" fill="{fur}"/>',
        f'<circle cx="{fmt(w*0.77)}" cy="{fmt(h*0.2)}" r="{fmt(h*0.055)}" fill="{fur}"/>',
        f'<circle cx="{fmt(w*0.77)}" cy="{fmt(h*0.2)}" r="{fmt(h*0.028)}" fill="{shadow}"/>',
        f'<circle cx="{fmt(w*0.975)}" cy="{fmt(h*0.35)}" r="{fmt(h*0.03)}" fill="{ink}"/>',
        f'<circle cx="{fmt(w*0.86)}" cy="{fmt(h*0.29)}" r="{fmt(h*0.026)}" fill="{ink}"/>',
        f'<circle cx="{fmt(w*0.866)}" cy="{fmt(h*0.282)}" r="{fmt(h*0.009)}" fill="#ffffff"/>',
        f'<path d="M{fmt(w*0.93)} {fmt(h*0.44)}q{fmt(w*0.02)} {fmt(h*0.03)} {fmt(w*0.045)} 0" stroke="{ink}" '
        f'stroke-width="3" stroke-linecap="round" fill="none"/>',
        # the top-left light along the back
        f'<ellipse cx="{fmt(w*0.4)}" cy="{fmt(h*0.26)}" rx="{fmt(w*0.16)}" ry="{fmt(h*0.04)}" fill="#ffffff" fill-opacity="0.8"/>',
    ]
    return doc(w, h, d, "\n".join(parts) + "\n")


def snowbank(w, h, seed):
    """A low drift of snow with a soft rounded top, to stand trees and a snowman on above the
    water; its lower part hides behind the snow strip in front."""
    d = Defs()
    rng = rng_for(f"snowbank{seed}")
    fill = d.vertical([(0, "#ffffff"), (0.55, "#eef7fd"), (1, "#c6e2f3")], 0, h)
    top = h * 0.22
    bump = h * rng.uniform(0.0, 0.08)
    parts = [f'<path d="M0 {fmt(h)}Q{fmt(w * 0.04)} {fmt(top + h * 0.1)} {fmt(w * 0.3)} {fmt(top)}'
             f'Q{fmt(w * 0.55)} {fmt(top - bump)} {fmt(w * 0.75)} {fmt(top + h * 0.04)}'
             f'Q{fmt(w * 0.97)} {fmt(top + h * 0.12)} {fmt(w)} {fmt(h)}Z" fill="{fill}"/>',
             # the blue shade of the drift's foot and the top-left light
             f'<path d="M{fmt(w * 0.06)} {fmt(h * 0.8)}Q{fmt(w * 0.5)} {fmt(h * 0.62)} {fmt(w * 0.94)} {fmt(h * 0.8)}'
             f'L{fmt(w * 0.97)} {fmt(h)}L{fmt(w * 0.03)} {fmt(h)}Z" fill="#b5d8ee" fill-opacity="0.5"/>',
             f'<ellipse cx="{fmt(w * 0.32)}" cy="{fmt(top + h * 0.1)}" rx="{fmt(w * 0.18)}" ry="{fmt(h * 0.06)}" '
             f'fill="#ffffff" fill-opacity="0.9"/>']
    return doc(w, h, d, "\n".join(parts) + "\n")


def sand_island(w, h, seed):
    """A sandy island rising out of the sea, for palms to grow on; its lower part hides behind
    the sea strip in front."""
    d = Defs()
    rng = rng_for(f"island{seed}")
    fill = d.vertical([(0, "#ffe6a6"), (0.5, "#f3cf7e"), (1, "#d9ad5e")], 0, h)
    top = h * 0.3
    parts = [f'<path d="M0 {fmt(h)}Q{fmt(w * 0.06)} {fmt(top)} {fmt(w * 0.42)} {fmt(top - h * 0.06)}'
             f'Q{fmt(w * 0.9)} {fmt(top - h * rng.uniform(0, 0.08))} {fmt(w)} {fmt(h)}Z" fill="{fill}"/>']
    for k in range(3):
        x = w * rng.uniform(0.2, 0.8)
        parts.append(f'<ellipse cx="{fmt(x)}" cy="{fmt(h * rng.uniform(0.5, 0.75))}" rx="{fmt(w * 0.03)}" '
                     f'ry="{fmt(h * 0.04)}" fill="#c9965a" fill-opacity="0.5"/>')
    parts.append(f'<ellipse cx="{fmt(w * 0.35)}" cy="{fmt(top + h * 0.06)}" rx="{fmt(w * 0.2)}" ry="{fmt(h * 0.06)}" '
                 f'fill="#ffffff" fill-opacity="0.45"/>')
    return doc(w, h, d, "\n".join(parts) + "\n")
