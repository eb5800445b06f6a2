#!/usr/bin/env python3
"""Draws the test scene's sun: a warm disc with twelve rounded rays and a soft halo.

    python3 tools/art/sun.py [--out ASSET_DIR]     (writes sprites/test/sun.svg, 2 x 2 units)
"""

import argparse
import math
import os

from svgkit import fmt, svg_doc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sun_svg():
    rays = []
    for i in range(12):
        a = math.radians(i * 30)
        c, s = math.cos(a), math.sin(a)
        r0, r1, half = 72, 94, 11  # ray base radius, tip radius, half the base width
        base_l = (100 + c * r0 - s * half, 100 + s * r0 + c * half)
        base_r = (100 + c * r0 + s * half, 100 + s * r0 - c * half)
        tip = (100 + c * r1, 100 + s * r1)
        rays.append("M{} {}L{} {}L{} {}Z".format(*map(fmt, base_l + tip + base_r)))
    defs = (
        '<radialGradient id="halo"><stop offset="0.45" stop-color="#fff3a0" stop-opacity="0.7"/>'
        '<stop offset="1" stop-color="#fff3a0" stop-opacity="0"/></radialGradient>\n'
        '<linearGradient id="ray" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffd84a"/>'
        '<stop offset="1" stop-color="#ffa62b"/></linearGradient>\n'
        '<radialGradient id="disc" cx="0.38" cy="0.34" r="0.7"><stop offset="0" stop-color="#fff6a8"/>'
        '<stop offset="0.45" stop-color="#ffd23c"/><stop offset="1" stop-color="#ff9f1c"/></radialGradient>\n'
    )
    body = (
        '<circle cx="100" cy="100" r="100" fill="url(#halo)"/>\n'
        # A wide round-joined stroke in the ray colour rounds off the ray tips.
        f'<path d="{"".join(rays)}" fill="url(#ray)" stroke="url(#ray)" stroke-width="8" '
        'stroke-linejoin="round"/>\n'
        '<circle cx="100" cy="100" r="62" fill="url(#disc)"/>\n'
        '<ellipse cx="80" cy="74" rx="20" ry="13" fill="#ffffff" fill-opacity="0.45" '
        'transform="rotate(-30 80 74)"/>\n'
    )
    return svg_doc(200, 200, body, defs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    out = os.path.join(args.out, "sprites", "test")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "sun.svg"), "w") as f:
        f.write(sun_svg())
    print(f"sun.py: wrote {out}/sun.svg")


if __name__ == "__main__":
    main()
