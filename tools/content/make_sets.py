#!/usr/bin/env python3
"""Write the balloon sets, the content library and the element voice list.

Writes assets/Data/DataLevel_<id>.json for every set (the letters once per alphabet:
DataLevel_letters.json for A-Z, DataLevel_letters_sp/_de/_ru.json, all with levelID "letters"),
assets/Data/DataGuid.json and
tools/voices/elements_en.tsv from the tables below. The lists computed from authored forms
(each element's and each balloon kind's arrayBalloonColors, the palette's colours) are left for
`content_tool init` to fill, so they always come from the game's own code.

Run tools/content/make_content to do every step (this, content_tool init, the voices).
`make_sets.py --check` (a test) fails when a committed record is not what the tables make.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
ASSETS = os.path.join(ROOT, "assets")

sys.path.insert(0, os.path.join(ROOT, "tools", "art"))
from alphabets import ALPHABETS  # noqa: E402  the letters, their picture and clip names

COLORS = ["purple", "red", "cyan", "yellow", "green", "orange", "brown", "blue", "pink", "grey",
          "white", "black"]


def bits(*names):
    out = 0
    for n in names:
        out |= 1 << COLORS.index(n)
    return out


# Bright balloon colours that any picture with a white outline reads on.
BRIGHT = bits("purple", "red", "cyan", "yellow", "green", "orange", "blue", "pink")

# The letter and number pictures are drawn in these hues (tools/art/glyphs.py); their marks
# take on the same hue while they fly to the progress bar.
GLYPH_HUES = {"#ff4d4d": "red", "#ff9922": "orange", "#ffcc1a": "yellow", "#4cd137": "green",
              "#1ec8c8": "cyan", "#3d8bff": "blue", "#9b5cff": "purple", "#ff5cb1": "pink"}

NUMBER_WORDS = ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]

SHAPES = ["circle", "square", "triangle", "star", "heart", "rectangle", "oval", "diamond"]

# id, emoji file, what the voice says
PICTURES = [
    ("cat", "cat", "cat"), ("dog", "dog", "dog"), ("duck", "duck", "duck"),
    ("apple", "red-apple", "apple"), ("banana", "banana", "banana"),
    ("car", "automobile", "car"), ("ball", "soccer-ball", "ball"), ("fish", "fish", "fish"),
    ("flower", "tulip", "flower"), ("house", "house", "house"),
]

WORLDS = {
    "Safari": [("lion", "lion", "lion"), ("elephant", "elephant", "elephant"),
               ("giraffe", "giraffe", "giraffe"), ("zebra", "zebra", "zebra"),
               ("hippo", "hippopotamus", "hippo"), ("monkey", "monkey", "monkey")],
    "Jungle": [("parrot", "parrot", "parrot"), ("snake", "snake", "snake"),
               ("frog", "frog", "frog"), ("tiger", "tiger", "tiger"),
               ("butterfly", "butterfly", "butterfly"), ("gorilla", "gorilla", "gorilla")],
    "Dino": [("trex", "t-rex", "tee rex"), ("dinosaur", "sauropod", "dinosaur"),
             ("dragon", "dragon", "dragon"), ("crocodile", "crocodile", "crocodile"),
             ("lizard", "lizard", "lizard"), ("volcano", "volcano", "volcano")],
    "Yard": [("bird", "bird", "bird"), ("snail", "snail", "snail"),
             ("ladybug", "lady-beetle", "ladybug"), ("bee", "honeybee", "bee"),
             ("sunflower", "sunflower", "sunflower"), ("mushroom", "mushroom", "mushroom")],
    "Farm": [("cow", "cow", "cow"), ("pig", "pig", "pig"), ("sheep", "sheep", "sheep"),
             ("horse", "horse", "horse"), ("chicken", "chicken", "chicken"),
             ("rooster", "rooster", "rooster")],
    "Arctic": [("penguin", "penguin", "penguin"), ("polar_bear", "polar-bear", "polar bear"),
               ("seal", "seal", "seal"), ("snowman", "snowman", "snowman"),
               ("fox", "fox", "fox"), ("owl", "owl", "owl")],
    "Air": [("eagle", "eagle", "eagle"), ("airplane", "airplane", "airplane"),
            ("kite", "kite", "kite"), ("parachute", "parachute", "parachute"),
            ("rocket", "rocket", "rocket"), ("cloud", "cloud", "cloud")],
    "Sea": [("fish", "fish", "fish"), ("dolphin", "dolphin", "dolphin"),
            ("whale", "whale", "whale"), ("octopus", "octopus", "octopus"),
            ("crab", "crab", "crab"), ("shell", "spiral-shell", "shell")],
    "UnderWater": [("shark", "shark", "shark"), ("jellyfish", "jellyfish", "jellyfish"),
                   ("turtle", "turtle", "turtle"), ("shrimp", "shrimp", "shrimp"),
                   ("lobster", "lobster", "lobster"), ("coral", "coral", "coral")],
}

# Progress-bar spacing. The bar is (n - 1) * spaceX + 1.51 units wide and a 4:3 screen
# 20.48 units, so 26 letters need 0.75; the longer alphabets (27, 29 and 33 letters) share the
# same width; the shorter sets get roomier slots.
SPACE_LETTERS = 0.75
SPACE_OTHERS = 1.0

# Colours of the special balloon kinds (every kind the balloon pools hold).
BALLOON_KINDS = [
    ("d_sun", bits("yellow", "orange")),
    ("d_moon", bits("blue", "purple")),
    ("w_rain", bits("blue", "cyan", "grey")),
    ("w_rainbow", BRIGHT),
    ("p_gift", bits("red", "pink", "purple")),
    ("p_anim", bits("green", "orange", "cyan")),
    ("p_star", bits("yellow", "purple", "blue")),
    ("p_party", bits("pink", "purple", "red")),
    ("p_music", bits("cyan", "green", "blue")),
    ("p_smile", bits("yellow", "orange", "pink")),
    ("w_snow", bits("white", "cyan", "blue")),
    ("w_candy", bits("pink", "red", "purple")),
    ("v_boost", bits("red", "orange")),
    ("v_flip", bits("green", "cyan")),
    ("v_dance", bits("purple", "pink")),
    ("secondary", BRIGHT),
]

# Value balloons take the fourth shape (index 3): the round plain body, which leaves the most
# room for the picture on it.
SHAPE_ORDER = ["simple", "star", "heart", "simplenew", "stars"]

# What hangs from a gift's parachute: a wrapped present, two drawn boxes and a teddy bear.
GIFTS = ["sprites/emoji/wrapped-gift", "sprites/fun/gift_blue", "sprites/fun/gift_green",
         "sprites/emoji/teddy-bear"]
SMILES = ["grinning-face", "smiling-face-with-heart-eyes", "star-struck", "winking-face",
          "partying-face", "smiling-face-with-sunglasses"]

VOICE_DIR = "sounds/elements_en"
# Letters English has no clip for are said by their own language's voice set.
LANGUAGE_OF_SET = {"_sp": "sp", "_de": "de", "_ru": "ru"}

# The learning games each set's rides stop for (templates under assets/minigames/). A ride plays
# its main set's games and its world's games, shuffled together. A list that holds "Sizes" plays
# it at every stop, so it stays out of every list but the pictures set's.
MINIGAMES = {
    "letters": ["Letters"],
    "numbers": ["Numbers"],
    "colors": ["ColorsSize", "ColorsSilhouette"],
    "shapes": ["Shapes"],
    "pictures": ["Sizes"],
    "Safari": ["Boxes", "SizesColors"],
    "Jungle": ["BirdEggs"],
    "Dino": ["dinoeggs", "CrackEggs"],
    "Yard": ["BirdEggs", "Boxes"],
    "Farm": ["VegiBox"],
    "Arctic": ["SizesColors"],
    "Air": ["Boxes"],
    "Sea": ["SizesColors"],
    "UnderWater": ["Boxes"],
}

# What content_tool init computes and writes into the records (left out when checking them).
COMPUTED = {"arrayBalloonColors", "color"}


def glyph_hue(sprite):
    with open(os.path.join(ASSETS, sprite + ".svg"), encoding="utf-8") as f:
        m = re.search(r'offset="0.45" stop-color="(#[0-9a-f]{6})"', f.read())
    if not m or m.group(1) not in GLYPH_HUES:
        sys.exit("make_sets: cannot tell the hue of %s.svg" % sprite)
    return GLYPH_HUES[m.group(1)]


def element(eid, sprite, clip, color_sprite, color_bits, voice_dir=VOICE_DIR):
    return {
        "elementID": eid,
        "sprite": sprite,
        "sprite_little": sprite,
        "sound": voice_dir + "/" + clip,
        "colorSprite": color_sprite,
        "colorBalloonsEditor": color_bits,
    }


def level(lid, value_type, elements, space_x, minigame_count):
    return {
        "levelID": lid,
        "valueType": value_type,
        "spaceX": space_x,
        "minigameCount": minigame_count,
        "finishCount": len(elements),
        "dataMiniGames": {"numberPerLevel": 0, "spawnAfterCount": 0,
                          "arrayMiniGames": ["minigames/" + m for m in MINIGAMES.get(lid, [])]},
        "arrayElements": elements,
    }


def build():
    voices = {}  # clip -> text

    def voice(clip, text):
        if voices.get(clip, text) != text:
            sys.exit("make_sets: clip %s says two things" % clip)
        voices[clip] = text
        return clip

    sets = {}
    latin = {c for c, _ in ALPHABETS[""]}
    for suffix, alphabet in ALPHABETS.items():
        els = []
        for c, name in alphabet:
            sprite = "sprites/letters/" + name
            if c in latin:
                # The English list names every Latin capital; the language's voice set says it
                # in that language at play time, by the clip's file name.
                els.append(element(c, sprite, voice("el_" + name, c), glyph_hue(sprite), BRIGHT))
            else:
                voice_dir = "sounds/elements_" + LANGUAGE_OF_SET[suffix]
                els.append(element(c, sprite, "el_" + name, glyph_hue(sprite), BRIGHT, voice_dir))
        # Every alphabet's set is the "letters" set; which file is loaded follows the language.
        space = SPACE_LETTERS * 26 / max(26, len(els))
        sets["letters" + suffix] = level("letters", "numchar", els, round(space, 4), 4)

    els = []
    for i, word in enumerate(NUMBER_WORDS, 1):
        sprite = "sprites/numbers/%d" % i
        els.append(element(str(i), sprite, voice("el_" + word, word), glyph_hue(sprite), BRIGHT))
    sets["numbers"] = level("numbers", "numchar", els, SPACE_OTHERS, 3)

    # Colours show no picture: the balloon itself is the content. The first (only) balloon
    # colour is the element's colour.
    els = []
    for name in COLORS:
        e = element(name, None, voice("el_" + name, name), name, bits(name))
        e["sprite_little"] = None
        els.append(e)
    sets["colors"] = level("colors", "color", els, SPACE_OTHERS, 3)

    # Pictures keep their own colours: a white colorSprite leaves them untinted.
    els = [element(s, "sprites/shapes/" + s, voice("el_" + s, s), "white", BRIGHT) for s in SHAPES]
    sets["shapes"] = level("shapes", "pic", els, SPACE_OTHERS, 3)

    def pictures(table):
        return [element(eid, "sprites/emoji/" + pic, voice("el_" + eid, say), "white", BRIGHT)
                for eid, pic, say in table]

    sets["pictures"] = level("pictures", "pic", pictures(PICTURES), SPACE_OTHERS, 3)
    for world, table in WORLDS.items():
        sets[world] = level(world, "pic", pictures(table), SPACE_OTHERS, 0)

    guid = {
        "arrayColors": [{"colorType": c} for c in COLORS],
        "arrayShapes": [{"shapeType": s,
                         "stroke": "sprites/balloons/%s_stroke" % s,
                         "body": "sprites/balloons/%s_body" % s,
                         "cover": "sprites/balloons/%s_cover" % s} for s in SHAPE_ORDER],
        "arrayBalloons": [{"balloonType": k, "colorBalloonEditor": b} for k, b in BALLOON_KINDS],
        "arrayGifts": list(GIFTS),
        "arraySimplePopSounds": ["sounds/fx/fx_pop_simple%d" % i for i in (1, 2, 3)],
        "arraySmilePopSounds": ["sounds/fx/fx_pop_smile%d" % i for i in (1, 2, 3)],
        "arrayMusicPopSounds": ["sounds/fx/fx_pop_music%d" % i for i in (1, 2, 3)],
        "arraySmileFaces": ["sprites/emoji/" + s for s in SMILES],
        "arrayLevels": ["Data/DataLevel_" + lid for lid in sets],
    }
    return sets, guid, voices


def dump(data):
    return json.dumps(data, indent=2, ensure_ascii=False) + "\n"


def write_json(rel, data):
    with open(os.path.join(ASSETS, rel), "w", encoding="utf-8") as f:
        f.write(dump(data))


def without_computed(node):
    if isinstance(node, dict):
        return {k: without_computed(v) for k, v in node.items() if k not in COMPUTED}
    if isinstance(node, list):
        return [without_computed(v) for v in node]
    return node


def voice_list(voices):
    lines = ["# Spoken names of the content elements (English). clipname<TAB>what the voice says.\n",
             "# Written by tools/content/make_sets.py; made into sounds/elements_en/ by make_voices.\n"]
    return "".join(lines + ["%s\t%s\n" % (clip, text) for clip, text in voices.items()])


def outputs():
    """[(path under the repository, data or text)] of everything this script writes."""
    sets, guid, voices = build()
    out = [("assets/Data/DataLevel_%s.json" % lid, data) for lid, data in sets.items()]
    out.append(("assets/Data/DataGuid.json", guid))
    out.append(("tools/voices/elements_en.tsv", voice_list(voices)))
    return out, sets, voices


def check():
    """Exit status 1 when a committed record is not what this script (then content_tool init,
    which fills the computed lists) makes of the tables above."""
    stale = []
    files, _, _ = outputs()
    for rel, data in files:
        path = os.path.join(ROOT, rel)
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
        except OSError:
            stale.append(rel + ": missing")
            continue
        if isinstance(data, str):
            same = text == data
        else:
            try:
                same = without_computed(json.loads(text)) == without_computed(data)
            except ValueError as e:
                stale.append("%s: not JSON (%s)" % (rel, e))
                continue
        if not same:
            stale.append(rel + ": differs from what tools/content/make_sets.py makes")
    for line in stale:
        print("make_sets --check: " + line, file=sys.stderr)
    print("make_sets --check: %d files, %d out of date" % (len(files), len(stale)))
    return 1 if stale else 0


def main(argv):
    if argv == ["--check"]:
        return check()
    if argv:
        print("usage: make_sets.py [--check]", file=sys.stderr)
        return 2
    files, sets, voices = outputs()
    for rel, data in files:
        with open(os.path.join(ROOT, rel), "w", encoding="utf-8") as f:
            f.write(data if isinstance(data, str) else dump(data))
    print("make_sets: %d sets, %d voices" % (len(sets), len(voices)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
