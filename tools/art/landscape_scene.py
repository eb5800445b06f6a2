"""Writes a landscape scene file: the level manager, its markers and the parallax layers.

World coordinates: the camera looks at the origin, the visible height is 15.36 units (y from
-7.68 to 7.68) and the width follows the screen (up to about +-18 on the widest phones), so every
layer covers x from -22 to 22 and recycles its elements there.
"""

import json

SPAN = 22.0  # layers reach from -SPAN to SPAN: wider than the widest screen
MATERIAL = "materials/TileParallax"

# Idle motion by picture name (ART.md: everything idle breathes a little): (clip, sways at foot).
ANIMS = {
    "palm": ("sway", True), "tree": ("sway_soft", True), "acacia": ("sway_soft", True),
    "acacia_small": ("sway_soft", True), "fir": ("sway_soft", True), "fern": ("sway", True),
    "cycad": ("sway", True), "leaves": ("sway", True), "leaves_dark": ("sway", True),
    "weed_green": ("sway", True), "weed_tall": ("sway", True), "weed_red": ("sway", True),
    "sunflower": ("sway", True), "tulip": ("sway", True), "hibiscus": ("sway", True),
    "fish": ("swim", False), "tropical-fish": ("swim", False), "blowfish": ("swim", False),
    "turtle": ("swim", False), "octopus": ("swim", False), "jellyfish": ("swim", False),
    "squid": ("swim", False), "dolphin": ("swim", False),
}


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
        # (width, height) in px of a picture by its resource path; set before scene().
        self.size_of = None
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

    def _element_nodes(self, path, elements, element_type, layer, order, extra_fields=None,
                       default_anim=None):
        """Element nodes. An element with an idle clip ("anim", or ANIMS by its picture, or the
        layer's default) gets an Animator that rocks the node; a clip marked as swaying at the foot
        puts the picture on a "Body" child raised by half its height, so the node turns about the
        picture's foot (positions are fixed in scene(), once the pictures' sizes are known)."""
        nodes = []
        names = {}
        for i, e in enumerate(elements):
            base = e["name"]
            names[base] = names.get(base, 0) + 1
            name = base if names[base] == 1 else f"{base} ({names[base] - 1})"
            sprite = self.sprite(e["sprite"])
            anim, foot = e.get("anim"), e.get("foot", False)
            if anim is None and "rotation" not in e:
                anim, foot = ANIMS.get(sprite.rsplit("/", 1)[-1], (default_anim, False))
            body_path = f"{path}/{name}/Body" if foot else f"{path}/{name}"
            comp = {"type": element_type}
            if extra_fields:
                comp.update(extra_fields(e, body_path))
            rend_extra = {"flipX": True} if e.get("flip") else {}
            if "color" in e:
                rend_extra["color"] = e["color"]
            renderer = self.renderer(sprite, e.get("layer", layer), e.get("order", order),
                                     **rend_extra)
            node = {"name": name, "position": [r2(e["x"]), r2(e["y"])],
                    "scale": e.get("scale", 1), "components": [comp]}
            if foot:
                node["children"] = [{"name": "Body", "position": [0, 0], "components": [renderer]}]
                node["__foot"] = sprite
            else:
                node["components"].insert(0, renderer)
            if anim:
                # Slightly different speeds, so that neighbours drift out of step.
                speed = 0.8 + 0.4 * ((sum(map(ord, path + name)) * 37 + i * 11) % 100) / 100
                node["components"].append({
                    "type": "Animator", "defaultState": "idle", "speed": r2(speed),
                    "states": [{"name": "idle", "clip": f"animations/landscape/{anim}"}]})
            if "rotation" in e:
                node["rotation"] = e["rotation"]
            nodes.append(node)
        return nodes

    def _place_feet(self, node):
        """Moves each foot-swaying element down by half its picture's height and raises its Body
        by as much: the picture stays where it was authored, the node sits at its foot."""
        sprite = node.pop("__foot", None)
        if sprite:
            h = self.size_of(sprite)[1] / 100
            sc = node.get("scale", 1)
            sy = sc[1] if isinstance(sc, (list, tuple)) else sc
            node["position"][1] = r2(node["position"][1] - sy * h / 2)
            node["children"][0]["position"] = [0, r2(h / 2)]
        for child in node.get("children", []):
            self._place_feet(child)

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
                lambda e, p: {"_bodyRenderer": p, "_ySpeed": e["ySpeed"]}, default_anim="glide")})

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
        for n in self.layers:
            self._place_feet(n)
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
