#!/usr/bin/env python3
"""Check the voice sets of every language: data, files and the speech in each clip.

For each language L (tools/voices/make_voices knows them):
- assets/Data/local_L.json is a well-formed voice set whose records are exactly the clips of
  tools/voices/phrases_L.tsv and elements_L.tsv, each with its file; no stray file in the folders;
- the lists cover every phrase of phrases_en.tsv and every element of elements_en.tsv (letters
  follow the language's alphabet);
- each clip is mono 22.05 kHz Vorbis, does not clip, sits at the voice loudness and fades;
- no clip is much shorter than its text needs, none starts or ends inside the speech (cut at
  either end), and no two names share one recording (unless they are the same words in
  different folders, as "fx_tx_cat" and "el_cat").

Needs sox with OGG support; no speech engine. Exits 1 and lists the problems.

  tools/sounds/check_voices.py [--root DIR] [--jobs N]
"""

import argparse
import hashlib
import json
import math
import os
import re
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402
import soundlib  # noqa: E402

LANGS = catalogue.VOICE_LANGS
EXTRA_LETTERS = {"sp": ["Ntilde"], "de": ["Aumlaut", "Oumlaut", "Uumlaut"]}
RU_LETTERS = ("a b v g d ye yo zh z i iy k l m n o p r s t u f kh ts ch sh shch hard yery soft "
              "e yu ya").split()
LATIN_LETTER = re.compile(r"^el_[A-Z]$")

SR = 22050
DUR_MAX = 4.0
LUFS_RANGE = (-17.5, -14.5)
PEAK_MAX_DB = -0.1
EDGE_MAX = 0.02          # faded: the first and last sample this close to silence
EDGE_S = 0.03            # the first/last 30 ms ...
EDGE_MAX_DB = -35.0      # ... stay this far under the loudest 30 ms, else speech was cut
# Shortest speech a text can take: a lone letter is a whole name ("ef"), other text about
# this much per vowel group (a syllable) on top of a base.
BASE_S, SYLLABLE_S, LETTER_S = 0.20, 0.07, 0.30
VOWELS = set("aeiouyáàâãäåéèêëíìîïóòôõöúùûüýœæ" "аеёиоуыэюя")


def read_list(path):
    """[(name, text)] of a clip list (same format as make_voices reads)."""
    items = []
    with open(path, encoding="utf-8") as f:
        for no, line in enumerate(f, 1):
            line = line.rstrip("\r\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            if "\t" not in line:
                raise ValueError("%s:%d: expected clipname<TAB>text" % (path, no))
            name, text = line.split("\t", 1)
            items.append((name.strip(), " ".join(text.split())))
    return items


def needed_seconds(text):
    """Least length a clip saying `text` can have (generous: only a cut clip is under it)."""
    bare = "".join(ch for ch in text.lower() if ch.isalpha() or ch == " ")
    if len(bare.strip()) == 1:
        return LETTER_S
    groups = len(re.findall(r"[%s]+" % "".join(sorted(VOWELS)), bare))
    return BASE_S + SYLLABLE_S * max(1, groups)


def frame_db(x, sr, seconds):
    m = max(1, int(seconds * sr))
    out = []
    for s in range(0, len(x) - m + 1, m):
        e = sum(v * v for v in x[s:s + m]) / m
        out.append(10 * math.log10(e) if e > 0 else -120.0)
    return out


def clip_problems(args):
    """(problems, pcm digest) of one clip file, decoded as the game will hear it."""
    path, label, text = args
    try:
        info = {k: subprocess.run(["soxi", "-" + k, path], check=True, capture_output=True,
                                  text=True).stdout.strip() for k in ("c", "r", "e")}
        ch = soundlib.decode_to_float(path)
    except (subprocess.CalledProcessError, FileNotFoundError, ValueError) as e:
        return ["%s: cannot read (%s)" % (label, e)], None
    problems = []
    if info["e"] != "Vorbis" or info["c"] != "1" or int(float(info["r"])) != SR:
        problems.append("%s: %s %s ch %s Hz, want Vorbis mono %d Hz"
                        % (label, info["e"], info["c"], info["r"], SR))
    x = ch[0]
    sr = int(float(info["r"])) or SR
    digest = hashlib.sha1(x.tobytes() if hasattr(x, "tobytes") else repr(x).encode()).hexdigest()
    dur = len(x) / sr
    if len(x) % 512 == 0:
        problems.append("%s: %d samples, whole 512-blocks: the game's decoder drops the last 512"
                        % (label, len(x)))
    if dur < 0.05:
        return problems + ["%s: empty" % label], digest
    need = needed_seconds(text)
    if dur < need:
        problems.append("%s: %.2f s, too short to say %r (needs %.2f s)" % (label, dur, text, need))
    if dur > DUR_MAX:
        problems.append("%s: %.2f s long, want at most %.1f s" % (label, dur, DUR_MAX))
    pk = soundlib.peak_db(ch)
    if pk >= PEAK_MAX_DB:
        problems.append("%s: peak %.2f dBFS clips" % (label, pk))
    lu = soundlib.loudness(ch, sr)
    if not LUFS_RANGE[0] <= lu <= LUFS_RANGE[1]:
        problems.append("%s: loudness %.1f LUFS, want %.1f..%.1f"
                        % (label, lu, LUFS_RANGE[0], LUFS_RANGE[1]))
    if max(abs(x[0]), abs(x[-1])) > EDGE_MAX:
        problems.append("%s: starts or ends at %.3f, not faded" % (label, max(abs(x[0]), abs(x[-1]))))
    frames = frame_db(x, sr, EDGE_S)
    if frames:
        top = max(frames)
        m = int(EDGE_S * sr)
        for where, seg in (("start", x[:m]), ("end", x[-m:])):
            e = sum(v * v for v in seg) / len(seg)
            db = 10 * math.log10(e) if e > 0 else -120.0
            if db - top > EDGE_MAX_DB:
                problems.append("%s: speech cut at its %s (%.0f dB under its peak in the %s %d ms)"
                                % (label, where, top - db, "first" if where == "start" else "last",
                                   EDGE_S * 1000))
    return problems, digest


def expected_names(lang, en_phrases, en_elements):
    """(phrase names, element names) a language's lists must hold."""
    if lang == "en":
        return set(en_phrases), set(en_elements)
    others = {n for n in en_elements if not LATIN_LETTER.match(n)}
    if lang == "ru":
        letters = {"el_ru_" + t for t in RU_LETTERS}
    else:
        letters = {n for n in en_elements if LATIN_LETTER.match(n)}
        letters |= {"el_" + t for t in EXTRA_LETTERS.get(lang, [])}
    return set(en_phrases), others | letters


def check_set(lang, root, en_phrases, en_elements):
    """Problems with one language's lists, data asset and files; and its clips to analyse."""
    problems, clips = [], []
    assets = os.path.join(root, "assets")
    tools = os.path.join(root, "tools", "voices")
    folders = dict(zip(("phrases", "elements"), catalogue.voice_set_folders(lang)))
    texts = {}
    for kind, folder in folders.items():
        path = os.path.join(tools, "%s_%s.tsv" % (kind, lang))
        try:
            items = read_list(path)
        except (OSError, ValueError) as e:
            problems.append("%s: cannot read %s: %s" % (lang, os.path.relpath(path, root), e))
            continue
        for n, t in items:
            key = "%s/%s" % (folder, n)
            if key in texts:
                problems.append("%s: %s listed twice" % (lang, key))
            texts[key] = t
    want_ph, want_el = expected_names(lang, en_phrases, en_elements)
    for folder, want in ((folders["phrases"], want_ph), (folders["elements"], want_el)):
        have = {k.rsplit("/", 1)[1] for k in texts if k.startswith(folder + "/")}
        for n in sorted(want - have):
            problems.append("%s: %s has no clip %s" % (lang, folder, n))
        for n in sorted(have - want):
            problems.append("%s: %s has %s, which the game has no use for" % (lang, folder, n))

    data = os.path.join(assets, "Data", "local_%s.json" % lang)
    try:
        with open(data, encoding="utf-8") as f:
            doc = json.load(f)
        records = doc["arraySounds"]
        if doc.get("langID") != lang:
            problems.append("%s: local_%s.json has langID %r" % (lang, lang, doc.get("langID")))
        if not isinstance(records, list):
            raise TypeError("arraySounds is not a list")
    except (OSError, ValueError, KeyError, TypeError) as e:
        return problems + ["%s: cannot read %s: %s" % (lang, os.path.relpath(data, root), e)], []
    listed = set()
    for rec in records:
        snd = rec.get("sound") if isinstance(rec, dict) else None
        vol = rec.get("volume", 1) if isinstance(rec, dict) else None
        if not isinstance(snd, str) or snd.rpartition("/")[0] not in folders.values() \
                or not soundlib.NAME_RE.match(snd.rpartition("/")[2]):
            problems.append("%s: bad record %r" % (lang, rec))
            continue
        if rec.get("soundName", snd.rpartition("/")[2]) != snd.rpartition("/")[2]:
            problems.append("%s: record %s is named %r, not by its clip"
                            % (lang, snd, rec.get("soundName")))
        if not isinstance(vol, (int, float)) or isinstance(vol, bool) or not 0 < vol <= 1:
            problems.append("%s: %s volume %r not in (0, 1]" % (lang, snd, vol))
        if snd in listed:
            problems.append("%s: %s recorded twice" % (lang, snd))
        listed.add(snd)
        f = os.path.join(assets, snd + ".ogg")
        if snd not in texts:
            problems.append("%s: %s is in local_%s.json but in no list" % (lang, snd, lang))
        elif not os.path.isfile(f):
            problems.append("%s: %s has no file" % (lang, snd))
        else:
            clips.append((f, snd, texts[snd]))
    for key in sorted(set(texts) - listed):
        problems.append("%s: %s is missing from local_%s.json (rerun make_voices --lang %s)"
                        % (lang, key, lang, lang))
    for folder in folders.values():
        d = os.path.join(assets, folder)
        for fn in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            if fn.endswith(".ogg") and "%s/%s" % (folder, fn[:-4]) not in listed:
                problems.append("%s: %s/%s is in no voice set" % (lang, folder, fn))
    return problems, clips


def same_recordings(results):
    """Problems for names that share one recording: [(sound, text, digest)] in."""
    by_digest = {}
    for snd, text, digest in results:
        if digest:
            by_digest.setdefault(digest, []).append((snd, text))
    problems = []
    for group in by_digest.values():
        for i, (a, ta) in enumerate(group):
            for b, tb in group[i + 1:]:
                same_words = ta == tb and a.rpartition("/")[0] != b.rpartition("/")[0]
                if not same_words:
                    problems.append("%s and %s are the same recording" % (a, b))
    return problems


def check_all(root, jobs, langs=LANGS):
    problems, clips = [], []
    tools = os.path.join(root, "tools", "voices")
    try:
        en_phrases = [n for n, _ in read_list(os.path.join(tools, "phrases_en.tsv"))]
        en_elements = [n for n, _ in read_list(os.path.join(tools, "elements_en.tsv"))]
    except (OSError, ValueError) as e:
        return ["cannot read the English lists: %s" % e], 0
    for lang in langs:
        p, c = check_set(lang, root, en_phrases, en_elements)
        problems += p
        clips += c
    results = []
    with ProcessPoolExecutor(max(1, jobs)) as ex:
        for (f, snd, text), (ps, digest) in zip(clips, ex.map(
                clip_problems, [(f, snd, text) for f, snd, text in clips], chunksize=8)):
            problems += ps
            results.append((snd, text, digest))
    problems += same_recordings(results)
    return problems, len(clips)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", default=ROOT, help="source tree (assets/ and tools/voices/)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args(argv)
    problems, n = check_all(args.root, args.jobs)
    if problems:
        for p in problems:
            print("FAIL " + p)
        print("%d problems in %d voice clips" % (len(problems), n))
        return 1
    print("voices ok: %d clips in %d languages" % (n, len(LANGS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
