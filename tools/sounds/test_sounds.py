#!/usr/bin/env python3
"""Tests of the sound tools: loudness maths, the checker's fault finding, list parsing.

  python3 -m unittest discover -s tools/sounds -p 'test_*.py'
"""

import importlib.machinery
import json
import math
import os
import random
import shutil
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402
import check  # noqa: E402
import soundlib  # noqa: E402


def load_voices_tool():
    path = os.path.join(ROOT, "tools", "voices", "make_voices")
    loader = importlib.machinery.SourceFileLoader("make_voices", path)
    mod = types.ModuleType(loader.name)
    mod.__file__ = path
    loader.exec_module(mod)
    return mod


def sine(freq, dur, sr, amp=1.0, phase=0.0):
    return [amp * math.sin(2 * math.pi * freq * i / sr + phase) for i in range(int(dur * sr))]


HAVE_SOX = shutil.which("sox") and shutil.which("oggenc")


class LoudnessTest(unittest.TestCase):
    def test_reference_tones(self):
        # A full-scale 997 Hz sine reads -3.01 LUFS on one channel; both channels add 3 dB.
        cases = [
            ("mono 48k", 48000, 1, 0.0, -3.01),
            ("mono 22k", 22050, 1, 0.0, -3.01),
            ("stereo 44k", 44100, 2, 0.0, 0.0),
            ("mono -20 dB", 44100, 1, -20.0, -23.01),
        ]
        for label, sr, nch, g, want in cases:
            with self.subTest(label):
                x = sine(997, 2.0, sr, 10 ** (g / 20))
                got = soundlib.loudness([x] * nch, sr)
                self.assertAlmostEqual(got, want, delta=0.1)

    def test_gating_ignores_silence(self):
        sr = 22050
        x = sine(997, 1.0, sr, 0.1) + [0.0] * (3 * sr)
        # Of the blocks above the gates, 7 are all tone and 3 hold 3/4, 1/2 and 1/4 of it;
        # the silent ones are dropped, else the reading would be near -28.
        want = -23.01 + 10 * math.log10((7 + 0.75 + 0.5 + 0.25) / 10)
        self.assertAlmostEqual(soundlib.loudness([x], sr), want, delta=0.1)

    def test_normalise_keeps_peaks_under_the_ceiling(self):
        sr = 22050
        x = [0.0] * sr
        x[100] = 0.05  # one spike: loudness gain alone would push it far past full scale
        y = soundlib.normalise([x], sr, -16.0)
        self.assertAlmostEqual(soundlib.peak_db(y), soundlib.PEAK_CEILING_DB, delta=0.01)

    def test_fade_starts_and_ends_at_zero(self):
        y = soundlib.fade([[0.5] * 2000], 22050)[0]
        self.assertEqual((y[0], y[-1]), (0.0, 0.0))
        self.assertAlmostEqual(y[1000], 0.5)


@unittest.skipUnless(HAVE_SOX, "needs sox and oggenc")
class CheckerTest(unittest.TestCase):
    """A tiny asset tree with one fault per clip; the checker must name each one."""

    SR = 22050

    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.fx = os.path.join(self.tmp, "sounds", "fx")
        os.makedirs(self.fx)
        self.lib_paths = []

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def clip(self, name, x, listed=True, raw=False, sr=None, lufs=-20.0):
        path = os.path.join(self.fx, name + ".ogg")
        sr = sr or self.SR
        if raw:
            soundlib.encode_ogg([x], sr, path, name=name)
        else:
            soundlib.finish_clip([x], sr, path, lufs, loop=name in catalogue.LOOPS, name=name)
        if listed:
            self.lib_paths.append("sounds/fx/" + name)

    def write_lib(self, extra_paths=(), names=None):
        lib = {"dataSoundsLib": {"arrayClipsFromRes": [],
                                 "arraySimpleClips": self.lib_paths + list(extra_paths),
                                 "arrayDataSounds": []}}
        os.makedirs(os.path.join(self.tmp, "Data"), exist_ok=True)
        with open(os.path.join(self.tmp, "Data", "MainSoundsLib.json"), "w") as f:
            json.dump(lib, f)
        if names is None:
            names = sorted(p.rsplit("/", 1)[-1] for p in self.lib_paths + list(extra_paths))
        with open(os.path.join(self.tmp, "sounds", "names.txt"), "w") as f:
            f.write("\n".join(names) + "\n")

    def problems(self):
        probs, clips = check.check_library(self.tmp)
        for c in clips:
            probs.extend(check.check_audio(c))
        return [p for p in probs if not p.endswith("is missing")]

    def test_each_fault_is_reported(self):
        sr = self.SR
        self.clip("fx_pop1", sine(660, 0.3, sr), lufs=-17.0)  # good
        self.clip("fx_turbo", sine(440, 0.5, sr, 1.0), raw=True)  # full scale, no fades
        # 2 s at 441.3 Hz is not a whole number of periods: the loop jumps at its seam
        self.clip("fx_car_loop1", sine(441.3, 2.0, 44100, 0.3, 1.0), sr=44100)
        self.clip("fx_drag1", sine(500, 0.004, sr))  # far too short
        self.clip("fx_scroll", sine(500, 0.3, sr), listed=False)
        self.write_lib(extra_paths=["sounds/fx/fx_page11", "../secret"])
        got = "\n".join(self.problems())
        for want in ["fx_turbo: peak", "fx_turbo: starts or ends", "fx_car_loop1: loop seam",
                     "fx_drag1: 0.00 s long", "fx_scroll.ogg is not in the library",
                     "fx_page11 has no file", "../secret is outside"]:
            self.assertIn(want, got)
        self.assertNotIn("fx_pop1", got)

    def test_loop_seams(self):
        # Loops are made at the mixer's rate; 2 s of 441 Hz is 882 whole periods.
        sr = catalogue.MIXER_RATE
        self.clip("fx_car_loop1", sine(441.0, 2.0, sr, 0.3), sr=sr)
        x = sine(441.0, 2.0, sr, 0.3)
        self.clip("fx_sparklesdrag", soundlib.fade([x], sr)[0], sr=sr)
        # a seamless loop at the effects' rate: the mixer would convert it and taper its ends
        self.clip("fx_snowing", sine(441.0, 2.0, self.SR, 0.3))
        self.write_lib()
        got = "\n".join(self.problems())
        self.assertNotIn("fx_car_loop1", got)
        self.assertIn("fx_sparklesdrag: loop falls silent", got)
        self.assertIn("fx_snowing: 1 ch 22050 Hz, want 1 ch 44100 Hz", got)

    def test_effects_stay_within_6_lu_of_the_voices(self):
        # A 0.1 s tick levelled on its own length reads about 6 LU softer with the silence after
        # it, which is how a listener hears it next to a voice.
        sr = self.SR
        tick = sine(1500, 0.1, sr)
        self.clip("fx_scroll", tick, lufs=-19.0)
        self.clip("fx_pop1", tick, lufs=-14.0)
        self.clip("fx_drag1", sine(700, 0.5, sr), lufs=-23.0)
        self.write_lib()
        got = "\n".join(self.problems())
        self.assertIn("fx_scroll: loudness -2", got)  # about -25: more than 6 LU under -16
        self.assertIn("fx_drag1: loudness", got)
        self.assertNotIn("fx_pop1", got)
        padded = soundlib.loudness_padded([tick], sr)
        self.assertAlmostEqual(padded, soundlib.loudness([tick], sr) - 6.0, delta=0.2)

    def test_library_records_and_names_file(self):
        self.clip("fx_pop1", sine(660, 0.3, self.SR))
        self.write_lib(names=["fx_other"])
        with open(os.path.join(self.tmp, "Data", "MainSoundsLib.json")) as f:
            lib = json.load(f)
        lib["dataSoundsLib"]["arraySimpleClips"].append("sounds/fx/fx_pop1")
        lib["dataSoundsLib"]["arrayDataSounds"].append(
            {"soundName": "music_x", "sound": "sounds/music/music_y", "volume": 2})
        with open(os.path.join(self.tmp, "Data", "MainSoundsLib.json"), "w") as f:
            json.dump(lib, f)
        got = "\n".join(self.problems())
        for want in ["fx_pop1 registered twice", "soundName must be the clip name",
                     "volume 2 not in", "names.txt does not match"]:
            self.assertIn(want, got)

    def test_missing_required_names_are_reported(self):
        self.write_lib()
        probs, _ = check.check_library(self.tmp)
        missing = {p.split()[1] for p in probs if p.endswith("is missing")}
        self.assertEqual(missing, set(catalogue.required()))


def load_music_tool():
    sys.path.insert(0, os.path.join(ROOT, "tools", "music"))
    import make_music  # noqa: E402
    return make_music


class MusicFormTest(unittest.TestCase):
    """A world's track plays for a whole ride: it must not come round again within 45 s, and it
    must change section on the way (not one phrase played over and over)."""

    def test_every_world_track_is_long_and_changes_section(self):
        mm = load_music_tool()
        for name, song in mm.SONGS.items():
            if name in mm.SHORT_TRACKS:
                continue
            with self.subTest(name):
                secs = mm.form(song)
                self.assertGreaterEqual(sum(mm.section_seconds(x) for x in secs), 45.0)
                progs = [tuple(x["prog"]) for x in secs]
                self.assertGreater(len(set(progs)), 1, "no change of section")
                self.assertEqual(progs[0], progs[-1], "does not end on its theme")
                bridge = [x for x in secs if tuple(x["prog"]) != progs[0]]
                self.assertEqual(bridge[0]["prog"][-1], "V", "the bridge does not lead home")


class SeamClickTest(unittest.TestCase):
    """A tick at the seam is a few samples wide and need not jump from the last sample to the
    first; it stands out only against how rough the clip is elsewhere."""

    def bump(self, x, size):
        x = list(x)
        for i, v in ((-3, 0.3), (-2, 0.75), (-1, 1.0), (0, 1.0), (1, 0.75), (2, 0.3)):
            x[i] += v * size
        return x

    def test_ticks_are_found_where_they_are_heard(self):
        sr = 44100
        r = random.Random(1)
        hum = sine(441.0, 1.0, sr, 0.3)
        hiss = [r.uniform(-0.3, 0.3) for _ in range(sr)]
        cases = [
            ("smooth loop", hum, None),
            ("tick in a smooth loop", self.bump(hum, 0.03), "clicks"),
            ("tiny tick, under hearing", self.bump(hum, 0.0005), None),
            ("tick masked by hiss", self.bump(hiss, 0.03), None),
        ]
        for label, x, want in cases:
            with self.subTest(label):
                got = check.seam_click([x], sr)
                if want:
                    self.assertIn(want, got or "")
                else:
                    self.assertIsNone(got)


class VoiceListTest(unittest.TestCase):
    def setUp(self):
        self.mv = load_voices_tool()
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def parse(self, text):
        p = os.path.join(self.tmp, "list.tsv")
        with open(p, "w", encoding="utf-8") as f:
            f.write(text)
        return self.mv.read_list(p)

    def test_good_list(self):
        items = self.parse("# comment\n\nA\tA\nfx_tx_hi\t  Hello,   there!  \n")
        self.assertEqual(items, [("A", "A"), ("fx_tx_hi", "Hello, there!")])

    def test_bad_lines_are_refused(self):
        # Clip names become file names: nothing that could leave the output folder.
        for line in ["../evil\tx\n", "a/b\tx\n", "two words\tx\n", "notab\n", "name\t   \n"]:
            with self.subTest(line=line):
                with self.assertRaises(ValueError):
                    self.parse(line)

    def test_text_cannot_break_out_of_the_speech_script(self):
        s = self.mv.scheme_string('say "hi") (system "x") \\')
        self.assertEqual(s, '"say \\"hi\\") (system \\"x\\") \\\\"')

    def test_lone_letter_a_is_said_as_its_name(self):
        for text, want in [("A", "ay"), ("a!", "ay"), ("B", "B"), ("Apple", "Apple")]:
            self.assertEqual(self.mv.festival_text(text), want)


if __name__ == "__main__":
    unittest.main()
