#!/usr/bin/env python3
"""Draws the balloon bodies: three layers per shape plus the string.

    python3 tools/art/balloons.py [--out ASSET_DIR]

For each shape it writes sprites/balloons/<shape>_stroke.svg (rim and knot, mid grey so the
engine's colour multiply turns it into a darker shade of the balloon colour), <shape>_body.svg
(near-white shading, tinted by the engine) and <shape>_cover.svg (white gloss, drawn untinted
over the body), plus balloon_string.svg. All layers of a shape share one canvas, so they line up
when drawn at the same position; the knot ends at the canvas's bottom edge, where the string's
top (its pivot) is attached.
"""

import argparse
import json
import os

from svgkit import fmt, heart_path, rounded_polygon, star_points, svg_doc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

W, H = 104, 120  # every layer's canvas in reference px (1.04 x 1.2 world units)
CX = W / 2
RIM_PX = 4.0
RIM_GREY = "#a3a3a3"
STRING_W, STRING_H = 16, 44


def classic(top, widest_y, rx, neck_y, neck_bulge=0.0):
    """An egg-like balloon: round on top, tapering towards the neck."""
    l, r = CX - rx, CX + rx
    k = neck_bulge
    return (
        f"M{fmt(CX)} {fmt(top)}"
        f"C{fmt(CX + rx * 0.56)} {fmt(top)} {fmt(r)} {fmt(widest_y - (widest_y - top) * 0.55)} "
        f"{fmt(r)} {fmt(widest_y)}"
        f"C{fmt(r)} {fmt(widest_y + (neck_y - widest_y) * 0.5)} {fmt(CX + rx * (0.5 + k))} "
        f"{fmt(neck_y - 6)} {fmt(CX + 4)} {fmt(neck_y - 1)}"
        f"Q{fmt(CX)} {fmt(neck_y + 1)} {fmt(CX - 4)} {fmt(neck_y - 1)}"
        f"C{fmt(CX - rx * (0.5 + k))} {fmt(neck_y - 6)} {fmt(l)} "
        f"{fmt(widest_y + (neck_y - widest_y) * 0.5)} {fmt(l)} {fmt(widest_y)}"
        f"C{fmt(l)} {fmt(widest_y - (widest_y - top) * 0.55)} {fmt(CX - rx * 0.56)} {fmt(top)} "
        f"{fmt(CX)} {fmt(top)}Z"
    )


def knot(top):
    """The tied knot: a small flared cone from `top` down to the canvas's bottom edge."""
    b = H
    return (
        f"M{fmt(CX - 2.5)} {fmt(top)}L{fmt(CX + 2.5)} {fmt(top)}"
        f"C{fmt(CX + 3)} {fmt(b - 7)} {fmt(CX + 7)} {fmt(b - 3)} {fmt(CX + 7)} {fmt(b - 1.5)}"
        f"Q{fmt(CX + 7)} {fmt(b)} {fmt(CX + 5)} {fmt(b)}"
        f"L{fmt(CX - 5)} {fmt(b)}Q{fmt(CX - 7)} {fmt(b)} {fmt(CX - 7)} {fmt(b - 1.5)}"
        f"C{fmt(CX - 7)} {fmt(b - 3)} {fmt(CX - 3)} {fmt(b - 7)} {fmt(CX - 2.5)} {fmt(top)}Z"
    )


def star_outline():
    pts = star_points(CX, 57, 50, 27)
    return rounded_polygon(pts, 9), 57 + 27 + 1.5  # path, y where the neck leaves the rim


# Each shape: outline path, the y where the knot (or a foil neck) starts, the main highlight
# (centre x, centre y, rx, ry, rotation) and whether a foil neck joins body and knot.
SHAPES = {
    "simple": dict(path=classic(4, 48, 47, 105), knot_y=102, gloss=(33, 30, 9, 17, 28)),
    "simplenew": dict(path=classic(5, 52, 48, 104, 0.12), knot_y=101, gloss=(31, 34, 10, 18, 32)),
    "stars": dict(path=classic(4, 48, 47, 105), knot_y=102, gloss=(33, 30, 9, 17, 28)),
    "heart": dict(path=heart_path(CX, 8, 99, 93, 8), knot_y=99, gloss=(27, 28, 8, 13, 45)),
    "star": dict(path=star_outline()[0], neck_from=star_outline()[1], knot_y=104,
                 gloss=(38, 44, 6, 12, 35)),
}


def stroke_svg(shape):
    body = (
        f'<path d="{shape["path"]}" fill="none" stroke="{RIM_GREY}" stroke-width="{fmt(RIM_PX)}" '
        'stroke-linejoin="round"/>\n'
    )
    if "neck_from" in shape:
        n0, n1 = shape["neck_from"], shape["knot_y"] + 1
        body += (
            f'<path d="M{fmt(CX - 3.5)} {fmt(n0)}L{fmt(CX + 3.5)} {fmt(n0)}L{fmt(CX + 2)} {fmt(n1)}'
            f'L{fmt(CX - 2)} {fmt(n1)}Z" fill="url(#knot)"/>\n'
        )
    body += f'<path d="{knot(shape["knot_y"])}" fill="url(#knot)"/>\n'
    defs = (
        '<linearGradient id="knot" x1="0" y1="0" x2="1" y2="1">'
        '<stop offset="0" stop-color="#b4b4b4"/><stop offset="1" stop-color="#7e7e7e"/>'
        "</linearGradient>\n"
    )
    return svg_doc(W, H, body, defs)


def body_svg(shape):
    # One soft light from the top left; the far side darkens but stays light enough to tint.
    defs = (
        '<radialGradient id="shade" cx="0.36" cy="0.3" r="0.78" fx="0.32" fy="0.24">'
        '<stop offset="0" stop-color="#ffffff"/>'
        '<stop offset="0.5" stop-color="#f2f2f2"/>'
        '<stop offset="0.86" stop-color="#d5d5d5"/>'
        '<stop offset="1" stop-color="#c6c6c6"/>'
        "</radialGradient>\n"
    )
    return svg_doc(W, H, f'<path d="{shape["path"]}" fill="url(#shade)"/>\n', defs)


def cover_svg(name, shape):
    gx, gy, rx, ry, rot = shape["gloss"]
    defs = (
        '<radialGradient id="gloss">'
        '<stop offset="0" stop-color="#ffffff" stop-opacity="0.95"/>'
        '<stop offset="0.6" stop-color="#ffffff" stop-opacity="0.55"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/>'
        "</radialGradient>\n"
        # Back light along the lower right edge keeps the balloon's edge readable on dark skies.
        '<linearGradient id="rim" x1="0.15" y1="0.1" x2="0.85" y2="0.95">'
        '<stop offset="0.5" stop-color="#ffffff" stop-opacity="0"/>'
        '<stop offset="1" stop-color="#ffffff" stop-opacity="0.6"/>'
        "</linearGradient>\n"
        f'<clipPath id="inside"><path d="{shape["path"]}"/></clipPath>\n'
    )
    body = (
        f'<path d="{shape["path"]}" fill="none" stroke="url(#rim)" stroke-width="9" '
        'clip-path="url(#inside)"/>\n'
        f'<ellipse cx="{fmt(gx)}" cy="{fmt(gy)}" rx="{fmt(rx)}" ry="{fmt(ry)}" fill="url(#gloss)" '
        f'transform="rotate({fmt(rot)} {fmt(gx)} {fmt(gy)})"/>\n'
    )
    dot = (gx - rx * 0.4 - 2, gy + ry + 7)
    body += f'<circle cx="{fmt(dot[0])}" cy="{fmt(dot[1])}" r="3" fill="#ffffff" fill-opacity="0.7"/>\n'
    if name == "stars":
        # Printed stars: white, so they show on every tint.
        for x, y, r, turn in [(67, 27, 7, 8), (80, 57, 6, -12), (55, 55, 8, 4), (38, 80, 6, -6),
                              (66, 84, 5, 14), (82, 34, 3.5, 0)]:
            pts = star_points(x, y, r, r * 0.48, rotation=-90 + turn)
            body += (f'<path d="{rounded_polygon(pts, 1.4)}" fill="#ffffff" fill-opacity="0.85" '
                     'clip-path="url(#inside)"/>\n')
    return svg_doc(W, H, body, defs)


def string_svg():
    c = STRING_W / 2
    d = (f"M{fmt(c)} 0C{fmt(c - 5)} 9 {fmt(c + 5)} 16 {fmt(c)} 24"
         f"S{fmt(c - 4)} 36 {fmt(c + 1)} {fmt(STRING_H - 2)}")
    body = (
        f'<path d="{d}" fill="none" stroke="#5b6472" stroke-opacity="0.45" stroke-width="3.6" '
        'stroke-linecap="round"/>\n'
        f'<path d="{d}" fill="none" stroke="#f6f6f6" stroke-width="2.2" stroke-linecap="round"/>\n'
    )
    return svg_doc(STRING_W, STRING_H, body)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    out = os.path.join(args.out, "sprites", "balloons")
    os.makedirs(out, exist_ok=True)

    def write(name, text):
        with open(os.path.join(out, name), "w") as f:
            f.write(text)

    for name, shape in SHAPES.items():
        write(f"{name}_stroke.svg", stroke_svg(shape))
        write(f"{name}_body.svg", body_svg(shape))
        write(f"{name}_cover.svg", cover_svg(name, shape))
    write("balloon_string.svg", string_svg())
    # The string hangs from its top centre (pivot y counts up from the bottom edge).
    write("balloon_string.sprite.json", json.dumps({"pivot": [0.5, 1.0]}) + "\n")
    print(f"balloons.py: wrote {len(SHAPES) * 3 + 1} pictures to {out}")


if __name__ == "__main__":
    main()
