#!/usr/bin/python3
"""Draws the letter and number pictures from the Andika font.

    /usr/bin/python3 tools/art/glyphs.py [--font PATH] [--out ASSET_DIR]

Writes sprites/letters/A.svg ... Z.svg, the other alphabets' letters (sprites/letters/Ntilde.svg,
Aumlaut.svg, ru_a.svg ...; names in alphabets.py) and sprites/numbers/1.svg ... 10.svg under
ASSET_DIR (default: the repository's assets/). The outlines are copied into <path>s, so the SVGs do not
need the font when they are baked. Needs Debian's python3-fonttools and fonts-sil-andika.
"""

import argparse
import os
import sys

try:
    from fontTools.pens.boundsPen import BoundsPen
    from fontTools.pens.svgPathPen import SVGPathPen
    from fontTools.pens.transformPen import TransformPen
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("glyphs.py: needs fontTools (apt-get install python3-fonttools; run with /usr/bin/python3)")

from alphabets import ALPHABETS, extra_letters
from svgkit import fmt, shade

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_FONT = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf"

CAP_PX = 120.0  # cap height in reference px: 1.2 world units
OUTLINE_PX = 14.0  # full width of the white outline stroke; half of it lies outside the glyph
SHADOW_DX, SHADOW_DY, SHADOW_BLUR = 2.5, 4.5, 2.2
MARGIN_PX = 18.0  # room for outline and shadow on every side, so the glyph stays centred
DIGIT_PAIR_TIGHTEN = 0.12  # "10": the digits' advance leaves a gap that reads as two pictures
# A mark above the cap (Ä, Ñ, Й) or a tail below the baseline (Д, Щ) longer than this share of the
# cap height: the picture keeps its tight canvas (so it shrinks little where pictures are fitted
# to a slot) and gets a pivot at the middle of the cap, so the letter's body stands where a plain
# capital's does, on balloons and in the progress bar's row.
CENTRE_ON_CAP_BEYOND = 0.15

# Bright, saturated hues that stay distinct next to each other (one per glyph, cycling).
PALETTE = [
    "#ff4d4d",  # red
    "#ff9922",  # orange
    "#ffcc1a",  # yellow
    "#4cd137",  # green
    "#1ec8c8",  # teal
    "#3d8bff",  # blue
    "#9b5cff",  # violet
    "#ff5cb1",  # pink
]
SHADOW = "#1d2445"


class Font:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        cap = self.font["OS/2"].sCapHeight or self.font["head"].unitsPerEm * 0.7
        self.scale = CAP_PX / cap

    def layout(self, text):
        """Glyph names with their pen x offsets in font units."""
        placed, x = [], 0.0
        for i, ch in enumerate(text):
            name = self.cmap.get(ord(ch))
            if name is None:
                raise SystemExit(f"glyphs.py: the font has no glyph for {ch!r}")
            if i and text[i - 1].isdigit() and ch.isdigit():
                x -= self.glyphs[name].width * DIGIT_PAIR_TIGHTEN
            placed.append((name, x))
            x += self.glyphs[name].width
        return placed

    def bounds(self, placed):
        xs, ys = [], []
        for name, dx in placed:
            pen = BoundsPen(self.glyphs)
            self.glyphs[name].draw(pen)
            if pen.bounds:
                x0, y0, x1, y1 = pen.bounds
                xs += [x0 + dx, x1 + dx]
                ys += [y0, y1]
        return min(xs), min(ys), max(xs), max(ys)

    def cap_pivot(self, text):
        """[x, y] (0..1 from the bottom-left) at the middle of the cap height, for a glyph that
        reaches well above the cap or below the baseline; None for one that does not."""
        x0, y0, x1, y1 = self.bounds(self.layout(text))
        cap = CAP_PX / self.scale
        reach = CENTRE_ON_CAP_BEYOND * cap
        if y0 >= -reach and y1 <= cap + reach:
            return None
        height = (y1 - y0) * self.scale + 2 * MARGIN_PX
        return [0.5, round((MARGIN_PX + (cap / 2 - y0) * self.scale) / height, 4)]

    def path(self, text):
        """The outline of `text` as SVG path data in reference px, and the picture size."""
        placed = self.layout(text)
        x0, y0, x1, y1 = self.bounds(placed)
        s = self.scale
        width = (x1 - x0) * s + 2 * MARGIN_PX
        height = (y1 - y0) * s + 2 * MARGIN_PX
        pen = SVGPathPen(self.glyphs, ntos=fmt)
        for name, dx in placed:
            # Font units grow upwards; SVG grows downwards from the top-left margin.
            t = (s, 0, 0, -s, (dx - x0) * s + MARGIN_PX, y1 * s + MARGIN_PX)
            self.glyphs[name].draw(TransformPen(pen, t))
        return pen.getCommands(), width, height


def glyph_svg(d, width, height, colour):
    top, mid, low = shade(colour, 0.45), colour, shade(colour, -0.22)
    w, h = fmt(width), fmt(height)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
<defs>
<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">
<stop offset="0" stop-color="{top}"/>
<stop offset="0.45" stop-color="{mid}"/>
<stop offset="1" stop-color="{low}"/>
</linearGradient>
<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">
<feGaussianBlur stdDeviation="{fmt(SHADOW_BLUR)}"/>
</filter>
<path id="glyph" d="{d}"/>
</defs>
<use href="#glyph" transform="translate({fmt(SHADOW_DX)} {fmt(SHADOW_DY)})" fill="{SHADOW}" fill-opacity="0.45"
 stroke="{SHADOW}" stroke-opacity="0.45" stroke-width="{fmt(OUTLINE_PX)}" stroke-linejoin="round" filter="url(#soft)"/>
<use href="#glyph" fill="#ffffff" stroke="#ffffff" stroke-width="{fmt(OUTLINE_PX)}" stroke-linejoin="round"/>
<use href="#glyph" fill="url(#fill)"/>
</svg>
"""


def write_pivot(path, pivot):
    """The picture's sidecar with its pivot; none (the centre) when `pivot` is None."""
    sidecar = path + ".sprite.json"
    if pivot is None:
        if os.path.exists(sidecar):
            os.remove(sidecar)
        return
    with open(sidecar, "w") as f:
        f.write('{"pivot": [%s, %s]}\n' % (fmt(pivot[0]), fmt(pivot[1])))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    args = ap.parse_args()
    if not os.path.exists(args.font):
        sys.exit(f"glyphs.py: {args.font} not found (apt-get install fonts-sil-andika)")
    font = Font(args.font)

    jobs = [("letters", chr(c)) for c in range(ord("A"), ord("Z") + 1)]
    jobs += [("numbers", str(n)) for n in range(1, 11)]
    pictures = [(folder, text, text, PALETTE[i % len(PALETTE)], False)
                for i, (folder, text) in enumerate(jobs)]
    pictures += [("letters", name, letter, colour, True) for letter, name, colour in extra_colours()]
    for folder, name, text, colour, on_cap in pictures:
        d, width, height = font.path(text)
        out_dir = os.path.join(args.out, "sprites", folder)
        os.makedirs(out_dir, exist_ok=True)
        with open(os.path.join(out_dir, f"{name}.svg"), "w") as f:
            f.write(glyph_svg(d, width, height, colour))
        write_pivot(os.path.join(out_dir, name), font.cap_pivot(text) if on_cap else None)
    print(f"glyphs.py: wrote {len(pictures)} pictures under {args.out}/sprites")


# Ñ sits between N (blue) and O (violet); green keeps it apart from both.
OWN_HUES = {"Ñ": "#4cd137"}


def extra_colours():
    """[(letter, name, colour)] for the letters beyond A-Z. The umlauts carry on the cycle after
    Z; a Cyrillic letter takes the hue of its place in its own alphabet, as A-Z do in theirs."""
    out = []
    for letter, name in extra_letters():
        if letter in OWN_HUES:
            colour = OWN_HUES[letter]
        else:
            alphabet = ALPHABETS["_ru" if name.startswith("ru_") else "_de"]
            place = [c for c, _ in alphabet].index(letter)
            colour = PALETTE[place % len(PALETTE)]
        out.append((letter, name, colour))
    return out


if __name__ == "__main__":
    main()
