"""Small helpers shared by the art generators: numbers, colours, rounded polygons, stars."""

import colorsys
import math


def fmt(x):
    s = f"{x:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def rgb_to_hls(r, g, b):
    """colorsys.rgb_to_hls as Python 3.11.5 and later compute it: earlier patch releases round
    the saturation of light colours differently (2.0 - sum), which changed a shade by one step,
    so the art did not come out byte for byte on every interpreter."""
    maxc, minc = max(r, g, b), min(r, g, b)
    sumc, rangec = maxc + minc, maxc - minc
    l = sumc / 2.0
    if minc == maxc:
        return 0.0, l, 0.0
    s = rangec / sumc if l <= 0.5 else rangec / (2.0 - maxc - minc)
    rc, gc, bc = ((maxc - c) / rangec for c in (r, g, b))
    if r == maxc:
        h = bc - gc
    elif g == maxc:
        h = 2.0 + rc - bc
    else:
        h = 4.0 + gc - rc
    return (h / 6.0) % 1.0, l, s


def shade(hex_colour, light):
    """Moves a colour's lightness by `light` (-1..1) keeping its hue and saturation."""
    r, g, b = (int(hex_colour[i : i + 2], 16) / 255 for i in (1, 3, 5))
    h, l, s = rgb_to_hls(r, g, b)
    l = min(1.0, max(0.0, l + light * (1 - l if light > 0 else l)))
    return "#%02x%02x%02x" % tuple(round(c * 255) for c in colorsys.hls_to_rgb(h, l, s))


def rounded_polygon(points, radius):
    """Closed path through `points` with every corner rounded by about `radius` px.

    Each corner is cut back along both edges (never past an edge's midpoint) and bridged with a
    quadratic curve whose control point is the corner, which keeps the outline smooth.
    """
    n = len(points)
    cuts = []
    for i in range(n):
        p = points[i]
        a, b = points[i - 1], points[(i + 1) % n]
        la = math.dist(p, a)
        lb = math.dist(p, b)
        r = min(radius, la / 2, lb / 2)
        pa = (p[0] + (a[0] - p[0]) * r / la, p[1] + (a[1] - p[1]) * r / la)
        pb = (p[0] + (b[0] - p[0]) * r / lb, p[1] + (b[1] - p[1]) * r / lb)
        cuts.append((pa, p, pb))
    parts = [f"M{fmt(cuts[0][2][0])} {fmt(cuts[0][2][1])}"]
    for i in range(1, n + 1):
        pa, p, pb = cuts[i % n]
        parts.append(f"L{fmt(pa[0])} {fmt(pa[1])}Q{fmt(p[0])} {fmt(p[1])} {fmt(pb[0])} {fmt(pb[1])}")
    return "".join(parts) + "Z"


def star_points(cx, cy, outer, inner, points=5, rotation=-90.0):
    """Vertices of a star, the first tip pointing at `rotation` degrees (default: straight up)."""
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rotation + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def heart_path(cx, top, width, height, tip_radius=10.0):
    """A heart of two round lobes joined by straight sides to a rounded tip at top + height."""
    lobe = width / (2 * 1.76)  # lobe radius; the lobe centres sit 0.76 radii off the middle
    off = lobe * 0.76
    cy = top + lobe
    dip_y = cy - math.sqrt(lobe * lobe - off * off)
    tip = (cx, top + height)

    def tangent(side):
        c = (cx + side * off, cy)
        d = math.dist(c, tip)
        base = math.atan2(tip[1] - c[1], tip[0] - c[0])
        a = base - side * math.acos(lobe / d)
        return (c[0] + lobe * math.cos(a), c[1] + lobe * math.sin(a))

    right, left = tangent(1), tangent(-1)

    def toward(p, q, dist):
        length = math.dist(p, q)
        return (p[0] + (q[0] - p[0]) * dist / length, p[1] + (q[1] - p[1]) * dist / length)

    tip_r, tip_l = toward(tip, right, tip_radius), toward(tip, left, tip_radius)
    r = fmt(lobe)
    return (
        f"M{fmt(tip_r[0])} {fmt(tip_r[1])}L{fmt(right[0])} {fmt(right[1])}"
        f"A{r} {r} 0 1 0 {fmt(cx)} {fmt(dip_y)}"
        f"A{r} {r} 0 1 0 {fmt(left[0])} {fmt(left[1])}"
        f"L{fmt(tip_l[0])} {fmt(tip_l[1])}Q{fmt(tip[0])} {fmt(tip[1])} {fmt(tip_r[0])} {fmt(tip_r[1])}Z"
    )


def svg_doc(width, height, body, defs=""):
    w, h = fmt(width), fmt(height)
    head = f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
    return head + (f"<defs>\n{defs}</defs>\n" if defs else "") + body + "</svg>\n"
