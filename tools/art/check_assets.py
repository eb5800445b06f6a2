#!/usr/bin/env python3
"""Checks the authored SVGs, their sidecars and (optionally) the baked PNGs.

    python3 tools/art/check_assets.py --assets assets [--baked BUILD/baked] [--default-zoom 2]

SVGs: well-formed, width/height in px (they define the world size), every url(#id)/href="#id"
defined in the file, nothing loaded from outside the file. Sidecars (<name>.sprite.json): only
pivot/border, sane numbers, next to an SVG. bake.json: positive zooms, every key matches an SVG.
Baked PNGs: present, sized width*zoom x height*zoom, not entirely transparent.
Exits 1 and lists every problem when something is wrong.
"""

import argparse
import json
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

SVG_NS = "{http://www.w3.org/2000/svg}"
XLINK_HREF = "{http://www.w3.org/1999/xlink}href"
LENGTH = re.compile(r"^\s*([0-9]*\.?[0-9]+)\s*(px)?\s*$")
URL_REF = re.compile(r"url\(\s*['\"]?#([^)'\"\s]+)['\"]?\s*\)")


MAX_TEXTURE_BYTES = 12_000_000


def svg_files(root):
    for d, _, files in os.walk(root):
        for f in sorted(files):
            if f.endswith(".svg"):
                yield os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")


def check_svg(path):
    """Problems of one SVG, and its (width, height) in reference px when readable."""
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        return [f"not well-formed XML: {e}"], None
    if root.tag != SVG_NS + "svg":
        return [f"root element is {root.tag}, not svg"], None
    problems, size = [], []
    for attr in ("width", "height"):
        m = LENGTH.match(root.get(attr, ""))
        if not m or float(m.group(1)) <= 0:
            problems.append(f'{attr}="{root.get(attr)}" must be a positive length in px')
        else:
            size.append(float(m.group(1)))
    ids, refs = set(), set()
    for el in root.iter():
        if el.get("id"):
            ids.add(el.get("id"))
        for name, value in el.attrib.items():
            refs.update(URL_REF.findall(value))
            if name in ("href", XLINK_HREF):
                if value.startswith("#"):
                    refs.add(value[1:])
                elif not value.startswith("data:"):
                    problems.append(f'loads "{value}" from outside the file')
        if el.tag == SVG_NS + "style" and el.text:
            refs.update(URL_REF.findall(el.text))
            if "@import" in el.text:
                problems.append("style imports an outside file")
    for ref in sorted(refs - ids):
        problems.append(f"refers to #{ref}, which is not defined")
    return problems, tuple(size) if len(size) == 2 else None


def check_sidecar(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        return [f"unreadable JSON: {e}"]
    if not isinstance(data, dict):
        return ["must be a JSON object"]
    problems = [f'unknown key "{k}"' for k in data if k not in ("pivot", "border")]

    def numbers(value, n):
        return (isinstance(value, list) and len(value) == n
                and all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in value))

    if "pivot" in data and not (numbers(data["pivot"], 2) and all(0 <= v <= 1 for v in data["pivot"])):
        problems.append("pivot must be [x, y] with both in 0..1")
    if "border" in data and not (numbers(data["border"], 4) and all(v >= 0 for v in data["border"])):
        problems.append("border must be [left, bottom, right, top], none negative")
    return problems


def read_bake_json(path):
    if not os.path.exists(path):
        return {}, []
    try:
        with open(path) as f:
            data = json.load(f)
    except ValueError as e:
        return {}, [f"unreadable JSON: {e}"]
    if not isinstance(data, dict):
        return {}, ["must be a JSON object of path -> zoom"]
    zooms, problems = {}, []
    for key, value in data.items():
        if key.startswith("_"):
            continue
        if isinstance(value, bool) or not isinstance(value, (int, float)) or value <= 0:
            problems.append(f'"{key}" needs a positive number')
        else:
            zooms[key] = float(value)
    return zooms, problems


def key_matches(key, rel):
    return key == rel or key == rel[:-4] or (key.endswith("/") and rel.startswith(key))


def zoom_for(rel, zooms, default):
    best = None
    for key, zoom in zooms.items():
        if key_matches(key, rel) and (best is None or len(key) > len(best[0])):
            best = (key, zoom)
    return best[1] if best else default


def png_info(path):
    """(width, height, blank) of an 8-bit non-interlaced PNG, as rsvg-convert writes them."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        chunk = data[pos + 8 : pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat.append(chunk)
        pos += 12 + length
    if width is None:
        raise ValueError("no IHDR")
    if depth != 8 or colour != 6 or interlace:
        return width, height, False  # not what rsvg-convert writes; size check only
    raw = zlib.decompress(b"".join(idat))
    stride = width * 4 + 1
    # Every PNG filter maps an all-zero image to all-zero bytes, so a fully transparent
    # (premultiplied 0,0,0,0) picture is one whose filtered rows hold only zeros.
    blank = not any(raw[r * stride + 1 : (r + 1) * stride].strip(b"\0") for r in range(height))
    return width, height, blank


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True)
    ap.add_argument("--baked")
    ap.add_argument("--default-zoom", type=float, default=2.0)
    args = ap.parse_args()

    problems = []

    def report(rel, msgs):
        problems.extend(f"{rel}: {m}" for m in msgs)

    svgs = list(svg_files(args.assets))
    if not svgs:
        report(args.assets, ["no SVG found"])
    zooms, msgs = read_bake_json(os.path.join(args.assets, "bake.json"))
    report("bake.json", msgs)
    for key in zooms:
        if not any(key_matches(key, rel) for rel in svgs):
            report("bake.json", [f'"{key}" matches no SVG'])

    sizes = {}
    for rel in svgs:
        msgs, size = check_svg(os.path.join(args.assets, rel))
        report(rel, msgs)
        sizes[rel] = size

    for d, _, files in os.walk(args.assets):
        for f in files:
            if f.endswith(".sprite.json"):
                path = os.path.join(d, f)
                rel = os.path.relpath(path, args.assets)
                msgs = check_sidecar(path)
                if not os.path.exists(path[: -len(".sprite.json")] + ".svg"):
                    msgs.append("has no SVG next to it")
                report(rel, msgs)

    if args.baked:
        for rel in svgs:
            png = os.path.join(args.baked, rel[:-4] + ".png")
            if not os.path.exists(png):
                report(rel, [f"not baked ({png} missing)"])
                continue
            try:
                w, h, blank = png_info(png)
            except (OSError, ValueError, zlib.error, struct.error) as e:
                report(rel, [f"baked PNG unreadable: {e}"])
                continue
            if blank:
                report(rel, ["bakes to a fully transparent picture"])
            # Every picture stays in memory while the game runs: a big smooth picture (a sky, a
            # gradient) bakes at a low zoom in bake.json and is drawn scaled up.
            if w * h * 4 > MAX_TEXTURE_BYTES:
                report(rel, [f"bakes to {w}x{h} ({w * h * 4 / 1e6:.0f} MB in memory); give it a "
                             f"lower zoom in bake.json"])
            if sizes[rel]:
                zoom = zoom_for(rel, zooms, args.default_zoom)
                want = (sizes[rel][0] * zoom, sizes[rel][1] * zoom)
                if abs(w - want[0]) > 1 or abs(h - want[1]) > 1:
                    report(rel, [f"baked {w}x{h}, expected about {want[0]:g}x{want[1]:g} (zoom {zoom:g})"])

    for p in problems:
        print(p)
    checked = len(svgs)
    print(f"check_assets: {checked} SVGs, {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
