#!/usr/bin/env python3
"""Check the game's sounds: library, files and the audio itself.

- every sound the game plays by name, and every authored one, is in the main library;
- the library's records are well formed, names.txt matches it, every clip file exists and
  every file in the sound folders is in the library;
- each clip has the format of its folder, does not clip (peak under 0 dBFS after decoding),
  is not silent, has a sane length and sits at its loudness level;
- loops run from their end into their start without a jump; other clips start and end faded;
- the voice sets of every language pass check_voices.py.

Exits 1 and lists the problems when anything fails. Needs sox (with OGG support).

  tools/sounds/check.py [--assets DIR] [--jobs N]
"""

import argparse
import json
import math
import os
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402
import soundlib  # noqa: E402

# (min s, max s, min LUFS, max LUFS) per kind of clip
LIMITS = {
    "voice": (0.2, 4.0, -17.5, -14.5),
    "fx": (0.05, 10.0, -32.0, -16.0),
    "jingle": (1.0, 6.0, -24.0, -16.0),
    "music": (8.0, 16.5, -21.5, -18.5),
}
PEAK_MAX_DB = -0.1
EDGE_MAX = 0.02  # a faded clip starts and ends this close to silence


def kind_of(folder, name):
    if folder.endswith("voice_en") or name.startswith("fx_tx_"):
        return "voice"
    if folder.endswith("music"):
        return "music" if name.startswith("music_") else "jingle"
    return "fx"


def rms(x):
    return math.sqrt(sum(v * v for v in x) / len(x)) if len(x) else 0.0


def seam_problem(ch, sr):
    """None when a loop's last sample runs into its first like any other pair of samples."""
    for c in ch:
        deltas = sorted(abs(c[i + 1] - c[i]) for i in range(len(c) - 1))
        typical = deltas[int(len(deltas) * 0.999)]
        jump = abs(c[0] - c[-1])
        if jump > max(typical, 0.01):
            return "loop seam jumps by %.3f (99.9%% of steps are under %.3f)" % (jump, typical)
        # A loop that dies away into its seam (faded, or a tail cut off) dips on every pass:
        # compare the 20 ms across the seam with the 20 ms just inside either end.
        m = max(1, int(0.01 * sr))
        seam = rms(list(c[-m:]) + list(c[:m]))
        inner = min(rms(c[m:3 * m]), rms(c[-3 * m:-m]))
        if seam < 0.002 or (inner > 0 and 20 * math.log10(max(seam, 1e-9) / inner) < -8.0):
            return "loop falls silent at its seam (faded?)"
    return None


def check_audio(args):
    """Problems with one clip file (decoded as the game will hear it)."""
    path, folder, name = args
    problems = []
    fmt = catalogue.FOLDERS[folder]
    try:
        info = {k: subprocess.run(["soxi", "-" + k, path], check=True, capture_output=True,
                                  text=True).stdout.strip() for k in ("c", "r", "e", "t")}
    except (subprocess.CalledProcessError, FileNotFoundError) as e:
        return ["%s: cannot read (%s)" % (name, e)]
    if info["t"] != "vorbis":
        problems.append("%s: not OGG Vorbis (%s)" % (name, info["t"]))
    if int(info["c"]) != fmt["channels"] or int(float(info["r"])) != fmt["rate"]:
        problems.append("%s: %s ch %s Hz, want %d ch %d Hz" % (name, info["c"], info["r"],
                                                               fmt["channels"], fmt["rate"]))
    ch = soundlib.decode_to_float(path)
    sr = int(float(info["r"]))
    dur = len(ch[0]) / sr
    kind = kind_of(folder, name)
    lo, hi, llo, lhi = LIMITS[kind]
    if not lo <= dur <= hi:
        problems.append("%s: %.2f s long, want %.2f..%.2f s for %s" % (name, dur, lo, hi, kind))
    pk = soundlib.peak_db(ch)
    if pk >= PEAK_MAX_DB:
        problems.append("%s: peak %.2f dBFS clips" % (name, pk))
    lu = soundlib.loudness(ch, sr)
    if not llo <= lu <= lhi:
        problems.append("%s: loudness %.1f LUFS, want %.1f..%.1f for %s" % (name, lu, llo, lhi, kind))
    if name in catalogue.LOOPS:
        p = seam_problem(ch, sr)
        if p:
            problems.append("%s: %s" % (name, p))
    else:
        edge = max(max(abs(c[0]), abs(c[-1])) for c in ch)
        if edge > EDGE_MAX:
            problems.append("%s: starts or ends at %.3f, not faded" % (name, edge))
    return problems


def check_library(assets):
    """Problems with the library and the file set; also returns the clips to analyse."""
    problems = []
    lib_path = os.path.join(assets, "Data", "MainSoundsLib.json")
    try:
        with open(lib_path, encoding="utf-8") as f:
            lib = json.load(f)["dataSoundsLib"]
    except (OSError, ValueError, KeyError, TypeError) as e:
        return ["cannot read %s: %s" % (lib_path, e)], []
    for key in ("arrayClipsFromRes", "arraySimpleClips", "arrayDataSounds"):
        if not isinstance(lib.get(key), list):
            problems.append("library: %s is not a list" % key)
            lib[key] = []
    names, paths = [], []
    for p in lib["arraySimpleClips"] + lib["arrayClipsFromRes"]:
        if not isinstance(p, str):
            problems.append("library: clip entry %r is not a path" % (p,))
            continue
        paths.append(p)
        names.append(p.rsplit("/", 1)[-1])
    for rec in lib["arrayDataSounds"]:
        if not isinstance(rec, dict) or not isinstance(rec.get("sound"), str):
            problems.append("library: bad record %r" % (rec,))
            continue
        base = rec["sound"].rsplit("/", 1)[-1]
        if rec.get("soundName") != base:
            problems.append("library: record %r: soundName must be the clip name %r"
                            % (rec.get("soundName"), base))
        vol = rec.get("volume", 1)
        if not isinstance(vol, (int, float)) or not 0 < vol <= 1:
            problems.append("library: %s volume %r not in (0, 1]" % (base, vol))
        paths.append(rec["sound"])
        names.append(base)
    seen = set()
    for n in names:
        if n in seen:
            problems.append("library: %s registered twice" % n)
        seen.add(n)
    for n in catalogue.required():
        if n not in seen:
            problems.append("library: %s is missing" % n)

    clips = []
    listed = set()
    for p in paths:
        folder, _, name = p.rpartition("/")
        if folder not in catalogue.FOLDERS or ".." in p.split("/"):
            problems.append("library: %s is outside the sound folders" % p)
            continue
        f = os.path.join(assets, p + ".ogg")
        listed.add(os.path.normpath(f))
        if not os.path.isfile(f):
            problems.append("library: %s has no file %s" % (name, os.path.relpath(f, assets)))
            continue
        clips.append((f, folder, name))
    for folder in catalogue.FOLDERS:
        d = os.path.join(assets, folder)
        for fn in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            f = os.path.normpath(os.path.join(d, fn))
            if fn.endswith(".ogg") and f not in listed:
                problems.append("files: %s/%s is not in the library" % (folder, fn))

    names_txt = os.path.join(assets, "sounds", "names.txt")
    try:
        with open(names_txt, encoding="utf-8") as f:
            listed_names = [ln.strip() for ln in f if ln.strip()]
        if listed_names != sorted(seen):
            problems.append("names.txt does not match the library (rerun make_library.py)")
    except OSError:
        problems.append("names.txt is missing")
    return problems, clips


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args(argv)
    problems, clips = check_library(args.assets)
    with ProcessPoolExecutor(max(1, args.jobs)) as ex:
        for ps in ex.map(check_audio, clips):
            problems.extend(ps)
    # The voice sets of every language are listed by their own data assets.
    import check_voices
    voice_problems, voices = check_voices.check_all(os.path.dirname(os.path.abspath(args.assets)),
                                                    args.jobs)
    problems.extend(voice_problems)
    total = sum(os.path.getsize(f) for f, _, _ in clips)
    if problems:
        for p in problems:
            print("FAIL " + p)
        print("%d problems in %d clips" % (len(problems), len(clips)))
        return 1
    print("sounds ok: %d clips, %.1f MB; %d voice set clips" % (len(clips), total / 1e6, voices))
    return 0


if __name__ == "__main__":
    sys.exit(main())
