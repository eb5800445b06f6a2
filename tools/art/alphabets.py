"""The letters of each alphabet the game teaches, and the file names of their pictures and voices.

No dependencies, so the art tools (glyphs.py, minigame_letters.py) and tools/content/make_sets.py
share one table. A letter is (element id, name): the id is the capital itself, the name is what
its picture (sprites/letters/<name>) and its voice clip (el_<name>) are called. File names stay
ASCII so that every file system, archive and tool takes them.
"""

LATIN = [(c, c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZ"]

# Spanish keeps Ñ in its place after N; German puts its umlauts after Z, as its primers do.
SPANISH = LATIN[:14] + [("Ñ", "Ntilde")] + LATIN[14:]
GERMAN = LATIN + [("Ä", "Aumlaut"), ("Ö", "Oumlaut"), ("Ü", "Uumlaut")]

_RU_LETTERS = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
_RU_NAMES = ("a b v g d ye yo zh z i iy k l m n o p r s t u f kh ts ch sh shch hard yery soft e "
             "yu ya").split()
assert len(_RU_LETTERS) == len(_RU_NAMES) == 33
RUSSIAN = [(c, "ru_" + n) for c, n in zip(_RU_LETTERS, _RU_NAMES)]

# Set id suffix -> alphabet. English, Portuguese and French play the plain Latin set.
ALPHABETS = {"": LATIN, "_sp": SPANISH, "_de": GERMAN, "_ru": RUSSIAN}


def extra_letters():
    """[(id, name)] of every letter that is not one of A-Z, once each, in a fixed order."""
    seen, out = {c for c, _ in LATIN}, []
    for suffix in ("_sp", "_de", "_ru"):
        for c, name in ALPHABETS[suffix]:
            if c not in seen:
                seen.add(c)
                out.append((c, name))
    return out
