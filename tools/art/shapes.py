#!/usr/bin/env python3
"""Draws the geometric shape pictures (one bright colour each, soft top-left light).

    python3 tools/art/shapes.py [--out ASSET_DIR]

Writes sprites/shapes/<shape>.svg. Sizes are in reference px (100 px = 1 world unit); every
shape is at least 1.2 units across so it stays a good touch target.
"""

import argparse
import os

from svgkit import fmt, heart_path, rounded_polygon, shade, star_points, svg_doc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
M = 5  # margin around every shape


def rect_path(x, y, w, h, r):
    return rounded_polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], r)


def ellipse_path(cx, cy, rx, ry):
    return (f"M{fmt(cx - rx)} {fmt(cy)}A{fmt(rx)} {fmt(ry)} 0 1 1 {fmt(cx + rx)} {fmt(cy)}"
            f"A{fmt(rx)} {fmt(ry)} 0 1 1 {fmt(cx - rx)} {fmt(cy)}Z")


def triangle():
    side = 168
    h = side * 3 ** 0.5 / 2
    w = side + 2 * M
    top = M + 2
    pts = [(w / 2, top), (w / 2 + side / 2, top + h), (w / 2 - side / 2, top + h)]
    return w, h + 2 * M + 4, rounded_polygon(pts, 20)


def star():
    r = 84
    pts = star_points(r + M, r + M + 4, r, r * 0.5)
    return 2 * (r + M), 2 * r * 0.905 + 2 * M + 4, rounded_polygon(pts, 12)


def diamond():
    w, h = 136, 176
    pts = [(w / 2 + M, M), (w + M, h / 2 + M), (w / 2 + M, h + M), (M, h / 2 + M)]
    return w + 2 * M, h + 2 * M, rounded_polygon(pts, 14)


# name: (colour, (canvas width, canvas height, path))
SHAPES = {
    "circle": ("#ff4a4a", (160, 160, ellipse_path(80, 80, 75, 75))),
    "square": ("#3d8bff", (160, 160, rect_path(M, M, 150, 150, 24))),
    "triangle": ("#3fcb4a", triangle()),
    "star": ("#ffc81f", star()),
    "heart": ("#ff5cab", (170, 156, heart_path(85, M + 4, 160, 144))),
    "rectangle": ("#ff9320", (210, 130, rect_path(M, M, 200, 120, 22))),
    "oval": ("#9b5cff", (200, 140, ellipse_path(100, 70, 95, 65))),
    "diamond": ("#19c6cf", diamond()),
}


def shape_svg(colour, width, height, d):
    defs = (
        f'<linearGradient id="base" x1="0.2" y1="0" x2="0.8" y2="1">'
        f'<stop offset="0" stop-color="{shade(colour, 0.32)}"/>'
        f'<stop offset="0.5" stop-color="{colour}"/>'
        f'<stop offset="1" stop-color="{shade(colour, -0.25)}"/>'
        "</linearGradient>\n"
        # A darker base inside the lower edge gives the shape body without an outline.
        f'<radialGradient id="depth" cx="0.5" cy="0.35" r="0.72">'
        f'<stop offset="0.7" stop-color="{shade(colour, -0.45)}" stop-opacity="0"/>'
        f'<stop offset="1" stop-color="{shade(colour, -0.45)}" stop-opacity="0.55"/>'
        "</radialGradient>\n"
        '<radialGradient id="shine" cx="0.32" cy="0.26" r="0.42">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.75"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/>'
        "</radialGradient>\n"
    )
    body = (
        f'<path d="{d}" fill="url(#base)"/>\n'
        f'<path d="{d}" fill="url(#depth)"/>\n'
        f'<path d="{d}" fill="url(#shine)"/>\n'
    )
    return svg_doc(width, height, body, defs)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    out = os.path.join(args.out, "sprites", "shapes")
    os.makedirs(out, exist_ok=True)
    for name, (colour, (w, h, d)) in SHAPES.items():
        with open(os.path.join(out, f"{name}.svg"), "w") as f:
            f.write(shape_svg(colour, w, h, d))
    print(f"shapes.py: wrote {len(SHAPES)} pictures to {out}")


if __name__ == "__main__":
    main()
