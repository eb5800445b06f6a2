#!/usr/bin/python3
"""Draws the grown-ups' popups: assets/sprites/ui/grownups/*.svg (panels, switch, row icons,
the rate and share buttons).

    /usr/bin/python3 grownup_art.py [--out ASSET_DIR]

Same look and helpers as lobby_art.py (soft panels, one top-left light, no thin lines); UI
sprites fill the rectangle the template gives them, so only their aspect matters.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobby_art  # noqa: E402
from lobby_art import lin, panel, write  # noqa: E402
from svgkit import fmt, rounded_polygon, shade, star_points  # noqa: E402

D = "sprites/ui/grownups"


def icon_disc(colour, glyph, s=160):
    """A round, lightly shaded badge with a white glyph (drawn on a 160 x 160 canvas)."""
    r = s / 2
    defs = lin("i", [(0, shade(colour, 0.28)), (1, shade(colour, -0.1))])
    body = (f'<circle cx="{r}" cy="{r + 5}" r="{r - 4}" fill="#1c2a4a" opacity="0.18"/>'
            f'<circle cx="{r}" cy="{r}" r="{r - 4}" fill="url(#i)"/>'
            f'<ellipse cx="{r - 16}" cy="{r - 42}" rx="{r * 0.42}" ry="{r * 0.18}" fill="#ffffff" opacity="0.3"/>'
            + glyph)
    return body, defs


def speaker(cx, cy):
    body = (f'<path d="M{cx - 38} {cy - 16}h20l26 -24v80l-26 -24h-20z" fill="#ffffff" '
            f'stroke="#ffffff" stroke-width="8" stroke-linejoin="round"/>')
    for i, rr in enumerate((22, 40)):
        body += (f'<path d="M{cx + 14 + rr * math.cos(-0.8):.1f} {cy + 8 + rr * math.sin(-0.8):.1f}'
                 f'A{rr} {rr} 0 0 1 {cx + 14 + rr * math.cos(0.8):.1f} {cy + 8 + rr * math.sin(0.8):.1f}" '
                 f'fill="none" stroke="#ffffff" stroke-width="10" stroke-linecap="round"/>')
    return body


def note(cx, cy):
    return (f'<ellipse cx="{cx - 22}" cy="{cy + 30}" rx="20" ry="15" transform="rotate(-20 {cx - 22} {cy + 30})" fill="#ffffff"/>'
            f'<ellipse cx="{cx + 26}" cy="{cy + 20}" rx="20" ry="15" transform="rotate(-20 {cx + 26} {cy + 20})" fill="#ffffff"/>'
            f'<path d="M{cx - 6} {cy + 30}V{cy - 34}L{cx + 42} {cy - 44}V{cy + 20}" fill="none" stroke="#ffffff" '
            f'stroke-width="11" stroke-linejoin="round"/>'
            f'<path d="M{cx - 6} {cy - 34}L{cx + 42} {cy - 44}V{cy - 26}L{cx - 6} {cy - 16}Z" fill="#ffffff"/>')


def chart(cx, cy):
    out = ""
    for i, h in enumerate((34, 58, 82)):
        x = cx - 44 + i * 32
        out += f'<rect x="{x}" y="{cy + 40 - h}" width="24" height="{h}" rx="8" fill="#ffffff"/>'
    return out + f'<rect x="{cx - 52}" y="{cy + 42}" width="104" height="10" rx="5" fill="#ffffff" opacity="0.8"/>'


def window_lock(cx, cy):
    return (f'<rect x="{cx - 46}" y="{cy - 40}" width="92" height="70" rx="12" fill="none" stroke="#ffffff" stroke-width="10"/>'
            f'<rect x="{cx - 46}" y="{cy - 40}" width="92" height="18" rx="8" fill="#ffffff"/>'
            f'<path d="M{cx + 8} {cy + 26}v-10q0 -16 16 -16q16 0 16 16v10" fill="none" stroke="#ffffff" stroke-width="8"/>'
            f'<rect x="{cx + 2}" y="{cy + 22}" width="44" height="34" rx="8" fill="#ffffff"/>')


def page(cx, cy):
    return (f'<path d="M{cx - 34} {cy - 48}h44l26 26v70q0 6 -6 6h-64q-6 0 -6 -6v-90q0 -6 6 -6z" fill="#ffffff"/>'
            f'<path d="M{cx + 10} {cy - 48}v26h26" fill="#d8def0"/>'
            + "".join(f'<rect x="{cx - 24}" y="{cy - 14 + 18 * i}" width="{44 - 8 * (i == 2)}" height="8" rx="4" fill="#7b8ff7"/>'
                      for i in range(3)))


def envelope(cx, cy):
    return (f'<rect x="{cx - 50}" y="{cy - 34}" width="100" height="70" rx="12" fill="#ffffff"/>'
            f'<path d="M{cx - 44} {cy - 26}L{cx} {cy + 6}L{cx + 44} {cy - 26}" fill="none" stroke="#2fc28a" '
            f'stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>')


def sheets(cx, cy):
    return (f'<rect x="{cx - 40}" y="{cy - 46}" width="62" height="78" rx="12" fill="#ffffff" opacity="0.7"/>'
            f'<rect x="{cx - 20}" y="{cy - 28}" width="62" height="78" rx="12" fill="#ffffff"/>'
            + "".join(f'<rect x="{cx - 8}" y="{cy - 12 + 18 * i}" width="38" height="8" rx="4" fill="#4fb6e8"/>'
                      for i in range(3)))


def row_icons():
    for name, colour, glyph in (("icon_effects", "#ff8a5c", speaker(80, 76)),
                                ("icon_music", "#7b8ff7", note(80, 80)),
                                ("icon_stats", "#2fc28a", chart(80, 78)),
                                ("icon_kiosk", "#ffb11f", window_lock(80, 80)),
                                ("icon_terms", "#4fb6e8", page(80, 82))):
        body, defs = icon_disc(colour, glyph)
        write(f"{D}/{name}.svg", 160, 160, body, defs)


def switch():
    """The switch's track (off) and the 'on' mark drawn over it: a green track, knob right."""
    w, h = 220, 120
    r = h / 2
    defs = lin("off", [(0, "#e4e9f5"), (1, "#cdd5e8")]) + lin("k", [(0, "#ffffff"), (1, "#eef2fb")])
    body = (f'<rect x="4" y="10" width="{w - 8}" height="{h - 12}" rx="{r - 6}" fill="#1c2a4a" opacity="0.15"/>'
            f'<rect x="4" y="4" width="{w - 8}" height="{h - 12}" rx="{r - 6}" fill="url(#off)"/>'
            f'<circle cx="{r}" cy="{r - 2}" r="{r - 16}" fill="url(#k)"/>'
            f'<circle cx="{r}" cy="{r + 2}" r="{r - 16}" fill="#1c2a4a" opacity="0.08"/>'
            f'<circle cx="{r}" cy="{r - 2}" r="{r - 16}" fill="url(#k)"/>')
    write(f"{D}/switch_off.svg", w, h, body, defs)
    defs = lin("on", [(0, "#8ee85a"), (1, "#3fb52f")]) + lin("k", [(0, "#ffffff"), (1, "#eef2fb")])
    kx = w - r
    tick = f"M{r - 22} {r - 2}L{r - 8} {r + 12}L{r + 18} {r - 16}"
    body = (f'<rect x="4" y="4" width="{w - 8}" height="{h - 12}" rx="{r - 6}" fill="url(#on)"/>'
            f'<rect x="24" y="12" width="{w - 110}" height="18" rx="9" fill="#ffffff" opacity="0.3"/>'
            f'<path d="{tick}" fill="none" stroke="#ffffff" stroke-width="11" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<circle cx="{kx}" cy="{r + 2}" r="{r - 16}" fill="#1c2a4a" opacity="0.12"/>'
            f'<circle cx="{kx}" cy="{r - 2}" r="{r - 16}" fill="url(#k)"/>')
    write(f"{D}/switch_on.svg", w, h, body, defs)


def pill(rel, w, h, colour):
    """A wide button with room for an icon and a label placed by the template."""
    r = (h - 12) / 2
    defs = lin("p", [(0, shade(colour, 0.25)), (1, shade(colour, -0.12))])
    body = (f'<rect x="4" y="12" width="{w - 8}" height="{h - 12}" rx="{r}" fill="#1c2a4a" opacity="0.22"/>'
            f'<rect x="0" y="0" width="{w}" height="{h - 12}" rx="{r}" fill="#ffffff"/>'
            f'<rect x="10" y="10" width="{w - 20}" height="{h - 32}" rx="{r - 10}" fill="url(#p)"/>'
            f'<rect x="{w * 0.36:.1f}" y="18" width="{w * 0.64 - r:.1f}" height="{(h - 32) * 0.28:.1f}" rx="{(h - 32) * 0.14:.1f}" '
            f'fill="#ffffff" opacity="0.25"/>')
    write(rel, w, h, body, defs)


def big_icons():
    # The share targets' pictures and the rate button's star, each on a 160 canvas.
    write(f"{D}/glyph_copy.svg", 160, 160, sheets(80, 80))
    write(f"{D}/glyph_email.svg", 160, 160, envelope(80, 80))
    d = rounded_polygon(star_points(80, 84, 64, 30), 8)
    write(f"{D}/glyph_star.svg", 160, 160, f'<path d="{d}" fill="#ffffff"/>')


def stars_row():
    """Five warm stars for the rate panel, the middle one largest."""
    w, h = 760, 170
    defs = lin("s", [(0, "#fff3a0"), (1, "#ffc21a")])
    body = ""
    for i, s in enumerate((0.72, 0.86, 1.0, 0.86, 0.72)):
        cx = 80 + i * 150
        ro = 70 * s
        d = rounded_polygon(star_points(cx, 88, ro, ro * 0.48), 6)
        body += (f'<path d="{d}" transform="translate(0 5)" fill="#c88a00" opacity="0.25"/>'
                 f'<path d="{d}" fill="url(#s)"/>'
                 f'<circle cx="{cx - ro * 0.25:.1f}" cy="{88 - ro * 0.3:.1f}" r="{ro * 0.12:.1f}" fill="#ffffff" opacity="0.7"/>')
    write(f"{D}/stars.svg", w, h, body, defs)


def main():
    if "--out" in sys.argv:
        lobby_art.OUT = sys.argv[sys.argv.index("--out") + 1]
    panel(f"{D}/panel_settings.svg", 1600, 1240, "#7b8ff7", 80, 150)
    panel(f"{D}/panel_rate.svg", 1200, 800, "#ffb11f", 72, 150)
    panel(f"{D}/panel_share.svg", 1300, 800, "#2fc28a", 72, 150)
    row_icons()
    switch()
    pill(f"{D}/btn_wide_blue.svg", 560, 150, "#4fb6e8")
    pill(f"{D}/btn_wide_green.svg", 520, 170, "#3fb52f")
    pill(f"{D}/btn_wide_teal.svg", 520, 170, "#2fc28a")
    big_icons()
    stars_row()
    print("grownup_art.py: wrote the grown-ups' popup art")


if __name__ == "__main__":
    main()
