"""Pieces the minigame art generators share: drawing snippets, file writing, template nodes and
particle effects.

Every template builder returns plain dicts in a fixed key order: the generators dump them as they
are, so a re-run writes the same bytes. Standard library only (and svgkit).
"""

import argparse
import json
import os

from svgkit import fmt, svg_doc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(REPO, "assets")


# --- Drawing -------------------------------------------------------------------------------------


def ellipse_path(cx, cy, rx, ry):
    """A closed ellipse (a circle when rx == ry) as two arcs, for clip paths and strokes."""
    return (f"M{fmt(cx - rx)} {fmt(cy)}A{fmt(rx)} {fmt(ry)} 0 1 1 {fmt(cx + rx)} {fmt(cy)}"
            f"A{fmt(rx)} {fmt(ry)} 0 1 1 {fmt(cx - rx)} {fmt(cy)}Z")


def egg_path(cx, top, width, height):
    """An egg standing upright: narrower above, fuller below its middle."""
    r = width / 2
    bottom = top + height
    belly = top + height * 0.62  # the widest line
    return (f"M{fmt(cx)} {fmt(top)}"
            f"C{fmt(cx + r * 0.62)} {fmt(top)} {fmt(cx + r)} {fmt(top + height * 0.34)} "
            f"{fmt(cx + r)} {fmt(belly)}"
            f"C{fmt(cx + r)} {fmt(bottom - height * 0.12)} {fmt(cx + r * 0.58)} {fmt(bottom)} "
            f"{fmt(cx)} {fmt(bottom)}"
            f"C{fmt(cx - r * 0.58)} {fmt(bottom)} {fmt(cx - r)} {fmt(bottom - height * 0.12)} "
            f"{fmt(cx - r)} {fmt(belly)}"
            f"C{fmt(cx - r)} {fmt(top + height * 0.34)} {fmt(cx - r * 0.62)} {fmt(top)} "
            f"{fmt(cx)} {fmt(top)}Z")


def _stops(stops):
    """Gradient stops from (offset, colour) or (offset, colour, opacity) tuples."""
    out = ""
    for offset, colour, *opacity in stops:
        out += f'<stop offset="{fmt(offset)}" stop-color="{colour}"'
        if opacity and opacity[0] is not None:
            out += f' stop-opacity="{fmt(opacity[0])}"'
        out += "/>"
    return out


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    """A linear gradient, top to bottom unless told otherwise."""
    return (f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" x2="{fmt(x2)}" '
            f'y2="{fmt(y2)}">{_stops(stops)}</linearGradient>\n')


def radial_gradient(gid, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
    focus = "" if fx is None else f' fx="{fmt(fx)}" fy="{fmt(fy)}"'
    return (f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" r="{fmt(r)}"{focus}>'
            f"{_stops(stops)}</radialGradient>\n")


def ground_shadow(width, height, colour="#3a2418", opacity=0.45, mid=(0.7, 0.22), note=None):
    """A soft ellipse shadow filling its canvas: `opacity` at the centre, `mid` (offset, opacity)
    on the way out, clear at the rim."""
    defs = ('<radialGradient id="s" cx="0.5" cy="0.5" r="0.5">'
            f'<stop offset="0" stop-color="{colour}" stop-opacity="{fmt(opacity)}"/>'
            f'<stop offset="{fmt(mid[0])}" stop-color="{colour}" stop-opacity="{fmt(mid[1])}"/>'
            f'<stop offset="1" stop-color="{colour}" stop-opacity="0"/></radialGradient>\n')
    body = f"<!-- {note} -->\n" if note else ""
    body += (f'<ellipse cx="{fmt(width / 2)}" cy="{fmt(height / 2)}" rx="{fmt(width / 2)}" '
             f'ry="{fmt(height / 2)}" fill="url(#s)"/>\n')
    return svg_doc(width, height, body, defs)


def outline_svg(width, height, d, colour, fill_opacity, stroke_width):
    """Where a picture goes: a faint fill inside a soft rim. Only the inner half of the stroke
    shows (it is clipped to the outline), so the picture that lands covers it completely."""
    defs = f'<clipPath id="inside"><path d="{d}"/></clipPath>\n'
    body = (
        f'<path d="{d}" fill="{colour}" fill-opacity="{fmt(fill_opacity)}"/>\n'
        f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{fmt(stroke_width)}" '
        f'stroke-linejoin="round" clip-path="url(#inside)"/>\n'
    )
    return svg_doc(width, height, body, defs)


def mask_svg(width, height, hides=None):
    """A SpriteMask picture: only its bounds matter. `hides` says what it hides, for the comment."""
    body = f"<!-- Only its bounds matter: {hides}. -->\n" if hides else ""
    body += f'<rect width="{fmt(width)}" height="{fmt(height)}" fill="#ffffff"/>\n'
    return svg_doc(width, height, body)


# --- Files ---------------------------------------------------------------------------------------


def out_parser(doc):
    """The command line every generator takes: --out, the asset folder to write into."""
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--out", default=ASSETS, help="asset folder (default: the repository's)")
    return ap


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_json(path, data):
    """A template: one-space indents, keys in the order they were built."""
    write(path, json.dumps(data, indent=1) + "\n")


def write_sidecar(path, pivot):
    """The `.sprite.json` next to a picture; `path` is the picture's path without `.svg`."""
    write(path + ".sprite.json", json.dumps({"pivot": pivot}) + "\n")


# --- Template nodes ------------------------------------------------------------------------------


def renderer(sprite, order, color=None):
    """A SpriteRenderer on the minigame's layer; without a sprite the game fills it in."""
    c = {"type": "SpriteRenderer"}
    if sprite:
        c["sprite"] = sprite
    c["sortingLayer"] = "Minigame"
    c["sortingOrder"] = order
    if color:
        c["color"] = color
    return c


def sprite_node(name, sprite, order, pos=None, scale=None, active=True, color=None):
    r = {"type": "SpriteRenderer", "sortingLayer": "Minigame", "sortingOrder": order}
    if sprite:
        r["sprite"] = sprite
    if color:
        r["color"] = color
    n = {"name": name}
    if not active:
        n["active"] = False
    if pos is not None:
        n["position"] = list(pos)
    if scale is not None:
        n["scale"] = scale
    n["components"] = [r]
    return n


LANDING_SFXES = ["fx_land_thud1", "fx_land_thud2"]
SPAWN_POP_SFXES = ["fx_spawn_pop1", "fx_spawn_pop2"]
TAKE_SFXES = ["fx_take1", "fx_take2"]
TAKE_CELEBRATION_SFXES = ["fx_take_celebrate1", "fx_take_celebrate2"]


def place_component(kind, path, place_id, take_point="TakePoint", spawn_start=None,
                    spawn_end=LANDING_SFXES, take=TAKE_SFXES, celebrate=TAKE_CELEBRATION_SFXES):
    """The fields every place starts with: where it takes an item and its sounds. A sound left
    None is not written; the caller adds the rest with update()."""
    c = {"type": kind, "colliderBox": path, "placeID": place_id,
         "_takePointTrans": f"{path}/{take_point}"}
    if spawn_start:
        c["_spawnStartSfx"] = spawn_start
    if spawn_end:
        c["_spawnEndSfxes"] = spawn_end
    c["_hideSfx"] = "fx_hide_pop"
    if take:
        c["_takeSfxes"] = take
    if celebrate:
        c["_takeCelebrationSfxes"] = celebrate
    return c


def drag_component(kind, object_id, path, renderers):
    """The fields every draggable item starts with; `renderers` are paths under the item."""
    return {"type": kind, "objectID": object_id, "_renderers": [f"{path}/{r}" for r in renderers],
            "_visualBody": f"{path}/Body", "_spawnSfxes": SPAWN_POP_SFXES, "colliderProduct": path}


def minigame_component(kind, minigame_id, places, dragables, score, elements=0, distinct=False,
                       done_sfx="fx_leveldone1", done_talk="fx_tx_you_did_it", intro=None):
    """The game's own component on the template's root; `intro` None writes no intro type."""
    c = {"type": kind, "minigameID": minigame_id, "elementsNeeded": elements}
    if distinct:
        c["elementsDistinctColors"] = True
    c.update({"_places": places, "_dragables": dragables, "_scoreCount": score,
              "_onLevelDoneSfx": done_sfx, "_onLevelDoneSecondaryTalk": done_talk,
              "_onLevelDoneParticles": "Celebration"})
    if intro:
        c["_introType"] = intro
    c["isDistanceBasedTouch"] = False
    return c


def minigame_template(name, component, places, items, celebration_node):
    return {"name": name, "components": [component],
            "children": [{"name": "Places", "children": places},
                         {"name": "Items", "children": items}, celebration_node]}


# --- Particles -----------------------------------------------------------------------------------

FADE_OUT = [
    {"time": 0, "color": [1, 1, 1, 1]},
    {"time": 0.7, "color": [1, 1, 1, 1]},
    {"time": 1, "color": [1, 1, 1, 0]},
]
# Pops up to full size, then shrinks away.
POP_SIZE = {"keys": [{"time": 0, "value": 0.6}, {"time": 0.2, "value": 1},
                     {"time": 1, "value": 0.3}]}


def particle_system(system):
    """A one-shot ParticleSystem on the effects layer, played by an ItemParticleSystem."""
    ps = {"type": "ParticleSystem", "looping": False, "playOnAwake": False,
          "simulationSpace": "world", "sortingLayer": "Effects"}
    ps.update(system)
    return ps


def particle_node(name, pos, time, system, children=None):
    """An effect node; `pos` None leaves the node at its parent's origin."""
    n = {"name": name}
    if pos is not None:
        n["position"] = list(pos)
    n["components"] = [{"type": "ItemParticleSystem", "time": time, "autoStopWithAnimation": True},
                       particle_system(system)]
    if children:
        n["children"] = children
    return n


def dust(pos, width=2.2):
    """Dust kicked up along the ground where a place lands."""
    return particle_node("Dust", pos, 1.0, {
        "sprite": "sprites/minigames/particle_puff", "maxParticles": 20,
        "startLifetime": [0.4, 0.7], "startSpeed": [1.5, 3], "startSize": [0.35, 0.6],
        "shape": "box", "boxSize": [width, 0.1], "direction": [0, 1], "coneAngle": 70,
        "startColor": [1, 0.96, 0.9, 0.8], "bursts": [{"time": 0, "count": 12}],
        "rateOverTime": 0, "colorOverLifetime": FADE_OUT, "duration": 1})


def hide_pop(pos, colors=("#ffe45c", "#ffffff"), radius=0.6):
    """The burst of stars a place goes away with."""
    return particle_node("HidePop", pos, 1.2, {
        "sprite": "sprites/minigames/particle_star", "maxParticles": 24,
        "startLifetime": [0.5, 0.9], "startSpeed": [3, 6], "startSize": [0.25, 0.45],
        "shape": "circle", "radius": radius,
        "startColorMode": "randomBetweenTwo", "startColor": colors[0], "startColor2": colors[1],
        "bursts": [{"time": 0, "count": 16}], "rateOverTime": 0, "angularVelocity": [-180, 180],
        "colorOverLifetime": FADE_OUT, "sizeOverLifetime": POP_SIZE, "duration": 1})


def take_stars(pos, colors=("#ffd23a", "#fff6c4"), radius=0.8, size=None):
    """Stars thrown up out of a place that has just taken an item; `size` is a size curve."""
    system = {
        "sprite": "sprites/minigames/particle_star", "maxParticles": 30,
        "startLifetime": [0.7, 1.1], "startSpeed": [3.5, 6.5], "startSize": [0.25, 0.5],
        "shape": "cone", "radius": radius, "coneAngle": 40, "direction": [0, 1], "gravity": 0.5,
        "startColorMode": "randomBetweenTwo", "startColor": colors[0], "startColor2": colors[1],
        "bursts": [{"time": 0, "count": 18}], "rateOverTime": 0, "angularVelocity": [-220, 220],
        "colorOverLifetime": FADE_OUT}
    if size:
        system["sizeOverLifetime"] = size
    system["duration"] = 1
    return particle_node("TakeStars", pos, 1.6, system)


def sparkle_ring(name, pos, radius, colors):
    """A ring of soft sparkles bursting outwards: a picture has just filled its place."""
    return particle_node(name, pos, 1.4, {
        "sprite": "sprites/minigames/particle_star", "maxParticles": 24,
        "startLifetime": [0.5, 0.8], "startSpeed": [1.5, 3], "startSize": [0.18, 0.34],
        "shape": "circle", "radius": radius,
        "startColorMode": "randomBetweenTwo", "startColor": colors[0], "startColor2": colors[1],
        "bursts": [{"time": 0, "count": 16}], "rateOverTime": 0, "angularVelocity": [-200, 200],
        "colorOverLifetime": FADE_OUT,
        "sizeOverLifetime": {"keys": [{"time": 0, "value": 0.4}, {"time": 0.25, "value": 1},
                                      {"time": 1, "value": 0.2}]},
        "duration": 1})


def celebration(confetti=("#ff5a5a", "#ffd23a"), stars=("#5ad1ff", "#8cff7a")):
    """The confetti and stars that rise from under the screen when the game is won."""
    star_system = particle_system({
        "sprite": "sprites/minigames/particle_star", "maxParticles": 80,
        "startLifetime": [2, 3], "startSpeed": [8, 13], "startSize": [0.3, 0.55],
        "shape": "box", "boxSize": [18, 0.2], "direction": [0, 1], "coneAngle": 15,
        "gravity": 0.45, "startColorMode": "randomBetweenTwo", "startColor": stars[0],
        "startColor2": stars[1], "angularVelocity": [-200, 200], "rateOverTime": 15,
        "bursts": [{"time": 0, "count": 30}], "colorOverLifetime": FADE_OUT, "duration": 1.2})
    return particle_node("Celebration", None, 3.0, {
        "sprite": "sprites/minigames/particle_confetti", "maxParticles": 160,
        "startLifetime": [2.2, 3.2], "startSpeed": [9, 15], "startSize": [0.25, 0.45],
        "shape": "box", "boxSize": [18, 0.2], "direction": [0, 1], "coneAngle": 20, "gravity": 0.55,
        "startColorMode": "randomBetweenTwo", "startColor": confetti[0], "startColor2": confetti[1],
        "startRotation": [0, 360], "angularVelocity": [-360, 360], "rateOverTime": 30,
        "bursts": [{"time": 0, "count": 60}], "colorOverLifetime": FADE_OUT, "duration": 1.2},
        [{"name": "Stars", "components": [star_system]}])


def burst(sprite, count, life, speed, size, colour, colour2=None, shape=None, extra=None):
    """A ParticleSystem that throws `count` particles at once and fades them out; `shape` (default
    a circle of radius 0.5) and `extra` add or override fields."""
    ps = particle_system({
        "sprite": sprite,
        "maxParticles": count + 8,
        "startLifetime": list(life),
        "startSpeed": list(speed),
        "startSize": list(size),
        "bursts": [{"time": 0, "count": count}],
        "rateOverTime": 0,
        "colorOverLifetime": FADE_OUT,
        "duration": 1,
    })
    if colour2:
        ps["startColorMode"] = "randomBetweenTwo"
        ps["startColor"] = colour
        ps["startColor2"] = colour2
    else:
        ps["startColor"] = colour
    ps.update(shape or {"shape": "circle", "radius": 0.5})
    ps.update(extra or {})
    return ps


def effect(name, position, time, system, children=()):
    """An effect node playing `system` (and whatever systems its children hold) as one."""
    return {
        "name": name,
        "position": list(position),
        "components": [{"type": "ItemParticleSystem", "time": time, "autoStopWithAnimation": True},
                       system],
        "children": list(children),
    }
