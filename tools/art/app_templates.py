#!/usr/bin/python3
"""Writes the app shell's templates: the splash (templates/app/Splash.json) with its clip
(animations/app/splash.json), the loading overlay (templates/app/Loader.json) and the plain lobby
(templates/app/LobbyBasic.json).

    python3 tools/art/app_templates.py [--out ASSET_DIR]

The pictures they use come from tools/art/app_art.py. Timings and places are the constants below.
"""

import argparse
import json
import os

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

COLS = ["#ff4d4d", "#ff9922", "#4cd137", "#3d8bff", "#9b5cff"]
XS = [-5.6, -2.8, 0.0, 2.8, 5.6]
# Balloons and title sit low enough that a phone-shaped screen (19.5:9, the least height of
# the 4:3 to 19.5:9 range: about 7.7 units above the middle) shows them whole, with sky above.
YS = [2.7, 3.6, 2.9, 3.7, 2.75]
TITLE_Y = -1.9
BURST = [1.95, 2.3, 2.65, 3.0, 3.35]
FINISH = 4.1
START_Y = -14.0

def balloon(i):
    c = COLS[i]
    return {
        "name": f"B{i}", "position": [XS[i], START_Y], "scale": 2.6,
        "children": [
            {"name": "String", "position": [0.02, -0.58],
             "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloons/balloon_string",
                             "sortingLayer": "Balloons", "sortingOrder": 10 * i}]},
            {"name": "Stroke", "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloons/simple_stroke",
                                               "color": c, "sortingLayer": "Balloons", "sortingOrder": 10 * i + 1}]},
            {"name": "Body", "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloons/simple_body",
                                             "color": c, "sortingLayer": "Balloons", "sortingOrder": 10 * i + 2}]},
            {"name": "Cover", "components": [{"type": "SpriteRenderer", "sprite": "sprites/balloons/simple_cover",
                                              "sortingLayer": "Balloons", "sortingOrder": 10 * i + 3}]},
        ]}

def burst(i):
    c = COLS[i]
    sparks = {"type": "ParticleSystem", "duration": 1, "looping": False, "playOnAwake": False,
              "maxParticles": 40, "startLifetime": [0.45, 0.8], "startSpeed": [5, 11],
              "startSize": [0.45, 0.9], "startRotation": [0, 360], "angularVelocity": [-240, 240],
              "startColorMode": "randomBetweenTwo", "startColor": c, "startColor2": "#fff3a0",
              "gravity": 0.35, "rateOverTime": 0, "bursts": [{"time": 0, "count": 24}],
              "shape": "circle", "radius": 0.6, "randomDirection": True,
              "colorOverLifetime": [{"time": 0, "color": "#ffffffff"}, {"time": 0.7, "color": "#ffffffff"},
                                    {"time": 1, "color": "#ffffff00"}],
              "sizeOverLifetime": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.3}]},
              "simulationSpace": "world", "sprite": "sprites/app/spark",
              "sortingLayer": "Effects", "sortingOrder": 2}
    confetti = dict(sparks)
    confetti.update({"maxParticles": 30, "startLifetime": [0.7, 1.1], "startSpeed": [4, 8.5],
                     "startSize": [0.3, 0.5], "startColor": c, "startColor2": "#ffffff",
                     "gravity": 0.9, "bursts": [{"time": 0, "count": 16}], "sprite": "sprites/app/confetti",
                     "sortingOrder": 1})
    return {"name": f"P{i}", "active": False,
            "components": [{"type": "ItemParticleSystem", "time": 1.2, "autoStopWithAnimation": True}],
            "children": [{"name": "Sparks", "components": [sparks]},
                         {"name": "Confetti", "components": [confetti]}]}

template = {
    "name": "Splash",
    "components": [
        {"type": "SceneSplash", "sceneID": "SPLASH", "GO_Content": "Content",
         "arrayParticles": [f"Content/Bursts/P{i}" for i in range(5)]},
        {"type": "Animator", "controller": "animations/app/splash"},
        {"type": "AnimatorSounds"},
    ],
    "children": [{
        "name": "Content",
        "children": [
            {"name": "Sky", "components": [{"type": "SpriteRenderer", "sprite": "sprites/app/splash_sky",
                                            "sortingLayer": "Background"}]},
            # Over the balloons: they rise past it, and none may hide a letter of the name.
            {"name": "Title", "position": [0, TITLE_Y], "scale": 0.0,
             "components": [{"type": "SpriteRenderer", "sprite": "sprites/app/splash_title",
                             "sortingLayer": "Effects", "sortingOrder": 0}]},
            {"name": "Balloons", "children": [balloon(i) for i in range(5)]},
            {"name": "Bursts", "children": [burst(i) for i in range(5)]},
        ]}]}

tracks, events = [], []
for i in range(5):
    t0 = 0.12 * i
    p = f"Content/Balloons/B{i}"
    y = YS[i]
    tracks.append({"path": p, "property": "position.y",
                   "keys": [[0, START_Y], [t0, START_Y], [t0 + 1.05, y + 0.45], [t0 + 1.4, y - 0.08], [t0 + 1.6, y],
                            [BURST[i], y + 0.12]]})
    sway = 0.18 if i % 2 == 0 else -0.18
    tracks.append({"path": p, "property": "position.x",
                   "keys": [[0, XS[i] - sway], [t0 + 0.6, XS[i] + sway], [t0 + 1.2, XS[i] - sway * 0.5],
                            [t0 + 1.8, XS[i] + sway * 0.3], [BURST[i], XS[i]]]})
    tracks.append({"path": p, "property": "rotation",
                   "keys": [[0, -6 if i % 2 else 6], [t0 + 0.8, 5 if i % 2 else -5], [t0 + 1.6, -2 if i % 2 else 2],
                            [BURST[i], 0]]})
    # A squeeze just before it bursts.
    tracks.append({"path": p, "property": "scale",
                   "keys": [[0, 2.6], [BURST[i] - 0.18, 2.6], [BURST[i] - 0.06, 2.9], [BURST[i], 3.05]]})
    tracks.append({"path": p, "property": "active", "keys": [[0, True], [BURST[i], False]]})
    events.append({"time": BURST[i], "function": "Trigger_Animation_BalloonTap", "node": p})
    events.append({"time": BURST[i], "function": "Trigger_Animation_PlayEffect",
                   "string": ["fx_pop_simple1", "fx_pop_simple2", "fx_pop_simple3", "fx_pop_music1", "fx_pop_star"][i]})
tracks.append({"path": "Content/Title", "property": "scale",
               "keys": [[0, 0], [0.55, 0], [0.85, 1.5], [1.0, 1.3], [1.12, 1.35],
                        [BURST[-1], 1.35], [BURST[-1] + 0.14, 1.46], [BURST[-1] + 0.32, 1.35]]})
tracks.append({"path": "Content/Title", "property": "position.y",
               "keys": [[0, TITLE_Y], [1.2, TITLE_Y], [1.9, TITLE_Y + 0.18], [2.6, TITLE_Y],
                        [3.3, TITLE_Y + 0.18], [FINISH, TITLE_Y]]})
events.append({"time": 0.6, "function": "Trigger_Animation_PlayEffect", "string": "fx_spawn_whoosh"})
events.append({"time": FINISH, "function": "Trigger_Animation_Finish"})
controller = {"defaultState": "splash",
              "states": [{"name": "splash", "wrap": "once",
                          "clip": {"length": FINISH + 0.1, "loop": False, "tracks": tracks, "events": events}}]}


def sr(sprite, layer, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    if color: c["color"] = color
    return c

def text(name, pos, size, fs, color, font="fonts/Andika-Bold", txt=""):
    return {"name": name, "components": [
        {"type": "UIRect", "anchoredPosition": pos, "sizeDelta": size},
        {"type": "UIText", "text": txt, "font": font, "fontSize": fs, "color": color,
         "alignment": "MiddleCenter"}]}

BALLOON = "#3d8bff"
loader = {
    "name": "Loader",
    "components": [{"type": "Loader", "popupID": "loader", "TR_Content": "Content",
                    "SC_ItemBlower": "Content/Blower",
                    "Text_Message": "Content/Canvas/Message", "Text_Error": "Content/Canvas/Error"}],
    "children": [{
        "name": "Content", "active": False,
        "children": [
            # Covers the landscape while it loads behind.
            {"name": "Back", "scale": 400,
             "components": [sr("sprites/app/white", "Foreground", 100, "#8fd0faf2")]},
            {"name": "Panel", "position": [0, 0.1],
             "components": [sr("sprites/app/panel", "Foreground", 101)]},
            {"name": "Blower", "position": [0.3, -2.45],
             "components": [{"type": "ItemBlower", "TR_Mover": "Content/Blower/Pump/HandleRoot/Handle",
                             "TR_Balloon": "Content/Blower/Hose/Balloon",
                             "TR_AirLine": "Content/Blower/Hose"}],
             "children": [
                 {"name": "Pump", "position": [-2.3, 0],
                  "children": [
                      {"name": "HandleRoot", "position": [0, -0.38],
                       "children": [{"name": "Handle", "position": [0, 1],
                                     "components": [sr("sprites/app/pump_handle", "Foreground", 102)]}]},
                      {"name": "Body", "components": [sr("sprites/app/pump_body", "Foreground", 103)]}]},
                 {"name": "Hose", "position": [-1.85, 0.1],
                  "components": [sr("sprites/app/hose", "Foreground", 104)],
                  "children": [{"name": "Balloon", "position": [3.39, 1.36], "scale": 0.5,
                                "children": [
                                    {"name": "Stroke", "position": [0, 0.6],
                                     "components": [sr("sprites/balloons/simple_stroke", "Foreground", 105, BALLOON)]},
                                    {"name": "Body", "position": [0, 0.6],
                                     "components": [sr("sprites/balloons/simple_body", "Foreground", 106, BALLOON)]},
                                    {"name": "Cover", "position": [0, 0.6],
                                     "components": [sr("sprites/balloons/simple_cover", "Foreground", 107)]}]}]}]},
            {"name": "Canvas", "components": [{"type": "UICanvas", "sortingOrder": 50}],
             "children": [text("Message", [0, 190], [1400, 170], 120, "#2f56a8", txt="LOADING ..."),
                          text("Error", [0, 95], [1400, 80], 50, "#6b7a90", font="fonts/Andika-Regular")]},
        ]}]}

WORLDS = [("Safari", "Safari", "jeep"), ("Jungle", "Jungle", "jeep_jungle"), ("Dino", "Dinosaurs", "jeep_dino"),
          ("Yard", "Yard", "jeep_yard"), ("Farm", "Farm", "tractor"), ("Arctic", "Arctic", "helicopter"),
          ("Air", "Sky", "plane"), ("Sea", "Sea", "ship"), ("UnderWater", "Under Water", "submarine"),
          ("Classic", "Classic", "")]
lobby = {
    "name": "LobbyBasic",
    "components": [{"type": "SceneLobbyBasic", "sceneID": "LOBBY", "GO_Content": "Content",
                    "TR_List": "Content/Canvas/List",
                    "arrayWorlds": [{"gameID": g, "categoryTitle": t, "vehicleID": v} for g, t, v in WORLDS]}],
    "children": [{
        "name": "Content", "active": False,
        "children": [
            {"name": "Sky", "scale": 0.83, "components": [sr("sprites/app/splash_sky", "Background", 0)]},
            {"name": "Canvas", "components": [{"type": "UICanvas", "sortingOrder": 0}],
             "children": [{"name": "List",
                           "components": [{"type": "UIRect", "anchoredPosition": [0, 150],
                                           "sizeDelta": [1800, 500]}]}]}]}]}



def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "assets"))
    out = ap.parse_args().out
    files = {"templates/app/Splash.json": template, "animations/app/splash.json": controller,
             "templates/app/Loader.json": loader, "templates/app/LobbyBasic.json": lobby}
    for rel, data in files.items():
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(data, f, indent=1)
            f.write("\n")
    print(f"app_templates.py: wrote {len(files)} files under {out}")


if __name__ == "__main__":
    main()
