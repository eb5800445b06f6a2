#!/usr/bin/env python3
"""Draws the application icon: three of the game's balloons over a hill, on a rounded tile.

    python3 tools/art/app_icon.py [--out FILE]

Writes packaging/icons/io.github.popride.PopRide.svg (512 x 512); the build bakes the fixed
hicolor sizes from it (cmake/Install.cmake). The balloons use the outline of balloons.py's
"simple" shape, so the icon looks like the balloons the child pops.
"""

import argparse
import os

import balloons
from svgkit import fmt, shade, svg_doc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(REPO, "packaging", "icons", "io.github.popride.PopRide.svg")
SIZE = 512

# (colour, centre x, top y, scale, tilt in degrees, where the string ends)
BALLOONS = [
    ("#4fb6e8", 150, 92, 1.55, -12, (236, 430)),
    ("#ffd23f", 362, 92, 1.55, 12, (276, 430)),
    ("#ff5a5f", 256, 40, 1.9, 0, (256, 436)),
]


def balloon(colour, cx, top, scale, tilt, end):
    shape = balloons.SHAPES["simple"]
    w, h = balloons.W, balloons.H
    gx, gy, grx, gry, grot = shape["gloss"]
    # The knot's bottom in icon coordinates, where the string starts.
    kx, ky = cx, top + h * scale
    string = (f'<path d="M{fmt(kx)} {fmt(ky - 4)}Q{fmt((kx + end[0]) / 2 + 14)} '
              f'{fmt((ky + end[1]) / 2)} {fmt(end[0])} {fmt(end[1])}" fill="none" '
              f'stroke="#ffffff" stroke-width="5" stroke-linecap="round" opacity="0.9"/>')
    group = (f'<g transform="rotate({fmt(tilt)} {fmt(kx)} {fmt(ky)}) '
             f'translate({fmt(cx - w / 2 * scale)} {fmt(top)}) scale({fmt(scale)})">'
             f'<path d="{shape["path"]}" fill="{colour}" stroke="{shade(colour, -0.35)}" '
             f'stroke-width="3" stroke-linejoin="round"/>'
             f'<path d="{balloons.knot(shape["knot_y"])}" fill="{shade(colour, -0.2)}"/>'
             f'<ellipse cx="{fmt(gx)}" cy="{fmt(gy)}" rx="{fmt(grx)}" ry="{fmt(gry)}" '
             f'transform="rotate({fmt(grot)} {fmt(gx)} {fmt(gy)})" fill="#ffffff" opacity="0.55"/>'
             "</g>")
    return string + group


def icon():
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#d9f2ff"/>'
            "</linearGradient>\n"
            '<clipPath id="tile"><rect x="16" y="16" width="480" height="480" rx="96"/></clipPath>\n')
    body = ('<rect x="16" y="24" width="480" height="480" rx="96" fill="#1c3b6b" opacity="0.25"/>\n'
            '<g clip-path="url(#tile)">'
            '<rect x="16" y="16" width="480" height="480" fill="url(#sky)"/>'
            '<path d="M16 420Q140 360 270 400T496 380V496H16Z" fill="#6cc24a"/>'
            '<path d="M16 450Q160 410 300 440T496 430V496H16Z" fill="#4fae4a"/>'
            "</g>\n")
    for b in BALLOONS:
        body += balloon(*b) + "\n"
    return svg_doc(SIZE, SIZE, body, defs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=OUT)
    args = ap.parse_args()
    os.makedirs(os.path.dirname(args.out), exist_ok=True)
    with open(args.out, "w") as f:
        f.write(icon())


if __name__ == "__main__":
    main()
