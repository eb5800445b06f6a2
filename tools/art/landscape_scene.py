"""Writes a landscape scene file: the level manager, its markers and the parallax layers.

World coordinates: the camera looks at the origin, the visible height is 15.36 units (y from
-7.68 to 7.68) and the width follows the screen (up to about +-18 on the widest phones), so every
layer covers x from -22 to 22 and recycles its elements there.
"""

import json

SPAN = 22.0  # layers reach from -SPAN to SPAN: wider than the widest screen
MATERIAL = "materials/TileParallax"


def r2(v):
    return round(v, 3)


class Landscape:
    def __init__(self, world, folder, music, *, classic=False, airborne=False,
                 vehicle=(-5.5, -5.55), floor=(3.0, -4.6)):
        self.world = world
        self.folder = folder
        self.music = music
        self.classic = classic
        self.airborne = airborne
        self.vehicle = vehicle
        self.floor = floor
        self.statics = []
        self.layers = []  # scenery child nodes that carry a layer

    def sprite(self, name):
        return name if name.startswith("sprites/") else f"sprites/landscape/{self.folder}/{name}"

    @staticmethod
    def renderer(sprite, layer, order, **extra):
        c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer,
             "sortingOrder": order}
        c.update(extra)
        return c

    def static(self, name, sprite, pos, *, scale=1, layer="Background", order=0, flip=False):
        extra = {"flipX": True} if flip else {}
        self.statics.append({
            "name": name, "position": [r2(pos[0]), r2(pos[1])],
            "scale": scale if not isinstance(scale, (list, tuple)) else [r2(s) for s in scale],
            "components": [self.renderer(self.sprite(sprite), layer, order, **extra)]})

    def scrolling(self, name, sprite, tile, bottom, m, *, layer="Scenery", order=0):
        """A strip whose texture repeats; `tile` is its picture's size in px, `bottom` the world y
        of its lower edge."""
        w, h = tile[0] / 100, tile[1] / 100
        self.layers.append({
            "name": name, "position": [0, r2(bottom + h / 2)],
            "components": [
                self.renderer(self.sprite(sprite), layer, order, drawMode="Tiled",
                              size=[2 * SPAN, r2(h)]),
                {"type": "ScrollingParallaxLayer", "_parallaxEffectMultiplier": m,
                 "tileParalex": MATERIAL}]})

    def _element_nodes(self, path, elements, element_type, layer, order, extra_fields=None):
        nodes = []
        names = {}
        for e in elements:
            base = e["name"]
            names[base] = names.get(base, 0) + 1
            name = base if names[base] == 1 else f"{base} ({names[base] - 1})"
            comp = {"type": element_type}
            if extra_fields:
                comp.update(extra_fields(e, f"{path}/{name}"))
            rend_extra = {"flipX": True} if e.get("flip") else {}
            if "color" in e:
                rend_extra["color"] = e["color"]
            nodes.append({
                "name": name, "position": [r2(e["x"]), r2(e["y"])],
                "scale": e.get("scale", 1),
                "components": [
                    self.renderer(self.sprite(e["sprite"]), e.get("layer", layer),
                                  e.get("order", order), **rend_extra),
                    comp]})
            if "rotation" in e:
                nodes[-1]["rotation"] = e["rotation"]
        return nodes

    def _markers(self, path):
        return [{"name": "Start", "position": [SPAN, 0]}, {"name": "End", "position": [-SPAN, 0]}]

    def repositionable(self, name, m, elements, *, layer="Scenery", order=0):
        path = f"Scenery/{name}"
        self.layers.append({
            "name": name,
            "components": [{"type": "RepositionableParallaxLayer", "_parallaxEffectMultiplier": m,
                            "_repositionPoint_start": f"{path}/Start",
                            "_repositionPoint_end": f"{path}/End"}],
            "children": self._markers(path) +
                        self._element_nodes(path, elements, "RepositionableParallaxElement",
                                            layer, order)})

    def flying(self, name, m, elements, *, layer="Scenery", order=0):
        path = f"Scenery/{name}"
        self.layers.append({
            "name": name,
            "components": [{"type": "FlyingObjectParallaxLayer", "_parallaxEffectMultiplier": m,
                            "_repositionPoint_start": f"{path}/Start",
                            "_repositionPoint_end": f"{path}/End"}],
            "children": self._markers(path) + self._element_nodes(
                path, elements, "FlyingObjectParallaxElement", layer, order,
                lambda e, p: {"_bodyRenderer": p, "_ySpeed": e["ySpeed"]})})

    def bubbles(self, name, m, speed, elements, *, layer="Scenery", order=0):
        path = f"Scenery/{name}"
        self.layers.append({
            "name": name,
            "components": [{"type": "BubblesParallaxLayer", "_parallaxEffectMultiplier": m,
                            "_bubblesSpeedY": speed,
                            "_repositionPoint_start": f"{path}/Start",
                            "_repositionPoint_end": f"{path}/End"}],
            "children": self._markers(path) +
                        self._element_nodes(path, elements, "BubblesParallaxElement", layer,
                                            order)})

    def scene(self):
        level_children = [{"name": "MinigameBottomPoint",
                           "position": [r2(self.floor[0]), r2(self.floor[1])]}]
        common = {"_parallax": "Scenery", "_camera": "Main Camera", "_bgMusic": self.music,
                  "_levelName": self.world}
        if self.classic:
            manager = [dict({"type": "ClassicLevelManager"}, **common)]
            level_children = []
        else:
            manager = [
                dict({"type": "SimpleLevelManager"}, **common,
                     _minigameBottomPoint="LevelManager/MinigameBottomPoint",
                     _isAirborne=self.airborne),
                {"type": "VehiclePositioner", "_vehiclePoint": "LevelManager/VehiclePoint"}]
            level_children.append({"name": "VehiclePoint",
                                   "position": [r2(self.vehicle[0]), r2(self.vehicle[1])]})
        level = {"name": "LevelManager", "components": manager}
        if level_children:
            level["children"] = level_children
        scenery = {
            "name": "Scenery",
            "components": [{"type": "ParallaxController",
                            "_layers": [f"Scenery/{n['name']}" for n in self.layers]}],
            "children": self.statics + self.layers}
        camera = {"name": "Main Camera", "components": [
            {"type": "Camera", "orthographicSize": 7.68, "isMain": True}]}
        return {"children": [camera, level, scenery]}

    def text(self):
        return json.dumps(self.scene(), indent=1) + "\n"
