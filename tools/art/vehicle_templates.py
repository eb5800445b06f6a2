#!/usr/bin/env python3
"""Writes the six vehicle templates (assets/vehicles/<id>.json), their flip and dance tuning
(assets/animations/vehicles/<id>_options.json) and the shared clips of the driver, the aircraft and
the submarine's propeller (assets/animations/vehicles/).

Every template has the same frame: the root holds the vehicle kind, its animator and its boost
effect; "VisualPivot" is what the flip and dance turn (at the middle of the body); "Body" is what
the idle motion moves; the driver sits in the cabin with the clips "idle", "happy" and "wow".
Roots: ground contact under the wheels (jeep, tractor), the waterline (ship), the middle of the
body (plane, helicopter, submarine).

    python3 tools/art/vehicle_templates.py
"""

import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
SPR = "sprites/vehicles/"
ANIM = "animations/vehicles/"
LAYER = "Vehicle"


def write_json(rel, data):
    full = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def sprite(name, order, **extra):
    c = {"type": "SpriteRenderer", "sprite": SPR + name, "sortingLayer": LAYER,
         "sortingOrder": order}
    c.update(extra)
    return c


def node(name, position=None, components=None, children=None, **extra):
    n = {"name": name}
    if position is not None:
        n["position"] = list(position)
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


# --- Shared clips ----------------------------------------------------------------------------------

HEAD_Y = 0.72


def lin(t0, v0, t1, v1):
    """Two keys of a straight segment (tangents = the slope)."""
    s = (v1 - v0) / (t1 - t0)
    return [[t0, v0, s, s], [t1, v1, s, s]]


def clips():
    e = SPR + "driver_eyes_"
    m = SPR + "driver_mouth_"
    write_json(ANIM + "driver_idle.json", {
        "length": 2.4, "loop": True,
        "tracks": [
            {"path": "Head", "property": "position.y",
             "keys": [[0, HEAD_Y], [0.6, HEAD_Y + 0.035], [1.2, HEAD_Y], [1.8, HEAD_Y + 0.035],
                      [2.4, HEAD_Y]]},
            {"path": "Head", "property": "rotation", "keys": [[0, -2], [1.2, 3], [2.4, -2]]},
            {"path": "Head", "property": "scale", "keys": [[0, 1]]},
            {"path": "Head/Eyes", "property": "sprite",
             "keys": [[0, e + "open"], [2.05, e + "closed"], [2.2, e + "open"]]},
            {"path": "Head/Mouth", "property": "sprite", "keys": [[0, m + "smile"]]},
        ]})
    write_json(ANIM + "driver_happy.json", {
        "length": 1.0, "loop": False,
        "tracks": [
            {"path": "Head", "property": "position.y",
             "keys": [[0, HEAD_Y], [0.2, HEAD_Y + 0.16], [0.4, HEAD_Y], [0.6, HEAD_Y + 0.12],
                      [0.8, HEAD_Y], [1.0, HEAD_Y]]},
            {"path": "Head", "property": "rotation",
             "keys": [[0, 0], [0.2, -7], [0.4, 0], [0.6, 7], [0.8, 0], [1.0, 0]]},
            {"path": "Head", "property": "scale", "keys": [[0, 1], [0.4, 1.06], [1.0, 1]]},
            {"path": "Head/Eyes", "property": "sprite", "keys": [[0, e + "happy"]]},
            {"path": "Head/Mouth", "property": "sprite", "keys": [[0, m + "grin"]]},
        ]})
    write_json(ANIM + "driver_wow.json", {
        "length": 1.1, "loop": False,
        "tracks": [
            {"path": "Head", "property": "position.y",
             "keys": [[0, HEAD_Y], [0.15, HEAD_Y + 0.1], [0.8, HEAD_Y + 0.06], [1.1, HEAD_Y]]},
            {"path": "Head", "property": "rotation", "keys": [[0, 0], [0.15, -4], [1.1, 0]]},
            {"path": "Head", "property": "scale",
             "keys": [[0, 1], [0.15, 1.16], [0.35, 1.1], [0.9, 1.1], [1.1, 1]]},
            {"path": "Head/Eyes", "property": "sprite", "keys": [[0, e + "wow"]]},
            {"path": "Head/Mouth", "property": "sprite", "keys": [[0, m + "o"]]},
        ]})
    write_json(ANIM + "driver_controller.json", {
        "defaultState": "idle",
        "states": [
            {"name": "idle", "clip": ANIM + "driver_idle"},
            {"name": "happy", "clip": ANIM + "driver_happy", "wrap": "once"},
            {"name": "wow", "clip": ANIM + "driver_wow", "wrap": "once"},
        ],
        "transitions": [
            {"to": "idle", "trigger": "idle"},
            {"to": "happy", "trigger": "happy"},
            {"to": "wow", "trigger": "wow"},
            {"from": "happy", "to": "idle", "exitTime": 1},
            {"from": "wow", "to": "idle", "exitTime": 1},
        ]})

    # Aircraft: blades squeezed from side to side read as a spin; the body floats a little.
    def flutter(period, length, lo=-1.0, hi=1.0):
        keys, t, up = [], 0.0, True
        while t <= length + 1e-6:
            keys.append([round(t, 4), hi if up else lo])
            up = not up
            t += period / 2
        return keys

    write_json(ANIM + "helicopter_fly.json", {
        "length": 2.4, "loop": True,
        "tracks": [
            {"path": "Rotor", "property": "scale.x", "keys": flutter(0.32, 2.4)},
            {"path": "TailRotor", "property": "rotation", "keys": lin(0, 0, 2.4, -2160)},
            {"path": "", "property": "position.y",
             "keys": [[0, 0], [0.6, 0.07], [1.2, 0], [1.8, -0.07], [2.4, 0]]},
            {"path": "", "property": "rotation", "keys": [[0, 0], [1.2, 1.5], [2.4, 0]]},
        ]})
    write_json(ANIM + "plane_fly.json", {
        "length": 2.4, "loop": True,
        "tracks": [
            {"path": "Propeller", "property": "scale.y", "keys": flutter(0.3, 2.4)},
            {"path": "", "property": "position.y",
             "keys": [[0, 0], [0.8, 0.12], [1.6, -0.04], [2.4, 0]]},
            {"path": "", "property": "rotation", "keys": [[0, 0], [0.8, 2], [1.6, -1], [2.4, 0]]},
        ]})
    # The streak breathes, and a fainter echo of it slides off backwards, twice a second.
    write_json(ANIM + "streak_boom.json", {
        "length": 0.5, "loop": True,
        "tracks": [
            {"path": "Streak", "property": "scale.y", "keys": [[0, 1], [0.25, 0.86], [0.5, 1]]},
            {"path": "Streak", "property": "position.x",
             "keys": [[0, 0], [0.25, -0.12], [0.5, 0]]},
            {"path": "StreakEcho", "property": "position.x", "keys": lin(0, -0.2, 0.5, -1.6)},
            {"path": "StreakEcho", "property": "alpha",
             "keys": [[0, 0], [0.1, 0.75], [0.5, 0]]},
        ]})
    write_json(ANIM + "submarine_propeller.json", {
        "length": 0.8, "loop": True,
        "tracks": [{"path": "", "property": "scale.y", "keys": flutter(0.4, 0.8)}]})


# --- Tuning of the flip and dance ------------------------------------------------------------------

FLIP_SFX = {"_onJumpSfxes": ["fx_flip_jump", "fx_cartoonjump1"],
            "_onJumpDownSfxes": ["fx_flip_land", "fx_land_thud1"],
            "_onFlipRotateSfxes": ["fx_flip_spin"],
            "_jumpSfxes": ["fx_dance_hop1", "fx_dance_hop2"]}


def options(vid, **tuning):
    data = {"_jumpDuration": 1.0, "_jumpForce": 3.2, "_flipDuration": 0.8, "_flipStartTime": 0.3,
            "_jumpEase": "Linear", "_jump1Force": 3.0, "_jump1Duration": 0.75,
            "_jump2Force": 3.0, "_jump2Duration": 0.75, "_jump3Force": 4.2,
            "_jump3Duration": 1.0, "_danceJump1Ease": "Linear", "_danceJump2Ease": "Linear",
            "_danceJump3Ease": "InOutSine"}
    data.update(tuning)
    data.update(FLIP_SFX)
    write_json(ANIM + vid + "_options.json", data)
    return ANIM + vid + "_options"


# --- Parts ------------------------------------------------------------------------------------------

def driver(position, scale, hat, base_order, hat_y=0.5, path="VisualPivot/Body/Driver",
           torso="driver_torso"):
    """The driver: torso, head with eyes, mouth and hat; ItemChar and its animator."""
    o = base_order
    return node("Driver", position, scale=scale,
                components=[{"type": "Animator", "controller": ANIM + "driver_controller"},
                            {"type": "ItemChar", "_animator": path}],
                children=[
                    node("Torso", (0, 0), [sprite(torso, o)]),
                    node("Head", (0, HEAD_Y), [sprite("driver_head", o + 1)], children=[
                        node("Eyes", (0.06, 0.02), [sprite("driver_eyes_open", o + 2)]),
                        node("Mouth", (0.07, -0.22), [sprite("driver_mouth_smile", o + 2)]),
                        node("Hat", (0, hat_y), [sprite(hat, o + 3)]),
                    ]),
                ])


def particle_node(name, position, settings, fx_time=0.0, auto_stop=True, rotation=None):
    comps = [dict({"type": "ParticleSystem", "playOnAwake": False, "sortingLayer": LAYER},
                  **settings),
             {"type": "ItemParticleSystem", "time": fx_time, "autoStopWithAnimation": auto_stop}]
    n = node(name, position, comps)
    if rotation is not None:
        n["rotation"] = rotation
    return n


def puff(colour, direction, rate, speed, size, life, order=0, gravity=-0.05, cone=12,
         sprite_name="puff", radius=0.15):
    return {"shape": "cone", "radius": radius, "coneAngle": cone, "direction": direction,
            "rateOverTime": rate, "startSpeed": speed, "startSize": size,
            "startLifetime": life, "startRotation": [0, 360], "angularVelocity": [-40, 40],
            "startColor": colour, "gravity": gravity, "simulationSpace": "world",
            "maxParticles": 80, "looping": True, "duration": 1,
            "sizeOverLifetime": {"keys": [{"time": 0, "value": 0.5},
                                          {"time": 0.35, "value": 1.0},
                                          {"time": 1, "value": 1.3}]},
            "colorOverLifetime": [{"time": 0, "color": "#ffffffff"},
                                  {"time": 0.6, "color": "#ffffffcc"},
                                  {"time": 1, "color": "#ffffff00"}],
            "sprite": SPR + sprite_name, "sortingOrder": order}


def speed_streak(position):
    """The wheeled boost: a particle element whose clip ("Boom") sweeps two streaks backwards,
    and dashes flying off while it is shown. It grows out sideways from the back (pivot right)."""
    dashes = {"shape": "box", "boxSize": [0.3, 1.6], "direction": [-1, 0], "rateOverTime": 28,
              "startSpeed": [9, 14], "startSize": [0.5, 0.9], "startLifetime": [0.22, 0.36],
              "startColor": "#ffffffee", "simulationSpace": "local", "maxParticles": 40,
              "looping": True, "duration": 1, "playOnAwake": True,
              "colorOverLifetime": [{"time": 0, "color": "#ffffffff"},
                                    {"time": 1, "color": "#ffffff00"}],
              "sprite": SPR + "speed_dash", "sortingOrder": 1}
    return node("BoostFX", position, [
        {"type": "Animator", "applyOnStart": True,
         "states": [{"name": "idle"}, {"name": "boom", "clip": ANIM + "streak_boom"}],
         "transitions": [{"to": "boom", "trigger": "Boom"}]},
        {"type": "ParticleElement", "time": 0}],
        children=[node("Streak", (0, 0), [sprite("speed_streak", 0, color="#ffffffd8")]),
                  node("StreakEcho", (0, 0), [sprite("speed_streak", 0, color="#ffffff00")],
                       scale=[0.7, 0.8]),
                  node("Dashes", (0, 0), [dict({"type": "ParticleSystem", "sortingLayer": LAYER},
                                               **dashes)])])


def vehicle_common(kind, curve, sfx, enter, ease, xoff, vol, width_paths):
    return {"type": kind, "_xOffset": xoff, "_sceneEnterDuration": enter,
            "_sceneEnterEase": ease, "_boostCurve": curve, "_endingeVolume": vol,
            "_renderersForWidthCalculation": width_paths,
            "_character": "VisualPivot/Body/Driver", "_beepSfx": sfx,
            "_frontPoint": "FrontPoint"}


# The shared boost curve (authored with the ride): its third key ends the surge, which is when
# the speed streak has fully grown.
CURVE = "Data/BoostCurve"


# The jeep worlds each ride their own jeep: (template id, body, driver's shirt, hat, driver scale,
# with the little dinosaur in the back). "jeep" is Safari's and keeps its id for saved choices.
JEEPS = [
    ("jeep", "jeep_body", "driver_torso_safari", "hat_safari", 0.82, False),
    ("jeep_jungle", "jeep_jungle_body", "driver_torso_explorer", "hat_explorer", 0.82, False),
    ("jeep_dino", "jeep_dino_body", "driver_torso_dino", "hat_cap_dino", 0.82, True),
    ("jeep_yard", "jeep_yard_body", "driver_torso_kid", "hat_cap_kid", 0.74, False),
]


def jeep(vid, body_sprite, torso, hat, scale, dino):
    # Body centre 1.29 above the ground; wheels at (-1.22, -0.75) and (1.26, -0.75), r 0.54.
    # A smaller driver (the child) sits lower so its hands still reach the wheel.
    parts = [
        node("RollBar", (-0.65, 0.65), [sprite("jeep_rollbar", 1)]),
        driver((-0.42, 0.22 - (0.82 - scale) * 0.5), scale, hat, 2, torso=torso),
        node("SteeringWheel", (0.12, 0.28), [sprite("steering_wheel", 7)]),
    ]
    if dino:
        # behind the tub, so only its head, neck and a waving arm show over the back
        parts.insert(0, node("DinoFriend", (-1.45, 0.5), [sprite("dino_friend", 1)]))
    body = node("Body", (0, 0), [sprite(body_sprite, 8)], children=parts)
    pivot = node("VisualPivot", (0, 1.29), children=[
        body,
        # Each jeep's own copy of the wheel (assets/atlas.json "copies"), on its body's page.
        node("WheelBack", (-1.22, -0.75), [sprite(vid + "_wheel", 9), {"type": "Wheel"}]),
        node("WheelFront", (1.26, -0.75), [sprite(vid + "_wheel", 9), {"type": "Wheel"}]),
    ])
    v = vehicle_common("VehicleWithWheels", CURVE, "fx_horn_jeep", 2.2, "OutCubic", 2.6, 0.35,
                       ["VisualPivot/Body"])
    v["_arrayWheels"] = ["VisualPivot/WheelBack", "VisualPivot/WheelFront"]
    # one flip and dance tuning for every jeep
    root = node("Jeep", None, [
        v,
        {"type": "JeepAnimator", "_vehicleBody": "VisualPivot/Body", "_shakeSpeed": 0.22,
         "_shakePower": 0.035, "_boostShakePowerMultiplier": 1.6,
         "_boostShakeSpeedMultiplier": 0.6, "_shadow": "Shadow", "_visualPivot": "VisualPivot",
         "_specialAnimationOptions": options("jeep", _jumpForce=3.4)},
        {"type": "JeepBoost", "_boostEffect": "BoostFX", "_boostCurve": CURVE},
    ], children=[
        node("Shadow", (0.02, 0.03), [sprite("shadow", -1)]),
        speed_streak((-2.3, 1.05)),
        pivot,
        node("FrontPoint", (2.4, 1.1)),
    ])
    write_json("vehicles/%s.json" % vid, root)


def tractor():
    # Body centre 1.78 above the ground; big wheel (-1.25, -0.90) r 0.88, small (1.45, -1.22).
    body = node("Body", (0, 0), [sprite("tractor_body", 8)], children=[
        driver((-1.1, 0.17), 0.86, "hat_straw", 2, hat_y=0.46),
        node("SteeringWheel", (-0.5, 0.2), [sprite("steering_wheel", 7)]),
    ])
    pivot = node("VisualPivot", (0, 1.78), children=[
        body,
        node("WheelBack", (-1.25, -0.90), [sprite("tractor_wheel_big", 9), {"type": "Wheel"}]),
        node("WheelFront", (1.45, -1.22), [sprite("tractor_wheel_small", 9), {"type": "Wheel"}]),
        node("Exhaust", (0.92, 1.1), [
            {"type": "ParticleSystem", "sortingLayer": LAYER, "playOnAwake": True,
             **puff("#b9c0cc", [-0.35, 1], 5, [0.8, 1.3], [0.22, 0.34], [0.9, 1.3], order=0,
                    gravity=-0.02, radius=0.05)}]),
    ])
    v = vehicle_common("VehicleWithWheels", CURVE, "fx_horn_tractor", 2.4, "OutCubic", 2.2,
                       0.35, ["VisualPivot/Body"])
    v["_arrayWheels"] = ["VisualPivot/WheelBack", "VisualPivot/WheelFront"]
    root = node("Tractor", None, [
        v,
        {"type": "JeepAnimator", "_vehicleBody": "VisualPivot/Body", "_shakeSpeed": 0.26,
         "_shakePower": 0.04, "_boostShakePowerMultiplier": 1.5,
         "_boostShakeSpeedMultiplier": 0.6, "_shadow": "Shadow", "_visualPivot": "VisualPivot",
         "_specialAnimationOptions": options("tractor", _jumpForce=3.0, _jumpDuration=1.05,
                                             _flipDuration=0.85)},
        {"type": "JeepBoost", "_boostEffect": "BoostFX", "_boostCurve": CURVE},
    ], children=[
        node("Shadow", (0.05, 0.03), [sprite("shadow", -1)]),
        speed_streak((-2.3, 1.4)),
        pivot,
        node("FrontPoint", (2.35, 1.4)),
    ])
    write_json("vehicles/tractor.json", root)


def helicopter():
    body = node("Body", (0, 0), [
        sprite("helicopter_body", 8),
        {"type": "Animator", "states": [{"name": "fly", "clip": ANIM + "helicopter_fly"}]},
    ], children=[
        driver((0.98, -0.52), 0.8, "hat_pilot", 2, hat_y=0.44),
        node("Glass", (1.25, 0.17), [sprite("helicopter_glass", 7)]),
        node("Rotor", (0.5, 1.12), [sprite("helicopter_rotor", 10)]),
        node("TailRotor", (-2.1, 0.5), [sprite("helicopter_tail_rotor", 10)], scale=0.8),
    ])
    pivot = node("VisualPivot", (0, 0), children=[body])
    root = node("Helicopter", None, [
        vehicle_common("VehicleHelicopter", CURVE, "fx_horn_helicopter", 2.6, "OutCubic", 2.4,
                       0.3, ["VisualPivot/Body"]),
        {"type": "AircraftAnimator", "_animator": "VisualPivot/Body",
         "_visualPivot": "VisualPivot",
         "_specialAnimationOptions": options("helicopter", _jumpForce=2.6, _jumpDuration=1.1,
                                             _flipDuration=0.9, _jumpEase="OutSine",
                                             _jump3Force=3.6)},
        {"type": "AircraftBoost", "_boostEffect": "Trail"},
    ], children=[
        particle_node("Trail", (-2.5, 0.55), puff("#c4d8ec", [-1, 0.15], 7, [2.2, 3.2],
                                                  [0.32, 0.5], [0.9, 1.3], order=0)),
        pivot,
        node("FrontPoint", (2.5, 0)),
    ])
    write_json("vehicles/helicopter.json", root)


def plane():
    body = node("Body", (0, 0), [
        sprite("plane_body", 8),
        {"type": "Animator", "states": [{"name": "fly", "clip": ANIM + "plane_fly"}]},
    ], children=[
        driver((-0.06, 0.0), 0.84, "hat_pilot", 2, hat_y=0.44),
        node("PropellerBlur", (2.6, 0.01), [sprite("plane_propeller_blur", 9)]),
        node("Propeller", (2.6, 0.01), [sprite("plane_propeller", 10)]),
    ])
    pivot = node("VisualPivot", (0, 0), children=[body])
    root = node("Plane", None, [
        vehicle_common("VehiclePlane", CURVE, "fx_horn_plane", 2.4, "OutCubic", 2.8, 0.3,
                       ["VisualPivot/Body"]),
        {"type": "AircraftAnimator", "_animator": "VisualPivot/Body",
         "_visualPivot": "VisualPivot",
         "_specialAnimationOptions": options("plane", _jumpForce=2.4, _jumpDuration=1.1,
                                             _flipDuration=0.95, _flipStartTime=0.25,
                                             _jumpEase="OutSine", _jump3Force=3.4)},
        {"type": "AircraftBoost", "_boostEffect": "Trail"},
    ], children=[
        particle_node("Trail", (-2.55, 0.0), puff("#ffffff", [-1, 0.05], 8, [2.4, 3.4],
                                                  [0.3, 0.46], [0.8, 1.2], order=0)),
        pivot,
        node("FrontPoint", (2.75, 0)),
    ])
    write_json("vehicles/plane.json", root)


def ship():
    # The root is the waterline; the hull's middle is 1.25 above it.
    hull = node("Hull", (0, 1.25), [sprite("ship_body", 10)], children=[
        driver((0.3, -0.46), 0.72, "hat_captain", 2, hat_y=0.42,
               path="VisualPivot/Body/Hull/Driver"),
        node("Steer", (0.74, -0.1), [sprite("ship_wheel", 8)], scale=0.6),
        node("Glass", (0.44, 0.12), [sprite("ship_glass", 9)]),
        node("Smoke", (-0.78, 1.28), [
            {"type": "ParticleSystem", "sortingLayer": LAYER, "playOnAwake": False,
             **puff("#e4e8f0", [-0.45, 1], 4, [0.9, 1.4], [0.34, 0.5], [1.2, 1.6], order=0,
                    gravity=-0.03, radius=0.12)}]),
    ])
    body = node("Body", (0, -1.25), children=[hull])
    pivot = node("VisualPivot", (0, 1.25), children=[body])
    v = vehicle_common("VehicleShip", CURVE, "fx_horn_ship", 2.6, "OutCubic", 2.2, 0.3,
                       ["VisualPivot/Body/Hull"])
    v["_character"] = "VisualPivot/Body/Hull/Driver"
    root = node("Ship", None, [
        v,
        {"type": "SeaShipsAnimator", "_body": "VisualPivot/Body",
         "_steer": "VisualPivot/Body/Hull/Steer", "_visualPivot": "VisualPivot",
         "_rotatePower": 4, "_rotateSpeed": 2.2, "_shakePower": 0.02, "_shakeTime": 0.6,
         "_specialAnimationOptions": options("ship", _jumpForce=2.8, _jumpDuration=1.1,
                                             _flipDuration=0.9, _jumpEase="OutSine",
                                             _jump1Force=2.4, _jump2Force=2.4, _jump3Force=3.4)},
        {"type": "SeaShipBoost", "_boostEffect": "Wake"},
    ], children=[
        node("Wake", (0, 0), [{"type": "ItemParticleSystem", "time": 0,
                               "autoStopWithAnimation": True,
                               "arrayParticles": ["Wake/Foam", "Wake/BowSpray",
                                                  "VisualPivot/Body/Hull/Smoke"]}], children=[
            node("Foam", (-2.45, 0.25), [
                {"type": "ParticleSystem", "sortingLayer": LAYER, "playOnAwake": False,
                 **puff("#ffffff", [-1, 0.35], 14, [1.6, 2.6], [0.3, 0.5], [0.5, 0.8],
                        order=11, gravity=0.25, sprite_name="foam", radius=0.2, cone=20)}]),
            node("BowSpray", (2.3, 0.35), [
                {"type": "ParticleSystem", "sortingLayer": LAYER, "playOnAwake": False,
                 **puff("#ffffff", [0.2, 1], 6, [1.2, 1.8], [0.2, 0.34], [0.4, 0.6],
                        order=11, gravity=0.5, sprite_name="foam", radius=0.15, cone=25)}]),
        ]),
        pivot,
        node("FrontPoint", (2.6, 1.2)),
    ])
    # The chimney smoke belongs to the wake effect: it speeds up with the boost too.
    write_json("vehicles/ship.json", root)


def submarine():
    body = node("Body", (0, 0), [sprite("submarine_body", 10)], children=[
        driver((1.18, -0.8), 0.74, "hat_captain", 2, hat_y=0.42),
        node("Glass", (1.2, -0.2), [sprite("submarine_glass", 9)]),
        node("Propeller", (-2.42, -0.3), [
            sprite("submarine_propeller", 11),
            {"type": "Animator", "states": [{"name": "spin",
                                             "clip": ANIM + "submarine_propeller"}]}]),
    ])
    pivot = node("VisualPivot", (0, 0), children=[body])
    root = node("Submarine", None, [
        vehicle_common("VehicleSubmarine", CURVE, "fx_horn_submarine", 2.6, "OutCubic", 2.2, 0.3,
                       ["VisualPivot/Body"]),
        {"type": "SubmarineAnimator", "_body": "VisualPivot/Body", "_visualPivot": "VisualPivot",
         "_yOffset": 0.22, "_moveDuration": 1.6, "_scaleValue": 0.02, "_scalingSpeed": 0.6,
         "_specialAnimationOptions": options("submarine", _jumpForce=2.6, _jumpDuration=1.15,
                                             _flipDuration=0.95, _jumpEase="OutSine",
                                             _jump1Force=2.2, _jump2Force=2.2, _jump3Force=3.2)},
        {"type": "SubmarineBoost", "_boostEffect": "Bubbles"},
    ], children=[
        particle_node("Bubbles", (-2.6, -0.3), puff("#ffffff", [-1, 0.25], 10, [1.4, 2.4],
                                                    [0.14, 0.3], [1.0, 1.6], order=0,
                                                    gravity=-0.08, sprite_name="bubble",
                                                    radius=0.2, cone=25)),
        pivot,
        node("FrontPoint", (2.6, 0)),
    ])
    write_json("vehicles/submarine.json", root)


def main():
    clips()
    for j in JEEPS:
        jeep(*j)
    tractor()
    helicopter()
    plane()
    ship()
    submarine()


if __name__ == "__main__":
    main()
