#!/usr/bin/env python3
"""tools/check-generated on a small repository of its own: what it reports for each way a
generated file can be out of date, and that the sources are left as they were."""

import importlib.machinery
import importlib.util
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))


def load_checker():
    loader = importlib.machinery.SourceFileLoader("check_generated",
                                                  os.path.join(HERE, "check-generated"))
    spec = importlib.util.spec_from_loader("check_generated", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


cg = load_checker()

# The generator: writes out/a.txt (and, asked to, out/b.txt) from what it is told; out/old.txt
# is committed in its folder but it makes it only in "all" mode.
GENERATOR = """import os, sys
mode = sys.argv[1]
if mode == "fail":
    sys.exit("cannot draw")
os.makedirs("out", exist_ok=True)
open("out/a.txt", "w").write("changed\\n" if mode == "differs" else "same\\n")
if mode == "extra":
    open("out/b.txt", "w").write("new\\n")
if mode in ("all", "differs", "extra"):
    open("out/old.txt", "w").write("old\\n")
"""


class CheckGenerated(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="popride-cg-test-")
        self.root = self.tmp.name
        self.committed = {"gen.py": GENERATOR, "out/a.txt": "same\n", "out/old.txt": "old\n"}
        for rel, text in self.committed.items():
            os.makedirs(os.path.dirname(os.path.join(self.root, rel)), exist_ok=True)
            with open(os.path.join(self.root, rel), "w") as f:
                f.write(text)
            # Committed long ago, as in a clone: what the generator writes is newer.
            os.utime(os.path.join(self.root, rel), (1_000_000_000, 1_000_000_000))
        self.saved_root = cg.ROOT
        cg.ROOT = self.root

    def tearDown(self):
        cg.ROOT = self.saved_root
        self.tmp.cleanup()

    def run_mode(self, mode):
        gen = cg.Gen("gen", [[sys.executable, "gen.py", mode]], owns=["out/*.txt"])
        problems, written, _ = cg.run_one(gen, sorted(self.committed), None, 1)
        return problems, written

    def test_each_way_a_file_goes_out_of_date_is_named_with_its_tool(self):
        cases = [
            ("all", []),
            ("differs", ["out/a.txt: differs from what gen makes"]),
            ("extra", ["out/b.txt: made by gen but not committed"]),
            ("same", ["out/old.txt: committed, but gen no longer makes it"]),
        ]
        for mode, expected in cases:
            with self.subTest(mode=mode):
                problems, _ = self.run_mode(mode)
                self.assertEqual(problems, expected)

    def test_a_generator_that_fails_is_a_problem_with_its_message(self):
        problems, written = self.run_mode("fail")
        self.assertEqual(len(problems), 1)
        self.assertIn("gen:", problems[0])
        self.assertIn("cannot draw", problems[0])
        self.assertEqual(written, [])

    def test_the_sources_are_never_written(self):
        for mode in ("differs", "extra", "same"):
            self.run_mode(mode)
        for rel, text in self.committed.items():
            with open(os.path.join(self.root, rel)) as f:
                self.assertEqual(f.read(), text, rel)
        self.assertFalse(os.path.exists(os.path.join(self.root, "out", "b.txt")))

    def test_every_file_it_writes_is_listed_even_when_unchanged(self):
        _, written = self.run_mode("all")
        self.assertEqual(written, ["out/a.txt", "out/old.txt"])


    def test_an_art_script_that_is_neither_run_nor_known_to_write_nothing_is_named(self):
        files = ["tools/art/svgkit.py", "tools/art/balloons.py", "tools/art/test_x.py",
                 "tools/art/new_art.py", "tools/other/new_art.py"]
        self.assertEqual(cg.unchecked_art_tools(files), ["tools/art/new_art.py"])


if __name__ == "__main__":
    unittest.main()
