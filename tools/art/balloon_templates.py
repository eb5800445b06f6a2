#!/usr/bin/env python3
"""Writes assets/templates/balloons/{Balloon,BalloonSystem}.json."""
import json, os, sys
ROOT = os.environ.get('OUT_ASSETS', os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))), 'assets'))
FX = os.path.isdir(os.path.join(ROOT, 'templates/balloons/fx'))

def sr(name, sprite, order, pos=None, color=None, scale=None, active=True):
    n = {"name": name, "components": [{"type": "SpriteRenderer", "sprite": sprite,
         "sortingLayer": "Balloons", "sortingOrder": order}]}
    if color: n["components"][0]["color"] = color
    if pos: n["position"] = pos
    if scale is not None: n["scale"] = scale
    if not active: n["active"] = False
    return n

fade = [{"time": 0, "color": [1, 1, 1, 1]}, {"time": 0.65, "color": [1, 1, 1, 1]},
        {"time": 1, "color": [1, 1, 1, 0]}]
balloon = {
  "name": "Balloon", "active": False, "layer": 8,
  "components": [
    {"type": "ItemBalloon", "balloonType": "value", "soundClipTap": "fx_pop1",
     "arraySoundClips": [], "PS_Blow": "Blow", "setParticleColor": True,
     "arrayGO": ["Visual"], "SR_Body": "Visual/Body", "SR_Blik": "Visual/Cover",
     "SR_Body_Stroke": "Visual/Stroke", "SR_Icon": "Visual/Icon",
     "_visualContainer": "Visual", "colliderBalloon": ".", "iconSize": 0.72},
    # A toddler's fingertip: the target is wider than the body (1.3 units).
    {"type": "CircleCollider2D", "radius": 0.66, "offset": [0, 0.04]}],
  "children": [
    {"name": "Visual", "children": [
      sr("String", "sprites/balloons/balloon_string", 0, pos=[0, -0.58]),
      sr("Body", "sprites/balloons/simplenew_body", 1),
      sr("Stroke", "sprites/balloons/simplenew_stroke", 2),
      sr("Icon", "sprites/emoji/star", 3, pos=[0, 0.06], scale=0.3),
      sr("Cover", "sprites/balloons/simplenew_cover", 4)]},
    {"name": "Blow", "active": False, "components": [
      {"type": "ItemParticleSystem", "time": 1.4, "autoStopWithAnimation": True}],
     "children": [
      {"name": "Pieces", "components": [{"type": "ParticleSystem",
        "duration": 1, "looping": False, "playOnAwake": False, "maxParticles": 24,
        "startLifetime": [0.45, 0.85], "startSpeed": [2.6, 5.8], "startSize": [0.13, 0.3],
        "startRotation": [0, 360], "angularVelocity": [-240, 240], "gravity": 0.45,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 18}], "shape": "circle",
        "radius": 0.35, "colorOverLifetime": fade,
        "simulationSpace": "world", "sprite": "sprites/balloons/pop_piece",
        "sortingLayer": "Effects", "sortingOrder": 10}]},
      {"name": "Ring", "components": [{"type": "ParticleSystem",
        "duration": 0.5, "looping": False, "playOnAwake": False, "maxParticles": 2,
        "startLifetime": [0.28, 0.28], "startSpeed": [0, 0], "startSize": [1.1, 1.1],
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}], "shape": "point",
        "colorOverLifetime": [{"time": 0, "color": [1, 1, 1, 0.9]}, {"time": 1, "color": [1, 1, 1, 0]}],
        "sizeOverLifetime": {"keys": [{"time": 0, "value": 0.6}, {"time": 1, "value": 1.9}]},
        "simulationSpace": "world", "sprite": "sprites/balloons/pop_ring",
        "sortingLayer": "Effects", "sortingOrder": 9}]},
      {"name": "Twinkles", "components": [{"type": "ParticleSystem",
        "duration": 1, "looping": False, "playOnAwake": False, "maxParticles": 8,
        "startLifetime": [0.35, 0.6], "startSpeed": [1.2, 2.6], "startSize": [0.25, 0.42],
        "startRotation": [0, 90], "rateOverTime": 0, "bursts": [{"time": 0, "count": 6}],
        "shape": "circle", "radius": 0.2, "colorOverLifetime": fade,
        "simulationSpace": "world", "sprite": "sprites/balloons/sparkle",
        "sortingLayer": "Effects", "sortingOrder": 11}]}]}]}

# Kinds: (name, balloonType, icon, tap, sounds, count)
def kind(name, t, icon, count, tap="fx_pop1", sounds=()):
    ov = {"": {"ItemBalloon": {"balloonType": t, "soundClipTap": tap,
                               "arraySoundClips": list(sounds)}}}
    if icon:
        ov["Visual/Icon"] = {"SpriteRenderer": {"sprite": icon}}
    return {"template": "templates/balloons/Balloon", "name": name, "count": count,
            "overrides": ov}, name, count

pools = {
  "arrayBalloonLibs_Values": [kind("Value", "value", None, 6)],
  "arrayBalloonLibs_Secondary": [kind("Secondary", "secondary", None, 3)],
  "arrayBalloonLibs_PopSmile": [kind("Smile", "p_smile", "sprites/emoji/grinning-face", 12)],
  "arrayBalloonLibs_Weathers": [
    kind("Rain", "w_rain", "sprites/emoji/cloud-with-rain", 1, sounds=["fx_tx_its_raining", "fx_tx_rain"]),
    kind("Snow", "w_snow", "sprites/emoji/snowflake", 1, sounds=["fx_tx_its_snowing", "fx_tx_snow"]),
    kind("Candy", "w_candy", "sprites/emoji/candy", 1,
         sounds=["fx_tx_candy_rain", "fx_tx_yummy", "fx_tx_hooray"])],
  "arrayBalloonLibs_PopFun": [
    kind("Rainbow", "w_rainbow", "sprites/emoji/rainbow", 1, sounds=["fx_rainbow", "fx_tx_rainbow"]),
    kind("Gift", "p_gift", "sprites/emoji/wrapped-gift", 2),
    kind("Anim", "p_anim", "sprites/emoji/butterfly", 1),
    kind("Star", "p_star", "sprites/emoji/glowing-star", 1, tap="fx_pop_star"),
    kind("Party", "p_party", "sprites/emoji/party-popper", 1, sounds=["fx_party1"]),
    kind("Music", "p_music", "sprites/emoji/musical-notes", 1,
         sounds=["fx_music1", "fx_music2", "fx_music3", "fx_music4"]),
    kind("Sun", "d_sun", "sprites/emoji/sun-with-face", 1),
    kind("Moon", "d_moon", "sprites/emoji/crescent-moon", 1, tap="fx_pop_star")],
  "arrayBalloonLibs_VehicleAction": [
    kind("Boost", "v_boost", "sprites/emoji/rocket", 2, sounds=["fx_tx_boost"]),
    kind("Flip", "v_flip", "sprites/emoji/counterclockwise-arrows-button", 2, sounds=["fx_tx_flip"]),
    kind("Dance", "v_dance", "sprites/emoji/woman-dancing", 2, sounds=["fx_tx_dance"])],
}

def paths(prefix, name, count):
    return [f"{prefix}/{name}"] + [f"{prefix}/{name} ({i})" for i in range(1, count)]

pool_children = []
fields = {}
for field, kinds in pools.items():
    refs = []
    for node, name, count in kinds:
        pool_children.append(node)
        refs += paths("Pools", name, count)
    fields[field] = refs

# ANGLE spawn points, offsets from the bottom-right corner of the reference screen (x scales with
# the screen's width, y is the height above the bottom edge). Three wait just beyond the right
# edge at three heights and one below the bottom, so balloons drift in from the right and rise
# across the whole view while the scenery carries them left. Ring order: 0-1-2-3-0.
spawn = [(1.3, 0.2, 1.1, 1.4), (1.3, 3.0, 1.0, 1.3), (1.3, 6.2, 0.9, 1.2), (-4.5, -1.3, 1.4, 1.7)]
spawn_nodes = [{"name": f"Point{i}", "components": [{"type": "ItemSpawnPoint",
                 "initialOffset": [x, y], "speedScaleMin": a, "speedScaleMax": b}]}
               for i, (x, y, a, b) in enumerate(spawn)]

# One balloon rises per pacer tick (0.6 s once the run shortens it): the most overdue due family,
# else a smiley filler. Every non-fun spawn delays the other families by delayTime. With these
# about two in five balloons carry a value, fillers stay under two in five, and a weather, a
# vehicle action and a fun balloon (sun, moon, star, gift...) come often enough that every kind
# the world allows rises in a letters ride (tools/bench measures the sky of autoplayed rides).
timers = [
  {"timerID": "value", "TimeMin": 0.55, "TimeMax": 0.8},
  {"timerID": "secondary", "TimeMin": 7, "TimeMax": 10},
  {"timerID": "vehicleaction", "TimeMin": 5, "TimeMax": 7.5},
  {"timerID": "weather", "TimeMin": 5.5, "TimeMax": 8},
  {"timerID": "fun", "TimeMin": 2.2, "TimeMax": 3.4}]

system = {"type": "ModifiedBalloonSystem",
  "TR_Point1": "Point1", "dataGuid": "Data/DataGuid", "PS_Sparkles": "Sparkles",
  "arrayItemSpawnPoints": [f"SpawnPoints/Point{i}" for i in range(4)],
  # 0.6 s once the run shortens it to 60 %.
  "dataSpawnTimer": {"timerID": "spawn", "TimeMin": 1.0, "TimeMax": 1.0},
  "arrayDataTimer": timers,
  "minScale": 1.2, "maxScale": 1.42, "_ySpeedMin": 1.45, "_ySpeedMax": 1.9,
  "balloonSpaceX": 2, "delayTime": 0.4,
  # A child who pops the sky clear gets new balloons at once, not after the next tick.
  "refillBelow": 5, "refillTime": 0.12}
system.update(fields)

children = [
  {"name": "Pools", "children": pool_children},
  {"name": "SpawnPoints", "children": spawn_nodes},
  {"name": "Point1", "position": [0, -8.7]},
  {"name": "Sparkles", "active": False, "components": [
     {"type": "ItemParticleSystem"},
     {"type": "ParticleSystem", "duration": 1, "looping": True, "playOnAwake": False,
      "maxParticles": 90, "startLifetime": [0.4, 0.8], "startSpeed": [0.2, 1.2],
      "startSize": [0.2, 0.46], "startRotation": [0, 90], "angularVelocity": [-90, 90],
      "startColorMode": "randomBetweenTwo", "startColor": [1, 1, 1, 1],
      "startColor2": [1, 0.93, 0.55, 1], "gravity": -0.03, "rateOverTime": 80,
      "shape": "circle", "radius": 0.18, "colorOverLifetime": fade,
      "simulationSpace": "world", "sprite": "sprites/balloons/sparkle",
      "sortingLayer": "Effects", "sortingOrder": 50}]}]

if FX:
    fxdir = os.path.join(ROOT, 'templates/balloons/fx')
    have = {f[:-5] for f in os.listdir(fxdir) if f.endswith('.json')}
    if 'ItemCorrect' in have:
        children += [{"template": "templates/balloons/fx/ItemCorrect", "name": "ItemCorrect"},
                     {"template": "templates/balloons/fx/ItemCorrect", "name": "ItemCorrectSecond"}]
        system["SC_ItemCorrect"] = "ItemCorrect"
        system["SC_ItemCorrectSecond"] = "ItemCorrectSecond"
    if 'Weather' in have:
        children.append({"template": "templates/balloons/fx/Weather", "name": "Weather"})
        system["SC_WeatherSystem"] = "Weather"
    if 'ItemPresent' in have:
        children.append({"template": "templates/balloons/fx/ItemPresent", "name": "Present", "count": 3})
        system["arrayPresents"] = paths(".", "Present", 3)
        system["arrayPresents"] = ["Present", "Present (1)", "Present (2)"]
    anims = sorted(h for h in have if h.startswith('Anim_'))
    if anims:
        system["arrayItemAnims"] = []
        for a in anims:
            children.append({"template": f"templates/balloons/fx/{a}", "name": a})
            system["arrayItemAnims"].append(a)

root = {"name": "BalloonSystem", "components": [system], "children": children}
for name, data in (("Balloon", balloon), ("BalloonSystem", root)):
    with open(os.path.join(ROOT, f'templates/balloons/{name}.json'), 'w') as f:
        json.dump(data, f, indent=1)
        f.write('\n')
print("fx:", FX, sorted(os.listdir(os.path.join(ROOT,'templates/balloons/fx'))) if FX else None)
