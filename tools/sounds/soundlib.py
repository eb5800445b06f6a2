"""Shared audio helpers for the sound tools: WAV I/O, loudness, fades, OGG encoding.

Python standard library only; encoding shells out to oggenc (vorbis-tools) and
resampling/decoding to sox. Everything here works on lists of channels, each a
list (or array) of floats in -1..1.
"""

import array
import math
import os
from concurrent.futures import ProcessPoolExecutor
import re
import subprocess
import tempfile
import wave
import zlib

# Clip names become file names: keep them to a plain, portable alphabet.
NAME_RE = re.compile(r"^[A-Za-z0-9_]+$")

VOICE_LUFS = -16.0
EFFECT_LUFS = -18.0
MUSIC_LUFS = -20.0
PEAK_CEILING_DB = -1.0
FADE_S = 0.020


def check_name(name):
    if not NAME_RE.match(name or ""):
        raise ValueError("bad clip name %r (letters, digits and _ only)" % (name,))
    return name


def seed_of(name):
    """A stable seed per sound, so regenerating gives the same file."""
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


# ---------------------------------------------------------------- WAV I/O

def write_wav(path, channels, sr):
    n = len(channels[0])
    nch = len(channels)
    out = array.array("h", bytes(2 * n * nch))
    for c, ch in enumerate(channels):
        for i in range(n):
            v = ch[i]
            v = -1.0 if v < -1.0 else (1.0 if v > 1.0 else v)
            out[i * nch + c] = int(round(v * 32767.0))
    if out.itemsize != 2:
        raise RuntimeError("unexpected short size")
    if array.array("h", [1]).tobytes()[0] != 1:
        out.byteswap()  # WAV is little-endian
    with wave.open(path, "wb") as w:
        w.setnchannels(nch)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(out.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        nch, width, sr, n = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        data = w.readframes(n)
    if width != 2:
        raise ValueError("%s: only 16-bit WAV is read" % path)
    a = array.array("h")
    a.frombytes(data)
    if array.array("h", [1]).tobytes()[0] != 1:
        a.byteswap()
    chans = []
    for c in range(nch):
        chans.append([a[i] / 32768.0 for i in range(c, len(a), nch)])
    return chans, sr


def decode_to_float(path, sr=None):
    """Decode any file sox reads (OGG included) into channels of floats."""
    info = subprocess.run(["soxi", "-c", path], check=True, capture_output=True, text=True)
    nch = int(info.stdout.strip())
    cmd = ["sox", "-D", path, "-t", "raw", "-e", "floating-point", "-b", "32", "-L", "-"]
    if sr:
        cmd += ["rate", "-v", str(sr)]
    raw = subprocess.run(cmd, check=True, capture_output=True).stdout
    a = array.array("f")
    a.frombytes(raw[: len(raw) - len(raw) % 4])
    if array.array("h", [1]).tobytes()[0] != 1:
        a.byteswap()
    return [a[c::nch] for c in range(nch)]


def resample_loop(channels, sr_in, sr_out):
    """Resample a loop as if it repeated forever (three passes through sox, the middle one
    kept), so the filter's edges never taper its seam. sr_out must be a whole multiple."""
    if sr_out % sr_in:
        raise ValueError("resample_loop: %d is not a multiple of %d" % (sr_out, sr_in))
    k = sr_out // sr_in
    out = []
    for ch in channels:
        a = array.array("f", list(ch) * 3)
        if array.array("h", [1]).tobytes()[0] != 1:
            a.byteswap()
        raw = subprocess.run(["sox", "-t", "raw", "-e", "floating-point", "-b", "32", "-L",
                              "-c", "1", "-r", str(sr_in), "-", "-t", "raw", "-e",
                              "floating-point", "-b", "32", "-L", "-", "rate", "-v", str(sr_out)],
                             input=a.tobytes(), check=True, capture_output=True).stdout
        b = array.array("f")
        b.frombytes(raw[: len(raw) - len(raw) % 4])
        if array.array("h", [1]).tobytes()[0] != 1:
            b.byteswap()
        n = len(ch) * k
        if len(b) < 3 * n - k:
            raise RuntimeError("resample_loop: sox gave %d samples, want %d" % (len(b), 3 * n))
        out.append([float(v) for v in b[n:2 * n]])
    return out


# ---------------------------------------------------------------- loudness

def _biquad(x, b0, b1, b2, a1, a2):
    y = [0.0] * len(x)
    x1 = x2 = y1 = y2 = 0.0
    for i, v in enumerate(x):
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        y[i] = o
    return y


def _k_weight(x, sr):
    # Pre-filter (high shelf) and RLB high-pass of ITU-R BS.1770, derived for any rate.
    f0, g, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = math.tan(math.pi * f0 / sr)
    vh = 10.0 ** (g / 20.0)
    vb = vh ** 0.4996667741545416
    a0 = 1.0 + k / q + k * k
    y = _biquad(x, (vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                (1.0 - k / q + k * k) / a0)
    f0, q = 38.13547087602444, 0.5003270373238773
    k = math.tan(math.pi * f0 / sr)
    a0 = 1.0 + k / q + k * k
    return _biquad(y, 1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0)


def loudness(channels, sr):
    """Integrated loudness in LUFS (gated, 400 ms blocks, 75 % overlap).

    Clips shorter than one block are measured as a single block, so a 150 ms
    pop still gets a comparable number.
    """
    weighted = [_k_weight(list(ch), sr) for ch in channels]
    n = len(weighted[0])
    block = int(0.4 * sr)
    hop = block // 4
    starts = list(range(0, n - block + 1, hop)) if n >= block else [0]
    size = min(block, n)
    if size == 0:
        return -120.0
    # running sums of squares per channel
    energies = []
    for s in starts:
        e = 0.0
        for ch in weighted:
            seg = ch[s:s + size]
            e += sum(v * v for v in seg) / size
        energies.append(e)

    def lufs(e):
        return -0.691 + 10.0 * math.log10(e) if e > 0 else -120.0

    gated = [e for e in energies if lufs(e) > -70.0]
    if not gated:
        return -120.0
    rel = lufs(sum(gated) / len(gated)) - 10.0
    gated = [e for e in gated if lufs(e) > rel]
    return lufs(sum(gated) / len(gated))


def loudness_padded(channels, sr):
    """Integrated loudness of the clip followed by silence, as ffmpeg's ebur128 filter reads it
    after `apad` (the command in MEASURING.md): a clip shorter than a block is heard as a block
    of its own sound and silence, so a 0.1 s tick reads about 6 LU under its own level. This is
    how the effects are compared with the voices."""
    pad = int(0.4 * sr)
    return loudness([list(ch) + [0.0] * pad for ch in channels], sr)


def peak_db(channels):
    p = max(max(abs(v) for v in ch) for ch in channels)
    return 20.0 * math.log10(p) if p > 0 else -120.0


def gain(channels, db):
    f = 10.0 ** (db / 20.0)
    return [[v * f for v in ch] for ch in channels]


def normalise(channels, sr, target_lufs, ceiling_db=PEAK_CEILING_DB, measure=None):
    """Bring a clip to the target loudness (by `measure`, loudness() unless given), but never
    let its peak pass the ceiling."""
    lu = (measure or loudness)(channels, sr)
    pk = peak_db(channels)
    if pk <= -119.0:
        return channels
    g = min(target_lufs - lu, ceiling_db - pk)
    return gain(channels, g)


def fade(channels, sr, seconds=FADE_S):
    """Raised-cosine fade in and out so a clip never starts or stops on a step."""
    n = len(channels[0])
    m = min(int(seconds * sr), n // 2)
    out = [list(ch) for ch in channels]
    for i in range(m):
        w = 0.5 - 0.5 * math.cos(math.pi * i / m)
        for ch in out:
            ch[i] *= w
            ch[n - 1 - i] *= w
    for ch in out:
        ch[0] = 0.0
        ch[-1] = 0.0
    return out


# ---------------------------------------------------------------- encoding

def encode_ogg(channels, sr, out_path, quality=3, name=None):
    """Write channels to an OGG Vorbis file through oggenc.

    A fixed stream serial (from the name) keeps repeated runs byte-identical.
    """
    name = name or os.path.splitext(os.path.basename(out_path))[0]
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, channels, sr)
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(seed_of(name)),
                        "-o", out_path, wav], check=True)


def finish_clip(channels, sr, out_path, target_lufs, loop=False, quality=3, name=None):
    """The common tail of every generator: level, fades (not for loops), encode."""
    ch = normalise(channels, sr, target_lufs)
    if not loop:
        ch = fade(ch, sr)
    encode_ogg(ch, sr, out_path, quality=quality, name=name)
    return ch


def make_many(parser, args, names, make_one, unknown_message, label):
    """Make `names` (or just `args.only`, checked against them) in parallel into `args.out` with
    make_one((name, out_dir)); prints one line and returns the exit status."""
    names = sorted(names)
    if args.only:
        unknown = set(args.only) - set(names)
        if unknown:
            parser.error(unknown_message + ", ".join(sorted(unknown)))
        names = sorted(args.only)
    os.makedirs(args.out, exist_ok=True)
    with ProcessPoolExecutor(max(1, args.jobs)) as ex:
        done = list(ex.map(make_one, [(nm, args.out) for nm in names]))
    print("%s: %d %s in %s" % (label[0], len(done), label[1], os.path.relpath(args.out, os.getcwd())))
    return 0
