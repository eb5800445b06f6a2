#!/usr/bin/env python3
"""Draws the game's one sun: a warm disc with twelve rounded rays, a soft halo and a friendly
face. Every landscape, the map's cards and the test scene use this same sun.

    python3 tools/art/sun.py [--out ASSET_DIR]
        writes sprites/landscape/sun.svg (256 x 256 px, the size the worlds place it at)
        and sprites/test/sun.svg (200 x 200 px, the test scene's 2 x 2 units)

Other generators draw it inline with sun_body(cx, cy, r, prefix).
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import fmt, svg_doc  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INK = "#5a3a1a"  # the warm brown of the laughing sun balloon's face: never black on a child's sun


def sun_defs(prefix=""):
    p = prefix
    return (
        f'<radialGradient id="{p}halo"><stop offset="0.45" stop-color="#fff3a0" stop-opacity="0.7"/>'
        '<stop offset="1" stop-color="#fff3a0" stop-opacity="0"/></radialGradient>\n'
        f'<linearGradient id="{p}ray" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffd84a"/>'
        '<stop offset="1" stop-color="#ffa62b"/></linearGradient>\n'
        f'<radialGradient id="{p}disc" cx="0.38" cy="0.34" r="0.7"><stop offset="0" stop-color="#fff6a8"/>'
        '<stop offset="0.45" stop-color="#ffd23c"/><stop offset="1" stop-color="#ff9f1c"/></radialGradient>\n'
    )


def sun_body(cx, cy, r, prefix=""):
    """The sun centred on (cx, cy), r its outer radius (the halo's); gradients from sun_defs."""
    k = r / 100.0
    p = prefix

    def X(v):
        return fmt(cx + (v - 100) * k)

    def Y(v):
        return fmt(cy + (v - 100) * k)

    rays = []
    for i in range(12):
        a = math.radians(i * 30 + 15)
        c, s = math.cos(a), math.sin(a)
        r0, r1, half = 72, 94, 11  # ray base radius, tip radius, half the base width
        pts = [(100 + c * r0 - s * half, 100 + s * r0 + c * half), (100 + c * r1, 100 + s * r1),
               (100 + c * r0 + s * half, 100 + s * r0 - c * half)]
        rays.append("M{} {}L{} {}L{} {}Z".format(*[f(v) for pt in pts for f, v in zip((X, Y), pt)]))
    eye = ""
    for ex in (80, 120):
        eye += (f'<ellipse cx="{X(ex)}" cy="{Y(92)}" rx="{fmt(7 * k)}" ry="{fmt(9.5 * k)}" fill="{INK}"/>'
                f'<circle cx="{X(ex + 2.5)}" cy="{Y(88)}" r="{fmt(3 * k)}" fill="#ffffff"/>')
    cheeks = "".join(f'<ellipse cx="{X(x)}" cy="{Y(110)}" rx="{fmt(10 * k)}" ry="{fmt(6.5 * k)}" '
                     'fill="#ff7a6b" fill-opacity="0.45"/>' for x in (66, 134))
    smile = (f'<path d="M{X(82)} {Y(112)}Q{X(100)} {Y(130)} {X(118)} {Y(112)}" fill="none" '
             f'stroke="{INK}" stroke-width="{fmt(5.5 * k)}" stroke-linecap="round"/>')
    return (
        f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}" fill="url(#{p}halo)"/>\n'
        # A wide round-joined stroke in the ray colour rounds off the ray tips.
        f'<path d="{"".join(rays)}" fill="url(#{p}ray)" stroke="url(#{p}ray)" '
        f'stroke-width="{fmt(8 * k)}" stroke-linejoin="round"/>\n'
        f'<circle cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(62 * k)}" fill="url(#{p}disc)"/>\n'
        f'<ellipse cx="{X(76)}" cy="{Y(66)}" rx="{fmt(16 * k)}" ry="{fmt(9 * k)}" fill="#ffffff" '
        f'fill-opacity="0.45" transform="rotate(-30 {X(76)} {Y(66)})"/>\n'
        + cheeks + eye + smile + "\n"
    )


def sun_svg(size):
    return svg_doc(size, size, sun_body(size / 2, size / 2, size / 2), sun_defs())


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    for rel, size in (("sprites/landscape/sun.svg", 256), ("sprites/test/sun.svg", 200)):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(sun_svg(size))
        print(f"sun.py: wrote {path}")


if __name__ == "__main__":
    main()
