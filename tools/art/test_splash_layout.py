#!/usr/bin/env python3
"""The splash's layout on every screen shape from 4:3 to 19.5:9: the balloons and the title stay
on screen for the whole clip, the balloons wait above the title, and the title draws over them.

Reads the generated assets (templates/app/Splash.json, animations/app/splash.json and the
pictures' sizes), so it needs no build.

  python3 -m unittest discover -s tools/art -p 'test_*.py'
"""

import json
import os
import re
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

# The camera shows 7.68 units above and below the middle; the splash scales its content with the
# screen's half-width (SceneSplash::ScaleFor: 0.62227 at 4:3, whose half-width is 10.24).
HALF_H = 7.68
SCALE_AT_4_3 = 0.62227
ASPECTS = {"4:3": 4 / 3, "16:9": 16 / 9, "19.5:9": 19.5 / 9}
MARGIN = 0.15  # for easing between keys


def load(rel):
    with open(os.path.join(ASSETS, rel)) as f:
        return json.load(f)


def size_of(sprite):
    with open(os.path.join(ASSETS, sprite + ".svg")) as f:
        head = f.read(400)
    w = float(re.search(r'width="([0-9.]+)"', head).group(1))
    h = float(re.search(r'height="([0-9.]+)"', head).group(1))
    return w / 100, h / 100


def at(keys, t):
    """A track's value at time t, straight between keys."""
    if t <= keys[0][0]:
        return keys[0][1]
    for (t0, v0), (t1, v1) in zip([k[:2] for k in keys], [k[:2] for k in keys[1:]]):
        if t0 <= t <= t1:
            return v0 if t1 == t0 else v0 + (v1 - v0) * (t - t0) / (t1 - t0)
    return keys[-1][1]


def visible(aspect):
    """Half-width and half-height the screen shows, in the splash content's units."""
    scale = SCALE_AT_4_3 * (HALF_H * aspect) / 10.24
    return HALF_H * aspect / scale, HALF_H / scale


class SplashLayoutTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.template = load("templates/app/Splash.json")
        clip = load("animations/app/splash.json")["states"][0]["clip"]
        cls.length = clip["length"]
        cls.tracks = {(t["path"], t["property"]): t["keys"] for t in clip["tracks"]}
        content = cls.template["children"][0]
        cls.nodes = {c["name"]: c for c in content["children"]}
        cls.balloons = cls.nodes["Balloons"]["children"]
        cls.body_w, cls.body_h = size_of("sprites/balloons/simple_body")
        cls.title_w, cls.title_h = size_of("sprites/app/splash_title")

    def times(self):
        n = int(self.length / 0.02)
        return [i * 0.02 for i in range(n + 1)]

    def balloon_box(self, b, t):
        """(left, bottom, right, top) of a balloon's body and string at time t; None once burst."""
        p = "Content/Balloons/" + b["name"]
        active = self.tracks.get((p, "active"))
        if active and not at([[k[0], 1 if k[1] else 0] for k in active], t):
            return None
        x, y = at(self.tracks[(p, "position.x")], t), at(self.tracks[(p, "position.y")], t)
        s = at(self.tracks[(p, "scale")], t)
        string = next(c for c in b["children"] if c["name"] == "String")
        bottom = y + (string["position"][1] - size_of("sprites/balloons/balloon_string")[1] / 2) * s
        return x - self.body_w / 2 * s, bottom, x + self.body_w / 2 * s, y + self.body_h / 2 * s

    def title_box(self, t):
        y = at(self.tracks[("Content/Title", "position.y")], t)
        s = at(self.tracks[("Content/Title", "scale")], t)
        return -self.title_w / 2 * s, y - self.title_h / 2 * s, self.title_w / 2 * s, y + self.title_h / 2 * s

    def test_everything_stays_on_screen_on_every_shape(self):
        for name, aspect in ASPECTS.items():
            hw, hh = visible(aspect)
            for t in self.times():
                boxes = [("title", self.title_box(t))]
                boxes += [(b["name"], self.balloon_box(b, t)) for b in self.balloons]
                for what, box in boxes:
                    # A balloon still rising from below the screen may start under it.
                    if box is None or box[3] < -hh:
                        continue
                    with self.subTest(screen=name, t=round(t, 2), what=what):
                        self.assertLess(box[3] + MARGIN, hh, "cut off at the top")
                        self.assertLess(max(-box[0], box[2]) + MARGIN, hw, "cut off at a side")
                        if what == "title":
                            self.assertGreater(box[1] - MARGIN, -hh, "cut off at the bottom")

    def test_the_sun_of_the_sky_is_whole_on_every_shape(self):
        # The sky picture is centred on the splash; its sun (sun.py's, halo radius r, ray tips at
        # 0.94 r) must not be cut by the top of a wide screen.
        sky = self.nodes["Sky"]["components"][0]["sprite"]
        with open(os.path.join(ASSETS, sky + ".svg")) as f:
            text = f.read()
        w, h = size_of(sky)
        m = re.search(r'<circle cx="([-0-9.]+)" cy="([-0-9.]+)" r="([0-9.]+)" fill="url\(#sun_halo\)"', text)
        self.assertIsNotNone(m, "no sun in the splash sky")
        cx, cy, r = (float(v) / 100 for v in m.groups())
        x, y = cx - w / 2, h / 2 - cy
        for name, aspect in ASPECTS.items():
            hw, hh = visible(aspect)
            with self.subTest(screen=name):
                self.assertLess(y + 0.94 * r, hh, "the sun is cut off at the top")
                self.assertLess(abs(x) + 0.94 * r, hw, "the sun is cut off at a side")

    def test_waiting_balloons_sit_clear_of_the_title(self):
        # From when a balloon has settled until it bursts, neither it nor its string reaches
        # into the title's box (at the title's largest).
        for b in self.balloons:
            p = "Content/Balloons/" + b["name"]
            ys = self.tracks[(p, "position.y")]
            settled, burst = ys[-2][0], ys[-1][0]
            for t in self.times():
                if not settled <= t < burst:
                    continue
                box, title = self.balloon_box(b, t), self.title_box(t)
                with self.subTest(balloon=b["name"], t=round(t, 2)):
                    overlaps = (box[0] < title[2] and title[0] < box[2] and box[1] < title[3]
                                and title[1] < box[3])
                    self.assertFalse(overlaps, "a waiting balloon covers the title")

    def test_the_title_draws_over_the_rising_balloons(self):
        layers = load("Data/SortingLayers.json")["layers"]
        title = self.nodes["Title"]["components"][0]["sortingLayer"]
        for b in self.balloons:
            for part in b["children"]:
                layer = part["components"][0]["sortingLayer"]
                self.assertGreater(layers.index(title), layers.index(layer), part["name"])


if __name__ == "__main__":
    unittest.main()
