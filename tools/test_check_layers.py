"""Cases for tools/check-layers: small source trees with includes that keep to the layers or not.

  python3 -m unittest discover -s tools -p test_check_layers.py
"""

import importlib.machinery
import importlib.util
import os
import shutil
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
_loader = importlib.machinery.SourceFileLoader("check_layers", os.path.join(HERE, "check-layers"))
_spec = importlib.util.spec_from_loader("check_layers", _loader)
cl = importlib.util.module_from_spec(_spec)
_loader.exec_module(cl)


def write(root, rel, text=""):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


class Includes(unittest.TestCase):
    # Headers every case may reach.
    HEADERS = ["platform/core/engine.h", "platform/sdl/sdl_window.h", "lib/ui/popups.h",
               "services/link_opener.h", "content/data_level.h", "balloons/item_balloon.h",
               "vehicles/vehicle_base.h", "ride/game_controller.h", "app/runner.h",
               "minigames/framework/item_drag.h", "lobby/scene_lobby.h", "dev/minigame_preview.h"]

    # (file, include line, a problem expected, words the problem names)
    CASES = [
        ("ride/a.cpp", '#include "balloons/item_balloon.h"', False, ""),
        ("ride/a.cpp", '#include "lib/ui/popups.h"', False, ""),
        ("app/a.cpp", '#include "dev/minigame_preview.h"', False, ""),
        ("lib/ui/a.cpp", '#include "app/runner.h"', True, "not below popride_lib"),
        ("lib/ui/a.cpp", '#include "services/link_opener.h"', True, "popride_services"),
        ("services/a.cpp", '#include "lobby/scene_lobby.h"', True, "not below"),
        ("platform/core/a.cpp", '#include "lib/ui/popups.h"', True, "not below"),
        ("lobby/a.cpp", '#include "ride/game_controller.h"', True, "not below"),
        ("dev/a.cpp", '#include "app/runner.h"', True, "not below popride_dev"),
        # Beside each other in the game layer is not below.
        ("scenery/a.cpp", '#include "vehicles/vehicle_base.h"', True, "not below"),
        ("balloons/a.cpp", '#include "ride/game_controller.h"', True, "popride_ride"),
        ("vehicles/a.cpp", '#include "ride/game_controller.h"', True, "not below"),
        # A short include from the file's own folder is that folder's.
        ("minigames/a.cpp", '#include "framework/item_drag.h"', False, ""),
        ("lib/ui/a.cpp", '#include "../../app/runner.h"', True, "climbs"),
        ("lib/a.cpp", '#include "nowhere/x.h"', True, "not a file of src/"),
        ("extra/a.cpp", '#include "lib/ui/popups.h"', True, "in no layer"),
        # SDL and curl: the SDL platform, and the headless sources (not their headers), only.
        ("platform/sdl/a.cpp", "#include <SDL.h>", False, ""),
        ("platform/headless/a.cpp", "#include <SDL.h>", False, ""),
        ("platform/headless/a.h", "#include <SDL.h>", True, "<SDL.h>"),
        ("platform/headless/a.h", '#include "platform/sdl/sdl_window.h"', True,
         "headless header"),
        ("app/main.cpp", '#include "platform/sdl/sdl_window.h"', False, ""),
        ("app/runner.cpp", '#include "platform/sdl/sdl_window.h"', True, "not below"),
        ("app/main.cpp", "#include <SDL.h>", True, "outside the SDL platform"),
        ("services/a.cpp", "#include <curl/curl.h>", True, "outside the SDL platform"),
        ("lib/a.cpp", "#include <vector>", False, ""),
    ]

    def test_each_include_is_judged_by_the_layer_table(self):
        for rel, line, bad, words in self.CASES:
            with self.subTest(file=rel, include=line):
                with tempfile.TemporaryDirectory() as src:
                    for h in self.HEADERS:
                        write(src, h)
                    write(src, rel, line + "\n")
                    problems = cl.check_includes(src)
                    if bad:
                        self.assertEqual(len(problems), 1, problems)
                        self.assertIn(words, problems[0])
                        self.assertTrue(problems[0].startswith(rel + ":"), problems[0])
                    else:
                        self.assertEqual(problems, [])

    def test_the_real_sources_keep_to_their_layers(self):
        self.assertEqual(cl.check_includes(os.path.join(os.path.dirname(HERE), "src")), [])


class Targets(unittest.TestCase):
    LAYERS = {"a": (["a"], []), "b": (["b"], ["a"]), "c": (["c"], ["b"])}

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.src = os.path.join(self.tmp, "src")
        self.trees = os.path.join(self.tmp, "build", "include")
        for t in self.LAYERS:
            os.makedirs(os.path.join(self.src, t))
            os.makedirs(os.path.join(self.trees, t))
            os.symlink(os.path.join(self.src, t), os.path.join(self.trees, t, t))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def info(self, links, includes=None):
        tree = lambda t: os.path.join(self.trees, t)
        if includes is None:
            includes = {"a": [tree("a")], "b": [tree("b"), tree("a")],
                        "c": [tree("c"), tree("b"), tree("a")]}
        return {"source_dir": self.src, "include_root": self.trees,
                "targets": {t: {"links": ";".join(links[t]), "includes": ";".join(includes[t])}
                            for t in self.LAYERS}}

    def check(self, info):
        return cl.check_targets(info, layers=self.LAYERS)

    def test_the_build_as_the_table_says_passes(self):
        self.assertEqual(self.check(self.info({"a": ["dep::x"], "b": ["a"], "c": ["b"]})), [])

    def test_a_link_the_table_does_not_have_is_named(self):
        problems = self.check(self.info({"a": [], "b": ["a"], "c": ["b", "a"]}))
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("c: links ['a', 'b']", problems[0])

    def test_a_link_cycle_is_named(self):
        problems = self.check(self.info({"a": ["c"], "b": ["a"], "c": ["b"]}))
        self.assertTrue(any(p.startswith("link cycle: ") for p in problems), problems)

    def test_the_source_folder_on_an_include_path_is_named(self):
        inc = {"a": [os.path.join(self.trees, "a"), self.src], "b": [], "c": []}
        problems = self.check(self.info({"a": [], "b": ["a"], "c": ["b"]}, inc))
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("the source folder", problems[0])

    def test_the_tree_of_a_layer_above_on_an_include_path_is_named(self):
        inc = {"a": [os.path.join(self.trees, "a"), os.path.join(self.trees, "c")], "b": [],
               "c": []}
        problems = self.check(self.info({"a": [], "b": ["a"], "c": ["b"]}, inc))
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("sees the include tree of c", problems[0])

    def test_a_tree_that_links_another_folder_is_named(self):
        os.symlink(os.path.join(self.src, "c"), os.path.join(self.trees, "a", "c"))
        problems = self.check(self.info({"a": [], "b": ["a"], "c": ["b"]}))
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("a: include tree", problems[0])


@unittest.skipUnless(shutil.which("c++"), "no C++ compiler")
class Probes(unittest.TestCase):
    def test_a_probe_passes_only_when_the_header_is_missing_or_builds_as_expected(self):
        with tempfile.TemporaryDirectory() as tmp:
            write(tmp, "low/low/ok.h", "inline int Low() { return 1; }\n")
            write(tmp, "low/low/broken.h", "this is not C++\n")
            info = {"targets": {"low": {"includes": os.path.join(tmp, "low")}}}
            # (header, should build, a problem expected)
            cases = [("up/high.h", False, False), ("low/ok.h", True, False),
                     ("low/ok.h", False, True), ("up/high.h", True, True),
                     ("low/broken.h", False, True)]
            for header, should_build, bad in cases:
                with self.subTest(header=header, should_build=should_build):
                    problems = cl.check_probes(info, "c++", [("low", header, should_build)])
                    self.assertEqual(len(problems), 1 if bad else 0, problems)


if __name__ == "__main__":
    unittest.main()
