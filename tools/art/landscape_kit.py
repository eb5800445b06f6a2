"""Drawing helpers for the landscapes: periodic strips that tile seamlessly, skies, clouds and
the props drawn for the worlds. Coordinates are reference px (100 px = 1 world unit), y down.

A strip of width W tiles seamlessly when everything on it is periodic in W: profiles are sums of
sines with whole periods over W or of bumps measured with the wrapped distance, and decorations
that cross an edge are drawn again one period over (`wrapped`).
"""

import math
import random

from svgkit import fmt, shade, svg_doc


# --- Colours ---------------------------------------------------------------------------------


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ca = [int(a[i : i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i : i + 2], 16) for i in (1, 3, 5)]
    return "#%02x%02x%02x" % tuple(round(x + (y - x) * t) for x, y in zip(ca, cb))


def haze(colour, sky, t):
    """Far things take on the sky's colour: paler and bluer with distance."""
    return mix(colour, sky, t)


class Defs:
    """Collects gradient definitions with unique ids."""

    def __init__(self, prefix="g"):
        self.items = []
        self.prefix = prefix
        self.n = 0

    def _id(self):
        self.n += 1
        return f"{self.prefix}{self.n}"

    def vertical(self, stops, y1=None, y2=None):
        """A top-to-bottom gradient; with y1/y2 in user space (shared by several shapes)."""
        gid = self._id()
        if y1 is None:
            head = f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
        else:
            head = (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" '
                    f'y1="{fmt(y1)}" x2="0" y2="{fmt(y2)}">')
        self.items.append(head + _stops(stops) + "</linearGradient>\n")
        return f"url(#{gid})"

    def diagonal(self, stops):
        """Top-left light to bottom-right shade, in the shape's own box."""
        gid = self._id()
        self.items.append(f'<linearGradient id="{gid}" x1="0" y1="0" x2="1" y2="1">' +
                          _stops(stops) + "</linearGradient>\n")
        return f"url(#{gid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        gid = self._id()
        self.items.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}">' +
                          _stops(stops) + "</radialGradient>\n")
        return f"url(#{gid})"

    def clip(self, path_d):
        gid = self._id()
        self.items.append(f'<clipPath id="{gid}"><path d="{path_d}"/></clipPath>\n')
        return f"url(#{gid})"

    def text(self):
        return "".join(self.items)


def _stops(stops):
    out = []
    for s in stops:
        off, col = s[0], s[1]
        op = f' stop-opacity="{fmt(s[2])}"' if len(s) > 2 else ""
        out.append(f'<stop offset="{fmt(off)}" stop-color="{col}"{op}/>')
    return "".join(out)


def doc(width, height, defs, body):
    return svg_doc(width, height, body, defs.text())


# --- Periodic profiles -----------------------------------------------------------------------


def wrap_dist(x, c, period):
    d = (x - c) % period
    return min(d, period - d)


def sine_profile(period, base, terms):
    """y(x) = base - sum(a * sin(2 pi k x / period + phase)) for (k, a, phase): whole periods."""

    def f(x):
        return base - sum(a * math.sin(2 * math.pi * k * x / period + ph) for k, a, ph in terms)

    return f


def bump_profile(period, base, bumps, sharp=2.0):
    """Rounded hills or peaks: base - sum(h * exp(-(d / w) ** sharp)) with the wrapped distance."""

    def f(x):
        return base - sum(h * math.exp(-((wrap_dist(x, c, period) / w) ** sharp))
                          for c, h, w in bumps)

    return f


def combine(*fs):
    """The highest (smallest y) of several profiles."""
    return lambda x: min(f(x) for f in fs)


def add(f, g, base):
    """f plus g's rise above base."""
    return lambda x: f(x) + (g(x) - base)


def profile_points(f, width, step=8):
    n = max(2, int(math.ceil(width / step)))
    return [(width * i / n, f(width * i / n)) for i in range(n + 1)]


def area_path(f, width, bottom, step=8):
    """The closed area under a profile, down to `bottom`."""
    pts = profile_points(f, width, step)
    d = [f"M0 {fmt(bottom)}"]
    d += [f"L{fmt(x)} {fmt(y)}" for x, y in pts]
    d.append(f"L{fmt(width)} {fmt(bottom)}Z")
    return "".join(d)


def line_path(f, width, step=8, x0=0.0):
    pts = profile_points(f, width, step)
    return "M" + "L".join(f"{fmt(x + x0)} {fmt(y)}" for x, y in pts)


def band_path(top, bottom, width, step=8):
    """The area between two profiles."""
    a = profile_points(top, width, step)
    b = profile_points(bottom, width, step)[::-1]
    return ("M" + "L".join(f"{fmt(x)} {fmt(y)}" for x, y in a) + "L" +
            "L".join(f"{fmt(x)} {fmt(y)}" for x, y in b) + "Z")


def wrapped(x, half_width, period):
    """Where to draw a decoration at x so that the strip stays periodic: x, and x -/+ period when
    it crosses an edge."""
    out = [x]
    if x - half_width < 0:
        out.append(x + period)
    if x + half_width > period:
        out.append(x - period)
    return out


def place(items, period):
    """Each (x, half_width, svg_with_{x}) drawn at its wrapped positions."""
    out = []
    for x, hw, make in items:
        for xx in wrapped(x, hw, period):
            out.append(make(xx))
    return "".join(out)


# --- Shapes ------------------------------------------------------------------------------------


def puffs_path(circles):
    """A union of circles as one path (rsvg fills overlapping subpaths with nonzero)."""
    d = []
    for cx, cy, r in circles:
        d.append(f"M{fmt(cx - r)} {fmt(cy)}a{fmt(r)} {fmt(r)} 0 1 0 {fmt(2 * r)} 0"
                 f"a{fmt(r)} {fmt(r)} 0 1 0 {fmt(-2 * r)} 0Z")
    return "".join(d)


def blob(cx, cy, rx, ry, n, rng, wobble=0.12, rot=0.0):
    """A soft irregular round shape: a closed smooth curve through n jittered points."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rot
        k = 1 + rng.uniform(-wobble, wobble)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Catmull-Rom through the points, as cubic Beziers."""
    n = len(pts)
    d = [f"M{fmt(pts[0][0])} {fmt(pts[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{fmt(c1[0])} {fmt(c1[1])} {fmt(c2[0])} {fmt(c2[1])} {fmt(p2[0])} {fmt(p2[1])}")
    return "".join(d) + "Z"


def rounded_rect(x, y, w, h, r, fill, extra=""):
    return (f'<rect x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" rx="{fmt(r)}" '
            f'fill="{fill}"{extra}/>')


def tuft(x, y, h, w, colour, blades=5, lean=0.0):
    """A tuft of grass: rounded blades fanning out from (x, y)."""
    d = []
    for i in range(blades):
        t = (i / (blades - 1)) - 0.5 if blades > 1 else 0
        tip = (x + t * w * 1.6 + lean * h, y - h * (1 - abs(t) * 0.7))
        bw = w / blades * 0.9
        d.append(f"M{fmt(x + t * w - bw)} {fmt(y)}Q{fmt(x + t * w * 1.2)} {fmt((y + tip[1]) / 2)} "
                 f"{fmt(tip[0])} {fmt(tip[1])}Q{fmt(x + t * w * 1.1 + bw)} {fmt((y + tip[1]) / 2)} "
                 f"{fmt(x + t * w + bw)} {fmt(y)}Z")
    return f'<path d="{"".join(d)}" fill="{colour}"/>'


def flower(x, y, r, petal, centre):
    ps = "".join(f'<circle cx="{fmt(x + r * math.cos(a))}" cy="{fmt(y + r * math.sin(a))}" '
                 f'r="{fmt(r * 0.75)}" fill="{petal}"/>'
                 for a in (2 * math.pi * i / 5 - math.pi / 2 for i in range(5)))
    return ps + f'<circle cx="{fmt(x)}" cy="{fmt(y)}" r="{fmt(r * 0.6)}" fill="{centre}"/>'


def pebble(x, y, rx, ry, colour, light):
    return (f'<ellipse cx="{fmt(x)}" cy="{fmt(y)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="{colour}"/>'
            f'<ellipse cx="{fmt(x - rx * 0.25)}" cy="{fmt(y - ry * 0.35)}" rx="{fmt(rx * 0.5)}" '
            f'ry="{fmt(ry * 0.35)}" fill="{light}" fill-opacity="0.6"/>')


def leaf_path(x, y, length, width, angle):
    """A pointed leaf from (x, y) towards `angle` degrees (0: right, -90: up)."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)
    tip = (x + ca * length, y + sa * length)
    nx, ny = -sa * width, ca * width
    m1 = (x + ca * length * 0.45 + nx, y + sa * length * 0.45 + ny)
    m2 = (x + ca * length * 0.45 - nx, y + sa * length * 0.45 - ny)
    return (f"M{fmt(x)} {fmt(y)}Q{fmt(m1[0])} {fmt(m1[1])} {fmt(tip[0])} {fmt(tip[1])}"
            f"Q{fmt(m2[0])} {fmt(m2[1])} {fmt(x)} {fmt(y)}Z")


def rng_for(name):
    return random.Random(sum(ord(c) * (i + 1) for i, c in enumerate(name)))
