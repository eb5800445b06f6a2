"""The atlas copies of assets/atlas.json: a sprite path baked from another picture's SVG, so the
same picture can lie on a second atlas page. Generators that read a picture's SVG by its sprite
path ask here which SVG that is."""

import json
import os

_ATLAS = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "assets", "atlas.json")


def source_of(sprite):
    """The picture a sprite path is baked from: the copied one for a copy, else itself."""
    with open(_ATLAS) as f:
        return json.load(f).get("copies", {}).get(sprite, sprite)
