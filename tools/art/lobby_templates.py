#!/usr/bin/python3
"""Writes the lobby and popup templates (and the lobby's development scene) as JSON."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import promo_templates  # noqa: E402

A = os.environ.get("OUT_ASSETS", os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), "assets"))

# id, title, friend emoji, balloon colour, vehicleID ("": no vehicle). The cards themselves show
# the world's vehicle (lobby_art.py draws it from the ride's parts).
WORLDS = [
    ("Classic", "Classic", "balloon", "#ff5a5f", ""),
    ("Safari", "Safari", "giraffe", "#ffb11f", "jeep"),
    ("Jungle", "Jungle", "monkey", "#2fc28a", "jeep_jungle"),
    ("Dino", "Dinosaurs", "sauropod", "#ff7043", "jeep_dino"),
    ("Yard", "Yard", "dog", "#7b8ff7", "jeep_yard"),
    ("Farm", "Farm", "cow", "#e0483e", "tractor"),
    ("Arctic", "Arctic", "penguin", "#4fb6e8", "helicopter"),
    ("Air", "Sky", "bird", "#ff8fb1", "plane"),
    ("Sea", "Sea", "dolphin", "#1f86c8", "ship"),
    ("UnderWater", "Under Water", "tropical-fish", "#ffd23f", "submarine"),
]


# Language ids in the game's index order (a LocalSprite lists one picture per language).
LANGS = ["en", "sp", "pt", "fr", "de", "ru"]


def plate_sprites(wid):
    """The name plate in every language (lobby_art.py draws them); English is the authored one."""
    return [f"sprites/lobby/plate_{wid}_{lang}" for lang in LANGS]


def by_lang(sprite, **others):
    """A LocalSprite's pictures: `sprite` in every language but those named (by id) in `others`."""
    return [others.get(lang, sprite) for lang in LANGS]


def sr(sprite, order, layer="Default", **kw):
    d = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    d.update(kw)
    return d


def dump(rel, obj):
    path = os.path.join(A, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(obj, f, indent=1)
        f.write("\n")


def sparkle_burst(name, count, colour1, colour2, order, speed=(3, 6), size=(0.25, 0.5)):
    return {
        "name": name,
        "active": False,
        "components": [{"type": "ItemParticleSystem", "time": 1.2, "autoStopWithAnimation": True}],
        "children": [{
            "name": "Sparks",
            "components": [{
                "type": "ParticleSystem", "duration": 0.5, "looping": False, "playOnAwake": False,
                "maxParticles": count, "startLifetime": [0.5, 0.9], "startSpeed": list(speed),
                "startSize": list(size), "startRotation": [0, 360], "angularVelocity": [-200, 200],
                "startColorMode": "randomBetweenTwo", "startColor": colour1, "startColor2": colour2,
                "gravity": 0.3, "rateOverTime": 0, "bursts": [{"time": 0, "count": count}],
                "shape": "circle", "radius": 0.4,
                "colorOverLifetime": [{"time": 0, "color": "#ffffffff"}, {"time": 0.7, "color": "#ffffffff"},
                                      {"time": 1, "color": "#ffffff00"}],
                "simulationSpace": "world", "sprite": "sprites/balloons/sparkle",
                "sortingLayer": "Effects", "sortingOrder": order}]}]}


def item_template():
    # One world on the strip; the world's pictures and record come from the placing overrides.
    balloon = {
        "name": "Balloon",
        "position": [1.62, 1.38],
        "children": [
            {"name": "String", "position": [0, 0.62], "scale": 1.4,
             "components": [sr("sprites/balloons/balloon_string", 13)]},
            {"name": "Stroke", "position": [0, 1.24], "scale": 0.95,
             "components": [sr("sprites/balloons/simple_stroke", 14, color="#ff5a5f")]},
            {"name": "Body", "position": [0, 1.24], "scale": 0.95,
             "components": [sr("sprites/balloons/simple_body", 15, color="#ff5a5f")]},
            {"name": "Cover", "position": [0, 1.24], "scale": 0.95,
             "components": [sr("sprites/balloons/simple_cover", 16)]},
        ],
    }
    return {
        "name": "ItemMap",
        "components": [
            {"type": "BoxCollider2D", "size": [4.3, 4.4], "offset": [0, 0.05]},
            {"type": "ItemMap", "TR_Content": "Content", "SC_ItemThumb": "Content/Thumb",
             "Text_Name": "Content/Name", "PS_Unlock": "Unlock",
             "_buttonCollider2D": ".", "doScale": True, "freeOfUI": False},
        ],
        "children": [
            {"name": "Road", "position": [0, -2.2], "components": [sr("sprites/lobby/road", 1, "Scenery")]},
            {"name": "Content", "children": [
                {"name": "Thumb", "position": [0, 0.25],
                 "components": [{"type": "ItemThumb", "TR_ItemBalloon": "Content/Thumb/Balloon",
                                 "SR_Thumb": "Content/Thumb/Card"}],
                 "children": [
                     {"name": "Card", "components": [sr("sprites/lobby/card_Classic", 10)]},
                     {"name": "Friend", "position": [1.05, -0.55], "scale": 0.5,
                      "components": [sr("sprites/emoji/balloon", 11)]},
                     balloon,
                 ]},
                {"name": "Name", "position": [0, -1.55],
                 "components": [sr("sprites/lobby/plate_Classic_en", 17),
                                {"type": "LocalSprite", "arraySprites": plate_sprites("Classic")}]},
            ]},
            sparkle_burst("Unlock", 24, "#fff3a0", "#ffffff", 30),
        ],
    }


def lobby_template():
    items = []
    for i, (wid, title, friend, colour, vehicle_id) in enumerate(WORLDS):
        ov = {
            "": {"ItemMap": {
                "dataGame": {"gameID": wid, "categoryTitle": title, "vehicleID": vehicle_id},
                "onClick": [{"target": ".", "method": "Trigger_ButtonClick_Map_To_Game"}]}},
            "Content/Thumb/Card": {"SpriteRenderer": {"sprite": f"sprites/lobby/card_{wid}"}},
            "Content/Name": {"SpriteRenderer": {"sprite": f"sprites/lobby/plate_{wid}_en"},
                             "LocalSprite": {"arraySprites": plate_sprites(wid)}},
            "Content/Thumb/Friend": {"SpriteRenderer": {"sprite": f"sprites/emoji/{friend}"}},
            "Content/Thumb/Balloon/Stroke": {"SpriteRenderer": {"color": colour}},
            "Content/Thumb/Balloon/Body": {"SpriteRenderer": {"color": colour}},
        }
        if not vehicle_id:
            # The classic world has no vehicle: a bunch of balloons instead.
            ov["Content/Thumb/Friend"] = {"SpriteRenderer": {"sprite": "sprites/emoji/balloon"},
                                         "position": [-0.3, -0.2], "scale": 0.75}
        items.append({"template": "templates/lobby/ItemMap", "name": f"Item_{wid}", "overrides": ov})

    def button(name, sprite, x, method):
        return {"name": name, "position": [x, -1.02],
                "components": [{"type": "CircleCollider2D", "radius": 0.8},
                               {"type": "ButtonPhysics", "TR_Content": f"{name}_PATH", "doScale": True,
                                "onClick": [{"target": ".", "method": method}]}],
                "children": [{"name": "Content", "components": [sr(sprite, 5, "Foreground")]}]}

    left = button("Settings", "sprites/lobby/btn_settings", 1.25, "Trigger_ButtonClick_Settings")
    left["components"][1]["TR_Content"] = "Top/CornerLeft/Settings/Content"
    # The way out of the toddler-safe window; the lobby shows it only there.
    leave = button("Exit", "sprites/lobby/btn_exit", 3.15, "Trigger_ButtonClick_Exit")
    leave["components"][1]["TR_Content"] = "Top/CornerLeft/Exit/Content"
    leave["active"] = False
    leave["scale"] = 0.8
    rate = button("Rate", "sprites/lobby/btn_rate", -1.25, "Trigger_ButtonClick_Rate")
    rate["components"][1]["TR_Content"] = "Top/CornerRight/Rate/Content"
    share = button("Share", "sprites/lobby/btn_share", -3.15, "Trigger_ButtonClick_Share")
    share["components"][1]["TR_Content"] = "Top/CornerRight/Share/Content"

    balls = [
        {"name": "Soccer", "scale": 0.86, "components": [sr("sprites/emoji/soccer-ball", 3, "Scenery")]},
        {"name": "Basket", "scale": 0.86, "components": [sr("sprites/emoji/basketball", 3, "Scenery")]},
        {"name": "Beach", "scale": 1.0, "components": [sr("sprites/lobby/beach_ball", 3, "Scenery")]},
    ]
    ball_line = {
        "name": "BallLine",
        "active": False,
        "components": [{"type": "BallLine", "TR_Ball": "BallLine/Ball", "TR_BallBody": "BallLine/Ball/Body",
                        "SC_Stars": "BallLine/Ball/Stars",
                        "arrayBalls": ["BallLine/Ball/Body/Soccer", "BallLine/Ball/Body/Basket",
                                       "BallLine/Ball/Body/Beach"]}],
        "children": [{
            "name": "Ball", "position": [-6, -5.6],
            "components": [{"type": "CircleCollider2D", "radius": 1.1},
                           {"type": "TapPhysics", "CallBack_Tap": [{"target": "BallLine", "method": "Trigger_Tap_Ball"}]}],
            "children": [{"name": "Body", "children": balls},
                         sparkle_burst("Stars", 30, "#ffe066", "#ffffff", 31, (4, 8), (0.3, 0.6))]}],
    }
    return {
        "name": "Lobby",
        "active": False,
        "components": [{
            "type": "SceneLobby", "sceneID": "LOBBY", "GO_Content": ".",
            "arrayItems": [f"Map/Items/Item_{w[0]}" for w in WORLDS],
            "SC_BallLine": "BallLine", "TR_MapItemsContainer": "Map/Items",
            "SR_TopPanelBack": "Top/Panel", "TR_CornerLeft": "Top/CornerLeft",
            "TR_CornerRight": "Top/CornerRight", "GO_ButtonExit": "Top/CornerLeft/Exit"}],
        "children": [
            {"name": "Backdrop", "components": [sr("sprites/lobby/backdrop", 0, "Background")]},
            {"name": "Map", "children": [{"name": "Items", "position": [0, -1.324], "children": items}]},
            ball_line,
            {"name": "Top", "children": [
                {"name": "Panel", "position": [0, 6.6],
                 "components": [sr("sprites/lobby/top_panel", 0, "Foreground", drawMode="Tiled", size=[23, 2.153159])]},
                {"name": "CornerLeft", "position": [-10.24, 7.68], "children": [left, leave]},
                {"name": "CornerRight", "position": [10.24, 7.68], "children": [rate, share]},
            ]},
        ],
    }


# --- Popups (UI canvas units: 1536 high) -----------------------------------------------------------

def rect(name, pos=(0, 0), size=(100, 100), anchor=None, comps=None, children=None, active=True, **kw):
    r = {"type": "UIRect", "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if anchor == "stretch":
        r.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    n = {"name": name, "components": [r] + (comps or [])}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    n.update(kw)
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


def text(t, size, color="#3a3f5c", align="MiddleCenter", font="fonts/Andika-Bold"):
    return {"type": "UIText", "text": t, "fontSize": size, "color": color, "alignment": align,
            "font": font, "raycastTarget": False}


def click(target, method):
    return [{"target": target, "method": method}]


CONFETTI = ["#ff5a5f", "#ffb11f", "#2fc28a", "#4fb6e8", "#7b8ff7", "#ff8fb1"]


def burst(name, path, count, sprite, size, colours, dist, time=0.7):
    pieces = []
    for i in range(count):
        img = image(sprite, colours[i % len(colours)], raycast=False)
        pieces.append(rect(f"P{i}", (0, 0), size, comps=[img]))
    return rect(name, size=(10, 10), comps=[
        {"type": "UIBurst", "arrayPieces": [f"{path}/P{i}" for i in range(count)],
         "distance": list(dist), "time": time}], children=pieces)

# --- The grown-ups' popups ---------------------------------------------------------------------------

# Every label of the grown-ups' popups, by key; the text nodes are named "Text_" + key. These
# are the English strings; each key's six languages are in Data/LocalTexts.json, which the
# label's LocalTextField fills in.
TEXTS = {
    "settings_title": "Settings",
    "settings_effects": "Sound effects",
    "settings_music": "Music",
    "settings_stats": "Share anonymous usage statistics",
    "settings_kiosk": "Toddler-safe window\n(full screen, keys pop)",
    "settings_terms": "Privacy",
    "rate_title": "Enjoying Pop Ride?",
    "rate_message": "Tell other families about it\nin your software centre.",
    "rate_button": "Rate",
    "share_title": "Share Pop Ride",
    "share_message": "Tell a friend about the game.",
    "share_copy": "Copy text",
    "share_email": "E-mail",
}
G = "sprites/ui/grownups"
INK = "#3a3f5c"


def label(key, pos, size, fs, color=INK, align="MiddleCenter"):
    return rect("Text_" + key, pos, size, comps=[text(TEXTS[key], fs, color, align),
                                                 {"type": "LocalTextField", "key": key}])


def close_button(popup, pos):
    return rect("Close", pos, (150, 150), comps=[
        image("sprites/ui/btn_close"), {"type": "ButtonScale", "onClick": click(popup, "Trigger_ButtonClick_Close")}])


def settings_popup():
    rows = []
    marks = {}
    for i, (name, icon, key, method) in enumerate([
            ("Effects", "icon_effects", "settings_effects", "Trigger_ButtonClick_SoundEffects"),
            ("Music", "icon_music", "settings_music", "Trigger_ButtonClick_BackgroundMusic"),
            ("Stats", "icon_stats", "settings_stats", "Trigger_ButtonClick_Statistics"),
            ("Kiosk", "icon_kiosk", "settings_kiosk", "Trigger_ButtonClick_Kiosk")]):
        y = 360 - 150 * i
        base = f"Settings/Panel/{name}"
        marks[name] = f"{base}/Switch/On"
        rows.append(rect(name, (0, y), (1400, 140), children=[
            rect("Icon", (-620, 0), (130, 130), comps=[image(f"{G}/{icon}", raycast=False)]),
            label(key, (-110, 0), (840, 140), 54 if "\n" not in TEXTS[key] else 46, align="MiddleLeft"),
            rect("Switch", (580, 0), (220, 120), comps=[
                image(f"{G}/switch_off"), {"type": "ButtonScale", "scaleTotal": 0.1, "onClick": click("Settings", method)}],
                children=[rect("On", size=(220, 120), active=False, comps=[image(f"{G}/switch_on", raycast=False)])]),
        ]))
    terms = rect("Terms", (420, -470), (560, 150), comps=[
        image(f"{G}/btn_wide_blue"),
        {"type": "ButtonScale", "scaleTotal": 0.1, "onClick": click("Settings", "Trigger_ButtonClick_TermsAndConditions")}],
        children=[rect("Icon", (-190, 6), (110, 110), comps=[image(f"{G}/icon_terms", raycast=False)]),
                  label("settings_terms", (50, 6), (340, 110), 58, "#ffffff")])
    return rect("Settings", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Settings", "popupID": "settings", "Image_Back": "Settings/Back", "TR_Content": "Settings/Panel",
         "RT_ButtonTerms": "Settings/Panel/Terms", "Toggle_Effects": marks["Effects"], "Toggle_Music": marks["Music"],
         "Toggle_Stats": marks["Stats"], "Toggle_Kiosk": marks["Kiosk"], "GO_Languages": "Settings/Panel/GO_Languages",
         "showTime": 0.15, "hideTime": 0.1}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
            rect("Panel", size=(1600, 1240), comps=[image(f"{G}/panel_settings")], children=[
                label("settings_title", (0, 548), (1000, 110), 72, "#ffffff"),
                *rows,
                # The language chooser (tools/art/local_templates.py).
                rect("GO_Languages", (0, -300), (1300, 150), children=[
                    {"template": "templates/ui/LanguageChooser", "name": "LanguageChooser"}]),
                terms,
                close_button("Settings", (745, 570)),
            ]),
        ])


def rate_popup():
    return rect("Rate", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Rate", "popupID": "rate", "Image_Back": "Rate/Back", "TR_Content": "Rate/Panel",
         "showTime": 0.15, "hideTime": 0.1}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
            rect("Panel", size=(1200, 800), comps=[image(f"{G}/panel_rate")], children=[
                label("rate_title", (0, 328), (1000, 110), 70, "#ffffff"),
                rect("Stars", (0, 150), (760, 170), comps=[image(f"{G}/stars", raycast=False)]),
                label("rate_message", (0, -30), (1050, 170), 54),
                rect("RateButton", (0, -240), (520, 170), comps=[
                    image(f"{G}/btn_wide_green"),
                    {"type": "ButtonScale", "scaleTotal": 0.1, "onClick": click("Rate", "Trigger_ButtonClick_Rate")}],
                    children=[rect("Icon", (-150, 6), (110, 110), comps=[image(f"{G}/glyph_star", raycast=False)]),
                              label("rate_button", (50, 6), (260, 120), 66, "#ffffff")]),
                close_button("Rate", (545, 345)),
            ]),
        ])


def share_popup():
    buttons = []
    for x, target, glyph, key in ((-290, "copy", "glyph_copy", "share_copy"), (290, "email", "glyph_email", "share_email")):
        buttons.append(rect("share_" + target, (x, -150), (520, 170), comps=[
            image(f"{G}/btn_wide_teal"),
            {"type": "ButtonScale", "scaleTotal": 0.1, "onClick": click("Share", "Trigger_ButtonClick_Share")}],
            children=[rect("Icon", (-165, 6), (120, 120), comps=[image(f"{G}/{glyph}", raycast=False)]),
                      label(key, (60, 6), (300, 120), 58, "#ffffff")]))
    return rect("Share", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Share", "popupID": "share", "Image_Back": "Share/Back", "TR_Content": "Share/Panel",
         "arrayButtons": ["Share/Panel/share_copy", "Share/Panel/share_email"], "showTime": 0.15, "hideTime": 0.1}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
            rect("Panel", size=(1300, 800), comps=[image(f"{G}/panel_share")], children=[
                label("share_title", (0, 328), (1000, 110), 70, "#ffffff"),
                label("share_message", (0, 110), (1100, 130), 58),
                *buttons,
                close_button("Share", (595, 345)),
            ]),
        ])


def popups_template():
    # The alert.
    alert = rect("Alert", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Alert", "popupID": "alert", "Image_Back": "Alert/Back", "TR_Content": "Alert/Panel",
         "Text_Message": "Alert/Panel/Message", "showTime": 0.15, "hideTime": 0.12}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
            rect("Panel", size=(1000, 520), comps=[image("sprites/ui/panel_alert")], children=[
                rect("Message", (0, 20), (840, 340), comps=[text("", 64)]),
                rect("Close", (440, 200), (150, 150), comps=[
                    image("sprites/ui/btn_close"),
                    {"type": "ButtonScale", "onClick": click("Alert", "Trigger_ButtonClick_Close")}]),
            ]),
        ])

    # The parental gate: its node is authored inactive and it has its own show and hide.
    arrows = []
    xs = {0: -330, 1: -165, 2: 0, 3: 165, 4: 330}
    ys = {1: -150, 2: 0, 3: 150}
    for col in range(5):
        arrows.append(("Back_Arrow_0_%d" % col, (xs[col], -352), 0))    # below, pointing down
        arrows.append(("Back_Arrow_4_%d" % col, (xs[col], 352), 180))   # above, pointing up
    for row in (1, 2, 3):
        arrows.append(("Back_Arrow_%d_0" % row, (-502, ys[row]), -90))  # left, pointing left
        arrows.append(("Back_Arrow_%d_4" % row, (502, ys[row]), 90))    # right, pointing right
    arrow_nodes = []
    for name, pos, rot in arrows:
        arrow_nodes.append(rect(name, pos, (120, 96), active=False, rotation=rot,
                                comps=[image("sprites/ui/arrow", raycast=False)],
                                children=[rect("Point", (0, -46), (2, 2))]))
    digits = []
    for i in range(4):
        x = -300 + 200 * i
        digits.append(rect(f"Digit{i}", (x, -135), (180, 180), comps=[
            image("sprites/ui/digit_idle"),
            {"type": "ButtonAnswer", "Image_Back": f"Parental/Panel/Digit{i}",
             "Text_Answer": f"Parental/Panel/Digit{i}/Value", "scaleTotal": 0.12,
             "onClick": click("Parental", "Trigger_ButtonClick")}],
            children=[rect("Value", (0, 8), (180, 180), comps=[text(str(i + 1), 110, "#3a3f5c")])]))
    parental = rect("Parental", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Parental", "popupID": "parental", "Image_Back": "Parental/Back",
         "TR_Content": "Parental/Panel", "Back": "Parental/Panel/Arrows",
         "Image_Arrow": "Parental/Panel/Arrows/Back_Arrow_0_2",
         "arrayArrows": [f"Parental/Panel/Arrows/{a[0]}" for a in arrows],
         "arrayAnswers": [f"Parental/Panel/Digit{i}" for i in range(4)],
         "Text_Question": "Parental/Panel/Question",
         "SP_Idle": "sprites/ui/digit_idle", "SP_Correct": "sprites/ui/digit_correct",
         "SP_Wrong": "sprites/ui/digit_wrong",
         "Color_Glow1": "#fff3a0", "Color_Glow2": "#b8ffb0", "UI_Stars": "Parental/Panel/Stars"}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffffa6")]),
            rect("Panel", size=(900, 620), comps=[image("sprites/ui/panel_gate")], children=[
                rect("Arrows", size=(900, 620), children=arrow_nodes),
                rect("Lock", (-340, 240), (80, 93), comps=[image("sprites/ui/padlock", raycast=False)]),
                rect("Title", (20, 245), (600, 90), comps=[text("For grown-ups", 62, "#ffffff"),
                                                            {"type": "LocalTextField", "key": "gate_title"}]),
                rect("Question", (0, 75), (820, 210), comps=[text("", 68, "#ffffff")]),
                *digits,
                rect("Close", (400, 255), (120, 120), comps=[
                    image("sprites/ui/btn_close"),
                    {"type": "ButtonScale", "onClick": click("Parental", "Trigger_ButtonClick_Close")}]),
                burst("Stars", "Parental/Panel/Stars", 14, "sprites/ui/star_small", (56, 56), ["#ffffff"], (140, 300), 0.6),
            ]),
        ])

    # The balloon set selection.
    sets = [
        # The alphabet's first two letters: Russian shows А Б, the Latin alphabets A B.
        ("letters", [(by_lang("sprites/letters/A", ru="sprites/letters/ru_a"), (-40, 20), (150, 158)),
                     (by_lang("sprites/letters/B", ru="sprites/letters/ru_b"), (62, -52), (84, 89))]),
        ("numbers", [("sprites/numbers/1", (-62, 30), (74, 105)), ("sprites/numbers/2", (10, -10), (80, 113)),
                     ("sprites/numbers/3", (70, 40), (74, 105))]),
        ("colors", [("sprites/emoji/artist-palette", (0, 0), (210, 210))]),
        ("shapes", [("sprites/shapes/star", (-40, 40), (140, 130)), ("sprites/shapes/circle", (60, -50), (100, 100)),
                    ("sprites/shapes/triangle", (-60, -60), (100, 90))]),
        ("pictures", [("sprites/emoji/cat", (-30, 20), (170, 170)), ("sprites/emoji/red-apple", (70, -60), (100, 100))]),
    ]
    toggles = []
    for i, (sid, pics) in enumerate(sets):
        x = -680 + 340 * i
        base = f"Select/Panel/Sets/{sid}"
        pic_nodes = []
        for j, (sp, pos, size) in enumerate(pics):
            comps = [image(sp if isinstance(sp, str) else sp[0], raycast=False)]
            if not isinstance(sp, str):
                comps.append({"type": "LocalSprite", "arraySprites": sp})
            pic_nodes.append(rect(f"Pic{j}", pos, size, comps=comps))
        for pn in pic_nodes:
            pn["components"][1]["preserveAspect"] = True
        toggles.append(rect(sid, (x, 70), (300, 300), comps=[
            image("sprites/ui/toggle_idle"),
            {"type": "CheckButtonCustom", "checkBoxID": sid, "GO_Idle": f"{base}/Idle",
             "GO_Selected": f"{base}/Selected", "scaleTotal": 0.12,
             "onClick": click("Select", "Trigger_ButtonClick_Select")}],
            children=[
                rect("Idle", size=(300, 300), children=pic_nodes),
                rect("Selected", (0, 0), (340, 340), active=False, comps=[image("sprites/ui/toggle_selected", raycast=False)]),
            ]))
    select = rect("Select", anchor="stretch", active=False, comps=[
        {"type": "PopUp_Select", "popupID": "select", "Image_Back": "Select/Back", "TR_Content": "Select/Panel",
         "arrayButtons": [f"Select/Panel/Sets/{s[0]}" for s in sets], "showTime": 0.2, "hideTime": 0.1,
         "UI_Canfeti": "Select/Panel/Confetti"}],
        children=[
            rect("Back", anchor="stretch", comps=[image("sprites/ui/dim", color="#ffffff99")]),
            rect("Panel", size=(1840, 1060), comps=[image("sprites/ui/panel_select")], children=[
                rect("Sets", size=(1840, 400), children=toggles),
                rect("Play", (0, -330), (280, 280), comps=[
                    image("sprites/ui/btn_play"),
                    {"type": "ButtonScale", "onClick": click("Select", "Trigger_ButtonClick_Play")}]),
                rect("Close", (850, 460), (150, 150), comps=[
                    image("sprites/ui/btn_close"),
                    {"type": "ButtonScale", "onClick": click("Select", "Trigger_ButtonClick_Close")}]),
                burst("Confetti", "Select/Panel/Confetti", 22, "sprites/ui/confetti", (40, 24), CONFETTI, (160, 340)),
            ]),
        ])

    return {
        "name": "PopUps",
        "components": [{"type": "UICanvas", "sortingOrder": 50},
                       {"type": "ManagerPopUps",
                        "arrayPopUps": ["Select", "Settings", "Rate", "Share", "Other", "Alert", "Parental"]}],
        # The alert and the gate last: they draw over the grown-ups' popups.
        # The other apps' strip draws over the grown-ups' popups, their popup under the gate.
        "children": [promo_templates.others_button(), select, settings_popup(), rate_popup(), share_popup(),
                     promo_templates.others_banner(), promo_templates.other_popup(), alert, parental],
    }


def lobby_test_scene():
    return {"children": [
        {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 7.68,
                                                 "backgroundColor": "#8fd0fa", "isMain": True}]},
        {"name": "Managers", "children": [
            {"name": "ManagerApp", "components": [{"type": "ManagerApp"}]},
            {"template": "templates/ManagerSounds"},
            {"template": "templates/ManagerLanguage"},
            {"name": "ManagerTime", "components": [{"type": "ManagerTime"}]}]},
        {"template": "templates/lobby/Lobby", "name": "Lobby", "active": True,
         "overrides": {"": {"SceneLobby": {"autoActivate": True}}}},
        {"template": "templates/ui/PopUps", "name": "PopUps"},
    ]}


def grownups_test_scene():
    # The lobby with the grown-ups' popups shown in turn, two seconds each, to look at them.
    scene = lobby_test_scene()
    scene["children"].append({"name": "Showcase", "components": [
        {"type": "PopUpShowcase", "interval": 2.0,
         "arrayPopUps": ["PopUps/Settings", "PopUps/Rate", "PopUps/Share"]}]})
    return scene


dump("templates/lobby/ItemMap.json", item_template())
dump("templates/lobby/Lobby.json", lobby_template())
dump("templates/ui/PopUps.json", popups_template())
dump("templates/ui/TestsPopup.json", promo_templates.tests_popup())
dump("scenes/LobbyTest.json", lobby_test_scene())
dump("scenes/GrownUpsTest.json", grownups_test_scene())
print("ok")
