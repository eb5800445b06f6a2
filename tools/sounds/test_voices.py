#!/usr/bin/env python3
"""Tests of the voice-set check and of how make_voices shapes a clip.

  python3 -m unittest discover -s tools/sounds -p 'test_voices.py'

fixtures/el_F_cut.ogg is the English letter F as it once shipped: the trim took its /f/ and
left "eh" (0.22 s).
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
import check_voices as cv  # noqa: E402
import soundlib  # noqa: E402

HAVE_SOX = shutil.which("sox") and shutil.which("oggenc")
SR = 22050


def load_voices_tool():
    path = os.path.join(ROOT, "tools", "voices", "make_voices")
    loader = importlib.machinery.SourceFileLoader("make_voices", path)
    mod = types.ModuleType(loader.name)
    mod.__file__ = path
    loader.exec_module(mod)
    return mod


def word(vowel_s=0.25, hiss_s=0.12, hiss_db=-30.0, seed=1):
    """A stand-in for a spoken word: a voiced vowel, then a soft fricative hiss."""
    rnd = random.Random(seed)
    vowel = [0.5 * math.sin(2 * math.pi * 220 * i / SR) * min(1.0, i / 200.0)
             for i in range(int(vowel_s * SR))]
    a = 0.5 * 10 ** (hiss_db / 20)
    hiss = [a * rnd.uniform(-1, 1) for _ in range(int(hiss_s * SR))]
    return vowel + hiss


@unittest.skipUnless(HAVE_SOX, "needs sox and oggenc")
class ClipCheckTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def encode(self, x, name):
        path = os.path.join(self.tmp, name + ".ogg")
        y = soundlib.normalise([x], SR, soundlib.VOICE_LUFS, -2.0)
        soundlib.encode_ogg(soundlib.fade(y, SR), SR, path, name=name)
        return path

    def problems(self, path, text):
        return cv.clip_problems((path, "clip", text))[0]

    def test_the_clipped_letter_f_fails(self):
        probs = self.problems(os.path.join(HERE, "fixtures", "el_F_cut.ogg"), "F")
        self.assertTrue(any("too short to say 'F'" in p for p in probs), probs)

    def test_cut_ends_fail_and_a_whole_word_passes(self):
        x = word()
        pad = [0.0] * int(0.06 * SR)
        lead, tail = int(0.05 * SR), int(0.06 * SR)
        cases = [
            ("whole, with margins", pad + x + pad, None),
            ("hiss cut off", pad + x[:-tail], "cut at its end"),
            ("onset cut off", x[lead:] + pad, "cut at its start"),
        ]
        for label, clip, want in cases:
            with self.subTest(label):
                probs = self.problems(self.encode(clip, "w"), "fish")
                if want is None:
                    self.assertEqual(probs, [])
                else:
                    self.assertTrue(any(want in p for p in probs), probs)

    def test_too_short_for_its_text(self):
        pad = [0.0] * int(0.05 * SR)
        path = self.encode(pad + word(0.15, 0.05) + pad, "w")
        self.assertEqual(self.problems(path, "six"), [])
        probs = self.problems(path, "hippopotamus")
        self.assertTrue(any("too short" in p for p in probs), probs)


class SameRecordingTest(unittest.TestCase):
    def test_shared_recordings(self):
        cases = [
            # the letter and the insect: one recording under two names is the fault
            ([("sounds/elements_en/el_B", "B", "d1"), ("sounds/elements_en/el_bee", "bee", "d1")], 1),
            # the same word as a phrase and as an element may share its recording
            ([("sounds/voice_en/fx_tx_cat", "cat", "d2"), ("sounds/elements_en/el_cat", "cat", "d2")], 0),
            # but not one text for two names in one folder
            ([("sounds/elements_ru/el_ru_a", "а", "d3"), ("sounds/elements_ru/el_ru_o", "а", "d3")], 1),
            ([("sounds/elements_en/el_B", "B", "d1"), ("sounds/elements_en/el_bee", "bee", "d4")], 0),
        ]
        for rows, want in cases:
            with self.subTest(rows[0][0]):
                self.assertEqual(len(cv.same_recordings(rows)), want)

    def test_needed_length_follows_the_words(self):
        self.assertEqual(cv.needed_seconds("F"), cv.LETTER_S)
        self.assertEqual(cv.needed_seconds("ф!"), cv.LETTER_S)
        self.assertLess(cv.needed_seconds("cat"), cv.needed_seconds("hippopotamus"))
        self.assertLess(cv.needed_seconds("кит"), cv.needed_seconds("прямоугольник"))


class VoiceSetDataTest(unittest.TestCase):
    """A tiny source tree whose lists, data asset and folders disagree in known ways."""

    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.mv = load_voices_tool()

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, rel, text):
        p = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w", encoding="utf-8") as f:
            f.write(text)

    def test_lists_data_and_files_must_agree(self):
        self.write("tools/voices/phrases_en.tsv", "fx_tx_wow\tWow!\nfx_tx_nice\tNice!\n")
        self.write("tools/voices/elements_en.tsv", "el_A\tA\nel_cat\tcat\n")
        self.write("tools/voices/phrases_de.tsv", "fx_tx_wow\tWow!\n")
        self.write("tools/voices/elements_de.tsv", "el_A\tah\nel_cat\tKatze\nel_dog\tHund\n")
        items = self.mv.set_items("de", self.root)
        doc = json.loads(self.mv.voice_set_json("de", items[:-1]))
        doc["arraySounds"][0]["soundName"] = "el_B"
        self.write("assets/Data/local_de.json", json.dumps(doc))
        for rel in ("sounds/voice_de/fx_tx_wow", "sounds/elements_de/el_A",
                    "sounds/elements_de/el_stray"):
            self.write("assets/%s.ogg" % rel, "")
        en_ph = ["fx_tx_wow", "fx_tx_nice"]
        en_el = ["el_A", "el_cat"]
        probs, clips = cv.check_set("de", self.root, en_ph, en_el)
        text = "\n".join(probs)
        for want in ["has no clip fx_tx_nice",        # a phrase the game plays, not said
                     "has no clip el_Aumlaut",         # the alphabet's own letters
                     "el_dog, which the game has no use for",
                     "el_dog is missing from local_de.json",
                     "el_cat has no file",
                     "el_stray.ogg is in no voice set",
                     "sounds/elements_de/el_A is named 'el_B', not by its clip"]:
            self.assertIn(want, text)
        self.assertEqual(sorted(s for _, s, _ in clips),
                         ["sounds/elements_de/el_A", "sounds/voice_de/fx_tx_wow"])

    def test_data_asset_is_the_shared_format(self):
        items = [("sounds/voice_sp", "fx_tx_wow", "¡Guau!"), ("sounds/elements_sp", "el_A", "a")]
        doc = json.loads(self.mv.voice_set_json("sp", items))
        self.assertEqual(doc, {"langID": "sp", "arraySounds": [
            {"soundName": "el_A", "sound": "sounds/elements_sp/el_A", "volume": 1},
            {"soundName": "fx_tx_wow", "sound": "sounds/voice_sp/fx_tx_wow", "volume": 1}]})


class ShapingTest(unittest.TestCase):
    """make_voices' trim and levelling, on a stand-in word."""

    @classmethod
    def setUpClass(cls):
        cls.mv = load_voices_tool()

    def test_trim_keeps_a_soft_hiss(self):
        x = [0.0] * SR + word(hiss_db=-40.0) + [0.0] * SR
        y = self.mv.trim(x, SR)
        # the vowel and its hiss, plus the margins; the second of silence either side goes
        want = len(word()) + int(self.mv.LEAD_S * SR) + int(self.mv.TAIL_S * SR)
        self.assertAlmostEqual(len(y), want, delta=int(0.01 * SR))
        hiss_end = len(y) - int(self.mv.TAIL_S * SR)
        self.assertGreater(max(abs(v) for v in y[hiss_end - 200:hiss_end]), 0.001)

    def test_trim_drops_a_click_away_from_the_words(self):
        # engines leave a soft blip (40 dB under the vowel) well before or after the words
        blip = [0.0] * int(0.1 * SR) + [0.004] * 40 + [0.0] * int(0.3 * SR)
        y = self.mv.trim(blip + word() + blip[::-1], SR)
        want = len(word()) + int(self.mv.LEAD_S * SR) + int(self.mv.TAIL_S * SR)
        self.assertAlmostEqual(len(y), want, delta=int(0.01 * SR))

    def test_trim_adds_margins_the_engine_did_not_leave(self):
        y = self.mv.trim(word(), SR)
        self.assertEqual(y[:int(self.mv.LEAD_S * SR)], [0.0] * int(self.mv.LEAD_S * SR))

    def test_level_reaches_the_voice_loudness_under_the_ceiling(self):
        # A short word with one loud peak: plain gain would stop at the ceiling, far too soft.
        x = [0.0] * 1000 + word(0.12, 0.05) + [0.0] * 1000
        x[1500] = 0.99
        y = self.mv.level(x, SR)
        self.assertAlmostEqual(soundlib.loudness([y], SR), soundlib.VOICE_LUFS, delta=0.5)
        self.assertLessEqual(soundlib.peak_db([y]), self.mv.VOICE_CEILING_DB + 0.01)

    def test_letters_and_markup(self):
        for name, text, want in [("el_F", "F", True), ("el_Q", "kuh", True),
                                 ("el_ru_ya", "я", True), ("el_Ntilde", "eñe", True),
                                 ("el_cow", "Kuh", False), ("fx_tx_wow", "Wow!", False)]:
            with self.subTest(name):
                self.assertEqual(self.mv.is_letter(name, text), want)
        # pico reads <...> as commands: the lists only ever give it words
        self.assertEqual(self.mv.plain_text('Hi <speed level="10">x</speed>'),
                         'Hi speed level="10"x/speed')


if __name__ == "__main__":
    unittest.main()
