#!/usr/bin/env python3
"""Writes the language chooser's templates:

    templates/ui/LanguageChooser.json  six language buttons (ButtonFlag), each with the language's
                                       own name; placeable under any UI parent
    templates/ui/LanguagePopup.json    a popup holding the chooser (title, close button), opened
                                       from the lobby's settings button behind the gate

    python3 tools/art/local_templates.py [--out ASSET_DIR]
"""
import argparse
import json
import os

# In language index order (ids "en", "sp", "pt", "fr", "de", "ru"); each name in its own language.
LANGUAGES = [("en", "English"), ("sp", "Español"), ("pt", "Português"),
             ("fr", "Français"), ("de", "Deutsch"), ("ru", "Русский")]
FLAG_COLOURS = ["#4f8fe8", "#f0844a", "#35b56a", "#7b6cf0", "#e6596a", "#2fb1c9"]
BUTTON = (380, 150)


def rect(name, pos=(0, 0), size=(100, 100), anchor=None, comps=None, children=None, active=True):
    r = {"type": "UIRect", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor == "stretch":
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    n = {"name": name, "components": [r] + (comps or [])}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=None, raycast=True):
    d = {"type": "UIImage"}
    if sprite:
        d["sprite"] = sprite
    if color:
        d["color"] = color
    if not raycast:
        d["raycastTarget"] = False
    return d


def text(t, size, color="#ffffff", font="fonts/Andika-Bold"):
    return {"type": "UIText", "text": t, "fontSize": size, "color": color,
            "alignment": "MiddleCenter", "font": font, "raycastTarget": False}


def chooser_template():
    flags = []
    w, h = BUTTON
    for i, (lang, name) in enumerate(LANGUAGES):
        col, row = i % 3, i // 3
        pos = (-420 + 420 * col, 95 - 190 * row)
        flags.append(rect(lang, pos, (w + 24, h + 24), comps=[
            image(color="#ffffff"),
            {"type": "ButtonFlag", "langID": lang, "Image_Stroke": lang,
             "Image_Flag": f"{lang}/Flag", "GO_Check": f"{lang}/Check", "scaleTotal": 0.1}],
            children=[
                rect("Flag", size=(w, h), comps=[image(color=FLAG_COLOURS[i], raycast=False)]),
                rect("Name", size=(w - 20, h), comps=[text(name, 56)]),
                rect("Check", (w / 2 - 6, h / 2 - 6), (64, 64), active=False, comps=[
                    image(color="#2fc28a", raycast=False)],
                    children=[rect("Tick", (0, 2), (64, 64), comps=[text("\u2713", 50)])]),
            ]))
    return {
        "name": "LanguageChooser",
        "components": [{"type": "UIRect", "sizeDelta": [1280, 380]},
                       {"type": "LanguageChooser", "arrayFlags": [lang for lang, _ in LANGUAGES]}],
        "children": flags,
    }


def popup_template():
    panel = rect("Panel", size=(1400, 760), comps=[image("sprites/ui/panel_alert")], children=[
        rect("Title", (0, 270), (1000, 110), comps=[
            text("Language", 72, "#2f56a8"), {"type": "LocalTextField", "key": "language_title"}]),
        {"template": "templates/ui/LanguageChooser", "name": "Chooser",
         "position": [0, -60, 0]},
        rect("Close", (640, 330), (150, 150), comps=[
            image("sprites/ui/btn_close"),
            {"type": "ButtonScale",
             "onClick": [{"target": ".", "method": "Trigger_ButtonClick_Close"}]}]),
    ])
    return rect("LanguagePopup", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Language", "popupID": "language", "Image_Back": "Back",
         "TR_Content": "Panel", "showTime": 0.15, "hideTime": 0.12}],
        children=[rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
                  panel])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "assets"))
    args = ap.parse_args()
    for rel, obj in (("templates/ui/LanguageChooser.json", chooser_template()),
                     ("templates/ui/LanguagePopup.json", popup_template())):
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(obj, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    main()
