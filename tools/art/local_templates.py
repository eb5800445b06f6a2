#!/usr/bin/env python3
"""Writes the language chooser's template:

    templates/ui/LanguageChooser.json  six language buttons (ButtonFlag) in one row, each with the
                                       language's own name, the current one ticked; 1300 x 150
                                       reference pixels, placeable under any UI parent (the
                                       settings popup has it in "GO_Languages")

    python3 tools/art/local_templates.py [--out ASSET_DIR]
"""
import argparse
import json
import os

# In language index order (ids "en", "sp", "pt", "fr", "de", "ru"); each name in its own language.
LANGUAGES = [("en", "English"), ("sp", "Español"), ("pt", "Português"),
             ("fr", "Français"), ("de", "Deutsch"), ("ru", "Русский")]
FLAG_COLOURS = ["#4f8fe8", "#f0844a", "#35b56a", "#7b6cf0", "#e6596a", "#2fb1c9"]
SIZE = (1300, 150)
BUTTON = (196, 118)  # the coloured face; the frame adds 12 on each side
GAP = 16


def rect(name, pos=(0, 0), size=(100, 100), comps=None, children=None, active=True):
    n = {"name": name, "components": [{"type": "UIRect", "anchoredPosition": list(pos),
                                       "sizeDelta": list(size)}] + (comps or [])}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(color, raycast=True):
    d = {"type": "UIImage", "color": color}
    if not raycast:
        d["raycastTarget"] = False
    return d


def text(t, size, color="#ffffff"):
    return {"type": "UIText", "text": t, "fontSize": size, "color": color,
            "alignment": "MiddleCenter", "font": "fonts/Andika-Bold", "raycastTarget": False}


def chooser_template():
    flags = []
    w, h = BUTTON
    step = w + 24 + GAP
    for i, (lang, name) in enumerate(LANGUAGES):
        x = (i - (len(LANGUAGES) - 1) / 2) * step
        flags.append(rect(lang, (x, 0), (w + 24, h + 24), comps=[
            image("#ffffff"),
            {"type": "ButtonFlag", "langID": lang, "Image_Stroke": lang,
             "Image_Flag": f"{lang}/Flag", "GO_Check": f"{lang}/Check", "scaleTotal": 0.1}],
            children=[
                rect("Flag", size=(w, h), comps=[image(FLAG_COLOURS[i], raycast=False)]),
                rect("Name", size=(w - 12, h), comps=[text(name, 38)]),
                rect("Check", (w / 2 - 4, h / 2 - 4), (52, 52), active=False, comps=[
                    image("#2fc28a", raycast=False)],
                    children=[rect("Tick", (0, 2), (52, 52), comps=[text("\u2713", 42)])]),
            ]))
    return {
        "name": "LanguageChooser",
        "components": [{"type": "UIRect", "sizeDelta": list(SIZE)},
                       {"type": "LanguageChooser", "arrayFlags": [lang for lang, _ in LANGUAGES]}],
        "children": flags,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    args = ap.parse_args()
    path = os.path.join(args.out, "templates/ui/LanguageChooser.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(chooser_template(), f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
