#!/usr/bin/env python3
"""Write the main sound library (assets/Data/MainSoundsLib.json) and assets/sounds/names.txt
from the clips that are in assets/sounds.

Effects and voices go in as simple clips (registered under their file name,
volume 1). Background music goes in as records with a volume, so a designer
can retune a track without re-rendering it; the files are already levelled
about 6 dB under the voices, so the volume starts at 1.
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import catalogue  # noqa: E402
import soundlib  # noqa: E402

MUSIC_VOLUME = 1.0


def collect(assets):
    """[(sound name, resource path)] for every clip, sorted by folder then name."""
    clips = []
    for folder in sorted(catalogue.FOLDERS):
        d = os.path.join(assets, folder)
        if not os.path.isdir(d):
            continue
        for f in sorted(os.listdir(d)):
            if f.endswith(".ogg"):
                name = f[:-4]
                soundlib.check_name(name)
                clips.append((name, folder + "/" + name))
    return clips


def build(clips):
    simple, records = [], []
    for name, path in clips:
        if name.startswith("music_"):
            records.append({"soundName": name, "sound": path, "volume": MUSIC_VOLUME})
        else:
            simple.append(path)
    return {"dataSoundsLib": {"arrayClipsFromRes": [], "arraySimpleClips": simple,
                              "arrayDataSounds": records}}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    args = ap.parse_args(argv)
    clips = collect(args.assets)
    names = [n for n, _ in clips]
    dup = sorted({n for n in names if names.count(n) > 1})
    if dup:
        sys.exit("the same sound name is in two folders: " + ", ".join(dup))
    lib = build(clips)
    data_dir = os.path.join(args.assets, "Data")
    os.makedirs(data_dir, exist_ok=True)
    with open(os.path.join(data_dir, "MainSoundsLib.json"), "w", encoding="utf-8") as f:
        json.dump(lib, f, indent=1)
        f.write("\n")
    with open(os.path.join(args.assets, "sounds", "names.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(sorted(names)) + "\n")
    print("library: %d sounds (%d clips, %d records)" % (
        len(names), len(lib["dataSoundsLib"]["arraySimpleClips"]),
        len(lib["dataSoundsLib"]["arrayDataSounds"])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
