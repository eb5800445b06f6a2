#!/usr/bin/env python3
"""A small tracker that writes the game's music into assets/sounds/music.

Background tracks ("music_*") are seamless stereo loops in major keys: a
melody, a counter part, a bass and light percussion, all soft waveforms with
envelopes. A world's track plays for a whole ride, so it runs at least 45 s
before it repeats: its theme (A), the theme varied, a contrasting section (B:
another progression, the tune on another instrument, lighter drums) and the
theme again. The splash track stays one short section. Notes that ring past the end of the loop are
mixed back in at its start, and the room reverb is run over two passes, so
the end flows into the start with no seam. The short jingles for the music
and party balloons ("fx_music*", "fx_party2") are rendered the same way but
end with a tail and fades.

Melodies are written by a seeded generator with a few rules (chord tones on
the beat, steps in between, the phrase repeats and ends on the tonic), so a
rerun gives the same files.

  tools/music/make_music.py [--out DIR] [--only NAME ...] [--jobs N]
"""

import argparse
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "sounds"))
import dsp  # noqa: E402
import soundlib  # noqa: E402

SR = 44100
MAJOR = [0, 2, 4, 5, 7, 9, 11]
JINGLE_LUFS = -19.0

# ---------------------------------------------------------------- instruments
# Each takes (freq, dur, rng) and returns a mono note. Notes are cached by
# (instrument, pitch, length) since loops repeat them a lot.


def _env(x, e):
    return dsp.apply_env(x, e)


def i_marimba(f, d, r):
    return dsp.marimba(f, d + 0.6, SR, 6.0)


def i_xylo(f, d, r):
    return dsp.partials(f, d + 0.4, SR, [1.0, 0.4, 0.1], [9, 25, 45], [1.0, 3.0, 6.1])


def i_kalimba(f, d, r):
    x = dsp.partials(f, d + 0.8, SR, [1.0, 0.3, 0.12], [4.0, 14.0, 30.0], [1.0, 5.9, 8.2])
    click = dsp.apply_env(dsp.noise(0.004, SR, r), dsp.exp_decay(0.004, SR, 900, 0.0003))
    dsp.mix_into(x, dsp.biquad(click, "bp", 3000, SR), 0, 0.15)
    return x


def i_musicbox(f, d, r):
    return dsp.bell(f, d + 0.9, SR, 0.7, 3.5)


def i_glock(f, d, r):
    return dsp.bell(f, d + 0.7, SR, 0.5, 4.5)


def i_pluck(f, d, r, bright=0.5, decay=0.996):
    x = dsp.pluck(f, d + 0.5, SR, r, bright, decay)
    return dsp.biquad(x, "lp", min(6000, f * 8), SR)


def i_uke(f, d, r):
    return i_pluck(f, d, r, 0.55, 0.994)


def i_banjo(f, d, r):
    return i_pluck(f, d, r, 0.9, 0.990)


def i_harp(f, d, r):
    return i_pluck(f, d, r, 0.6, 0.998)


def i_flute(f, d, r):
    dur = d + 0.12
    fr = dsp.vibrato(dsp.const(f), 5.0, 0.12, 0.15)
    x = dsp.osc(fr, dur, SR, "sine")
    h = dsp.osc(lambda t: fr(t) * 2, dur, SR, "sine")
    br = dsp.biquad(dsp.noise(dur, SR, r), "bp", f * 2, SR, q=2.0)
    y = [a + 0.15 * b + 0.06 * c for a, b, c in zip(x, h, br)]
    return _env(y, dsp.adsr(dur, SR, 0.04, 0.1, 0.8, 0.12))


def i_whistle(f, d, r):
    dur = d + 0.08
    x = dsp.osc(dsp.vibrato(dsp.const(f), 6.0, 0.18, 0.1), dur, SR, "sine")
    return _env(x, dsp.adsr(dur, SR, 0.02, 0.05, 0.85, 0.08))


def i_accordion(f, d, r):
    dur = d + 0.08
    a = dsp.osc(f, dur, SR, "square", pw=0.4)
    b = dsp.osc(f * 1.004, dur, SR, "square", pw=0.4)
    x = dsp.biquad([u + v for u, v in zip(a, b)], "lp", min(3000, f * 5), SR)
    return _env(x, dsp.adsr(dur, SR, 0.03, 0.05, 0.85, 0.08))


def i_steel(f, d, r):
    # steel pan: bright partials with a small downward settle at the strike
    dur = d + 0.7
    fr = dsp.env_points([(0, f * 1.01), (0.03, f)], dur, SR)
    x = dsp.osc(lambda t: fr[min(len(fr) - 1, int(t * SR))], dur, SR, "sine")
    y = dsp.partials(f, dur, SR, [0.0, 0.5, 0.25, 0.12], [0, 6, 9, 14], [1.0, 2.0, 3.0, 4.02])
    z = [a + b for a, b in zip(x, y)]
    return _env(z, dsp.exp_decay(dur, SR, 4.0, 0.003))


def i_softsynth(f, d, r):
    dur = d + 0.25
    fr = dsp.env_points([(0, f * 0.97), (0.06, f)], dur, SR)
    x = dsp.osc(lambda t: fr[min(len(fr) - 1, int(t * SR))], dur, SR, "tri")
    x = dsp.biquad(x, "lp", min(2500, f * 4), SR)
    return _env(x, dsp.adsr(dur, SR, 0.05, 0.15, 0.7, 0.25))


def i_blip(f, d, r):
    return dsp.apply_env(dsp.osc(dsp.sweep(f, f * 1.15, 0.1), d + 0.2, SR, "sine"),
                         dsp.exp_decay(d + 0.2, SR, 12, 0.004))


def i_piano(f, d, r):
    dur = d + 0.8
    amps = [1.0, 0.5, 0.3, 0.15, 0.08, 0.04]
    ratios = [k * (1 + 0.0004 * k * k) for k in range(1, 7)]
    decays = [2.5 + 1.2 * k for k in range(6)]
    x = dsp.partials(f, dur, SR, amps, decays, ratios)
    rel = dsp.env_points([(0, 1), (d, 1), (d + 0.25, 0.0)], dur, SR)
    return _env(x, [min(1.0, i / (0.004 * SR)) * v for i, v in enumerate(rel)])


def i_bass(f, d, r):
    dur = d + 0.1
    x = dsp.partials(f, dur, SR, [1.0, 0.35, 0.1], [2.0, 4.0, 8.0])
    return _env(x, dsp.adsr(dur, SR, 0.01, 0.1, 0.75, 0.1))


def i_tuba(f, d, r):
    dur = d + 0.06
    x = dsp.osc(f, dur, SR, "saw")
    x = dsp.biquad(x, "lp", dsp.sweep(f * 2, f * 5, 0.05), SR)
    return _env(x, dsp.adsr(dur, SR, 0.02, 0.08, 0.7, 0.06))


def i_pad(f, d, r):
    dur = d + 0.4
    parts = [dsp.osc(f * det, dur, SR, "saw", phase=r.random()) for det in (0.996, 1.0, 1.004)]
    x = [sum(v) / 3 for v in zip(*parts)]
    x = dsp.biquad(x, "lp", min(1800, f * 3), SR)
    return _env(x, dsp.adsr(dur, SR, 0.35, 0.3, 0.8, 0.4))


# percussion: (dur, rng) -> note

def d_kick(r):
    x = dsp.osc(dsp.sweep(140, 50, 0.08), 0.25, SR, "sine")
    return _env(x, dsp.exp_decay(0.25, SR, 16, 0.002))


def d_snare(r):
    nz = dsp.biquad(dsp.noise(0.18, SR, r), "bp", 1800, SR, q=0.7)
    nz = _env(nz, dsp.exp_decay(0.18, SR, 28, 0.001))
    tn = _env(dsp.osc(200, 0.1, SR, "sine"), dsp.exp_decay(0.1, SR, 30))
    return dsp.add(dsp.scale(nz, 0.6), dsp.scale(tn, 0.4))


def d_clap(r):
    out = dsp.zeros(dsp.n_of(0.16, SR))
    for k in range(3):
        c = dsp.biquad(dsp.noise(0.12, SR, r), "bp", 1300, SR, q=1.0)
        c = _env(c, dsp.exp_decay(0.12, SR, 45, 0.0005))
        dsp.mix_into(out, c, int(k * 0.011 * SR), 0.6)
    return out


def d_hat(r):
    x = dsp.biquad(dsp.biquad(dsp.noise(0.05, SR, r), "hp", 7000, SR), "lp", 11000, SR)
    return _env(x, dsp.exp_decay(0.05, SR, 90, 0.0005))


def d_shaker(r):
    x = dsp.biquad(dsp.biquad(dsp.noise(0.07, SR, r), "hp", 5000, SR), "lp", 9000, SR)
    return _env(x, dsp.env_points([(0, 0), (0.02, 1), (0.07, 0)], 0.07, SR))


def d_bongo(r, f=380):
    x = dsp.osc(dsp.sweep(f * 1.3, f, 0.02), 0.15, SR, "sine")
    return _env(x, dsp.exp_decay(0.15, SR, 28, 0.001))


def d_bongo_lo(r):
    return d_bongo(r, 260)


def d_block(r):
    return dsp.partials(900, 0.1, SR, [1.0, 0.4], [50, 90], [1.0, 2.7])


def d_jingle(r):
    x = dsp.biquad(dsp.noise(0.15, SR, r), "hp", 6000, SR)
    x = _env(x, dsp.exp_decay(0.15, SR, 25, 0.002))
    b = dsp.partials(5200, 0.15, SR, [0.3, 0.2], [25, 30], [1.0, 1.37])
    return dsp.add(x, b)


def d_bubble(r):
    f = r.uniform(400, 900)
    return _env(dsp.osc(dsp.sweep(f, f * 2, 0.08), 0.08, SR, "sine"), dsp.exp_decay(0.08, SR, 30))


INSTR = {k[2:]: v for k, v in globals().items() if k.startswith("i_")}
DRUMS = {k[2:]: v for k, v in globals().items() if k.startswith("d_")}

# ---------------------------------------------------------------- composition


def chord_of(symbol):
    """Roman numeral (I, ii, iii, IV, V, vi) -> scale degree 0..5."""
    return {"I": 0, "ii": 1, "iii": 2, "IV": 3, "V": 4, "vi": 5}[symbol]


def deg_to_midi(tonic, idx):
    return tonic + 12 * (idx // 7) + MAJOR[idx % 7]


def chord_tones(deg, lo, hi):
    return [i for i in range(lo, hi + 1) if (i - deg) % 7 in (0, 2, 4)]


def write_melody(r, song):
    """Melody as [(beat, scale_idx, beats)]: rhythm from the song's bar patterns, pitches from
    rules. Bars in the second half repeat the first half's contour, and the loop ends on the tonic
    so that it can start again."""
    bars, bpb = song["bars"], song["beats"]
    prog = song["prog"]
    lo, hi = song.get("range", (7, 14))
    rhythms = song["rhythm"]  # list of per-bar patterns: [(beat_in_bar, beats)]
    mel = []
    prev = r.choice(chord_tones(chord_of(prog[0]), lo + 2, hi - 2))
    half = bars // 2
    motif = {}
    for b in range(bars):
        pat = rhythms[b % len(rhythms)]
        deg = chord_of(prog[b])
        last_bar = b == bars - 1
        for k, (on, ln) in enumerate(pat):
            strong = abs(on - round(on)) < 1e-6 and int(round(on)) % 2 == 0
            key = (b % half, k)
            if b >= half and key in motif and not last_bar and r.random() < 0.75:
                # echo the first half: same shape, moved onto this bar's chord
                want = motif[key] + (deg - chord_of(prog[b - half]))
                cands = [i for i in range(lo, hi + 1)]
                if strong:
                    cands = chord_tones(deg, lo, hi)
                p = min(cands, key=lambda i: abs(i - want))
            elif strong or k == 0:
                cands = chord_tones(deg, lo, hi)
                cands.sort(key=lambda i: abs(i - prev) + r.uniform(0, 2.2))
                p = cands[0] if abs(cands[0] - prev) > 0 or r.random() < 0.3 else cands[1]
            else:
                step = r.choice([1, 2]) if r.random() < 0.85 else 3
                # lean back towards the middle of the range, so the tune does not stick to an edge
                up = 0.5 - (prev - (lo + hi) / 2.0) / max(1.0, hi - lo) * 1.2
                step = step if r.random() < up else -step
                p = max(lo, min(hi, prev + step))
                if p % 7 in (3, 6) and r.random() < 0.6:
                    # 4th and 7th only as passing notes; nudge them onto a neighbour
                    p = max(lo, min(hi, p + (1 if step > 0 else -1)))
            if b < half:
                motif[key] = p
            mel.append((b * bpb + on, p, ln))
            prev = p
    # cadence: over a closing I the last note is the tonic; over a closing V it is the 5th or
    # the 2nd, which leads back into the start of the loop
    on, p, ln = mel[-1]
    last = chord_of(prog[-1])
    goal = {0: (0,), 4: (4, 1)}.get(last, (last % 7, (last + 2) % 7, (last + 4) % 7))
    ends = [i for i in range(lo, hi + 1) if i % 7 in goal]
    mel[-1] = (on, min(ends, key=lambda i: abs(i - p)), ln)
    return mel


def accompaniment(song):
    """Counter part, bass and chords as [(beat, midi, beats, instrument, gain, pan)]."""
    tonic = song["key"]
    bpb = song["beats"]
    ev = []
    style = song["style"]
    for b, sym in enumerate(song["prog"]):
        deg = chord_of(sym)
        t0 = b * bpb
        root = deg_to_midi(tonic - 12, deg)
        third = deg_to_midi(tonic - 12, deg + 2)
        fifth = deg_to_midi(tonic - 12, deg + 4)
        tones = [deg_to_midi(tonic, deg + k) for k in (0, 2, 4)]
        ci, cg, cp = song["counter"]
        bi, bg = song["bass"]
        if style in ("arp", "alberti"):
            order = [0, 1, 2, 1] if style == "arp" else [0, 2, 1, 2]
            for s in range(bpb * 2):
                m = tones[order[s % 4]] - (12 if style == "alberti" else 0)
                ev.append((t0 + s * 0.5, m, 0.5, ci, cg, cp))
        elif style == "strum":
            for beat in range(bpb):
                if beat % 2 == 1 or song.get("strum_all"):
                    for k, m in enumerate(tones):
                        ev.append((t0 + beat + 0.02 * k, m - 12, 0.45, ci, cg * 0.6, cp))
        elif style == "offbeat":
            for beat in range(bpb):
                for k, m in enumerate(tones):
                    ev.append((t0 + beat + 0.5, m - 12, 0.35, ci, cg * 0.55, cp))
        elif style == "pad":
            for k, m in enumerate(tones):
                ev.append((t0, m - 12, bpb, ci, cg * 0.5, cp + (k - 1) * 0.15))
        # bass: root on 1, fifth (or third) on the half bar
        if bi:
            ev.append((t0, root - 12 if root - 12 >= 33 else root, 1.0, bi, bg, 0.0))
            half = bpb // 2
            other = fifth if b % 2 == 0 else third
            ev.append((t0 + half, (other - 12) if other - 12 >= 33 else other, 1.0, bi, bg * 0.9, 0.0))
            if song.get("walk"):
                ev.append((t0 + half + 1, (root - 12 if root - 12 >= 33 else root) + 7, 0.9, bi,
                           bg * 0.7, 0.0))
        if song.get("pad"):
            pi, pg = song["pad"]
            for k, m in enumerate(tones):
                ev.append((t0, m - 12, bpb, pi, pg, (k - 1) * 0.3))
    return ev


def drum_events(song):
    """Drum grid strings in 16th steps, one per instrument, repeated every bar."""
    ev = []
    bpb = song["beats"]
    for name, (pattern, g, pan) in song.get("drums", {}).items():
        steps = len(pattern)
        for b in range(song["bars"]):
            for s, c in enumerate(pattern):
                if c in "xX":
                    ev.append((b * bpb + s * bpb / steps, name, g * (1.0 if c == "X" else 0.6), pan))
    return ev


# ---------------------------------------------------------------- rendering

def tail_off(x, seconds=0.03):
    """Every note ends on a short fade, so cutting a ringing tail never clicks."""
    m = min(len(x), int(seconds * SR))
    y = list(x)
    for i in range(m):
        y[len(y) - 1 - i] *= i / m
    return y


class Renderer:
    def __init__(self, name):
        self.r = random.Random(soundlib.seed_of(name))
        self.cache = {}

    def note(self, inst, midi, dur):
        key = (inst, midi, round(dur, 3))
        if key not in self.cache:
            self.cache[key] = tail_off(INSTR[inst](dsp.midi_hz(midi), dur, self.r))
        return self.cache[key]

    def drum(self, name):
        # a few variants per drum, so repeated hits are not identical
        key = ("drum", name, self.r.randrange(3))
        if key not in self.cache:
            self.cache[key] = tail_off(DRUMS[name](self.r), 0.01)
        return self.cache[key]


def pan_gains(p):
    a = (p + 1.0) * math.pi / 4.0
    return math.cos(a), math.sin(a)


def render(song, name, loop=True, tail=0.0):
    return render_sections([song], name, loop, tail)


def render_sections(sections, name, loop=True, tail=0.0):
    """Render sections one after another into one clip. A section may name the melody of an
    earlier one ("same_tune": its index) to bring the theme back note for note."""
    rd = Renderer(name)
    starts, t = [], 0.0
    for sec in sections:
        starts.append(t)
        t += sec["bars"] * sec["beats"] * 60.0 / sec["bpm"]
    n = int(round(t * SR)) + (dsp.n_of(tail, SR) if tail else 0)
    L, R = dsp.zeros(n), dsp.zeros(n)
    tunes = []
    for si, song in enumerate(sections):
        spb = 60.0 / song["bpm"]
        t0 = starts[si]

        def put(sig, beat, g, pan, swing=0.0):
            t = t0 + beat * spb
            if swing and abs((beat * 2) % 2 - 1) < 1e-6:
                t += swing * spb * 0.5
            at = int(round(t * SR))
            gl, gr = pan_gains(pan)
            dsp.mix_into(L, sig, at, g * gl, wrap=loop)
            dsp.mix_into(R, sig, at, g * gr, wrap=loop)

        mel = write_melody(rd.r, song)
        if song.get("same_tune") is not None:
            mel = tunes[song["same_tune"]]
        tunes.append(mel)
        li, lg, lp = song["lead"]
        tonic = song["key"]
        sw = song.get("swing", 0)
        for beat, idx, ln in mel:
            sig = rd.note(li, deg_to_midi(tonic, idx), ln * spb)
            put(sig, beat, lg * rd.r.uniform(0.85, 1.0), lp, sw)
            if song.get("double"):
                di, dg, dp = song["double"]
                put(rd.note(di, deg_to_midi(tonic, idx) + 12, ln * spb), beat, dg, dp, sw)
        for beat, midi, ln, inst, g, pan in accompaniment(song):
            put(rd.note(inst, midi, ln * spb), beat, g * rd.r.uniform(0.85, 1.0), pan, sw)
        for beat, dname, g, pan in drum_events(song):
            put(rd.drum(dname), beat, g * rd.r.uniform(0.8, 1.0), pan, sw)

    wet = sections[0].get("reverb", 0.2)
    out = []
    for k, ch in enumerate((L, R)):
        if loop:
            # two passes: the second carries the first pass's tail, so the loop has no seam
            rv = dsp.reverb(ch + ch, SR, 0.5 + 0.05 * k, wet, 0.0)
            out.append(rv[n:2 * n])
        else:
            out.append(dsp.reverb(ch, SR, 0.5 + 0.05 * k, wet, 0.0))
    return out


# ---------------------------------------------------------------- song form

MIN_TRACK_S = 45.0
# The contrasting section's progression, by bars per section; it ends on V to lead home.
BRIDGE = {4: ["IV", "V", "vi", "V"], 8: ["IV", "IV", "I", "vi", "ii", "V", "IV", "V"]}
HEAVY_DRUMS = ("kick", "snare", "clap")


def section_seconds(song):
    return song["bars"] * song["beats"] * 60.0 / song["bpm"]


def bridge_of(song):
    """The B section: another progression, the tune on the counter part's instrument (chordal
    accompaniments keep theirs and the lead climbs an octave's colour with a double), the bar
    rhythms in another order and only the light drums."""
    b = dict(song)
    b.pop("same_tune", None)
    b["prog"] = list(BRIDGE.get(song["bars"], BRIDGE[4]))[:song["bars"]]
    rh = song["rhythm"]
    b["rhythm"] = [rh[(i + 1) % (len(rh) - 1)] for i in range(len(rh) - 1)] + [rh[-1]]
    ci, cg, cp = song["counter"]
    li, lg, lp = song["lead"]
    if song["style"] in ("arp", "alberti") and cg > 0:
        b["lead"], b["counter"] = (ci, lg, lp), (li, cg, cp)
    else:
        # a doubled tune loses its double, a plain one gains a glockenspiel an octave up
        if song.get("double"):
            b.pop("double")
        else:
            b["double"] = ("glock", 0.12, 0.3)
    drums = song.get("drums", {})
    light = {k: v for k, v in drums.items() if k not in HEAVY_DRUMS}
    b["drums"] = light if light else {k: (p, g * 0.6, pan) for k, (p, g, pan) in drums.items()}
    return b


def form(song):
    """Sections for a track of at least MIN_TRACK_S: A, A varied, then B and A by turns, ending
    on the theme (A A B A, A A B B A, A A B A B A, ...)."""
    count = max(4, math.ceil(MIN_TRACK_S / section_seconds(song) - 1e-9))
    a = dict(song)
    varied = dict(song)
    varied["double"] = None if song.get("double") else ("glock", 0.1, 0.3)
    b = bridge_of(song)
    kinds = ["A", "A2"] + ["B"] * (count - 2)
    kinds[-1] = "A"
    for i in range(3, count - 1, 2):
        kinds[i] = "A2" if count - 1 - i > 1 else "B"
    out = []
    for k in kinds:
        sec = {"A": a, "A2": varied, "B": b}[k]
        sec = dict(sec)
        if k == "A" and out:
            sec["same_tune"] = 0  # the theme comes back as it first sounded
        out.append(sec)
    return out


# ---------------------------------------------------------------- the songs

R4 = [(0, 1), (1, 1), (2, 1), (3, 1)]
R_SKIP = [(0, 1.5), (1.5, 0.5), (2, 1), (3, 1)]
R_EIGHTS = [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)]
R_LONG = [(0, 2), (2, 1), (3, 1)]
R_HALF = [(0, 2), (2, 2)]
R_END = [(0, 1), (1, 1), (2, 2)]
R_WALTZ = [(0, 1), (1, 1), (2, 1)]
R_WALTZ_L = [(0, 2), (2, 1)]

SONGS = {
    "music_lobby": dict(
        bpm=120, key=60, bars=8, beats=4, prog=["I", "V", "vi", "IV", "I", "IV", "V", "I"],
        rhythm=[R_SKIP, R_EIGHTS, R4, R_LONG, R_SKIP, R_EIGHTS, R4, R_END],
        lead=("marimba", 0.55, -0.1), double=("glock", 0.12, 0.3), style="strum",
        counter=("uke", 0.5, 0.35), bass=("bass", 0.5),
        drums={"kick": ("x.......x.......", 0.5, 0), "clap": ("....x.......x...", 0.25, 0.1),
               "shaker": ("..x...x...x...x.", 0.18, -0.4)}),
    "music_splash": dict(
        bpm=100, key=67, bars=4, beats=4, prog=["I", "IV", "V", "I"],
        rhythm=[R_EIGHTS, R_LONG, R_SKIP, R_HALF], range=(7, 14),
        lead=("musicbox", 0.5, 0.0), style="arp", counter=("glock", 0.22, 0.4),
        bass=("bass", 0.4), pad=("pad", 0.06), reverb=0.3),
    "music_safari": dict(
        bpm=104, key=65, bars=4, beats=4, prog=["I", "IV", "I", "V"],
        rhythm=[R_SKIP, R_EIGHTS, R_SKIP, R_END],
        lead=("kalimba", 0.6, -0.15), style="arp", counter=("marimba", 0.3, 0.35),
        bass=("bass", 0.5),
        drums={"bongo": ("x..x..x.x..x..x.", 0.35, -0.3), "bongo_lo": ("......x.......x.", 0.3, 0.3),
               "shaker": ("x.x.x.x.x.x.x.x.", 0.12, 0.5)}),
    "music_jungle": dict(
        bpm=108, key=62, bars=4, beats=4, prog=["I", "vi", "IV", "V"],
        rhythm=[R_LONG, R_EIGHTS, R_SKIP, R_END],
        lead=("flute", 0.45, 0.1), style="arp", counter=("marimba", 0.35, -0.3),
        bass=("bass", 0.5), reverb=0.25,
        drums={"bongo": ("x.x...x.x.x...x.", 0.3, -0.2), "bongo_lo": ("...x.......x....", 0.3, 0.3),
               "shaker": ("..x...x...x...x.", 0.15, 0.5), "kick": ("x.......x.......", 0.35, 0)}),
    "music_dino": dict(
        bpm=96, key=58, bars=4, beats=4, prog=["I", "IV", "V", "I"],
        rhythm=[R_SKIP, R4, R_EIGHTS, R_END],
        lead=("xylo", 0.55, 0.15), style="offbeat", counter=("marimba", 0.4, -0.3),
        bass=("tuba", 0.4), walk=True,
        drums={"kick": ("x.......x.......", 0.45, 0), "block": ("....x.......x.x.", 0.3, 0.3)}),
    "music_yard": dict(
        bpm=110, key=67, bars=4, beats=4, prog=["I", "IV", "I", "V"],
        rhythm=[R_EIGHTS, R_LONG, R_SKIP, R_END], range=(7, 13),
        lead=("whistle", 0.35, 0.0), style="strum", strum_all=True, counter=("uke", 0.5, -0.3),
        bass=("bass", 0.45), swing=0.2,
        drums={"kick": ("x.......x.......", 0.4, 0), "snare": ("....x.......x...", 0.2, 0.1),
               "hat": ("x.x.x.x.x.x.x.x.", 0.1, 0.4)}),
    "music_farm": dict(
        bpm=116, key=60, bars=8, beats=2, prog=["I", "I", "IV", "IV", "V", "V", "V", "I"],
        rhythm=[[(0, 0.5), (0.5, 0.5), (1, 1)], [(0, 1), (1, 1)], [(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 0.5)],
                [(0, 1.5), (1.5, 0.5)], [(0, 0.5), (0.5, 0.5), (1, 1)], [(0, 1), (1, 1)],
                [(0, 0.5), (0.5, 0.5), (1, 1)], [(0, 2)]],
        lead=("banjo", 0.55, 0.2), style="offbeat", counter=("accordion", 0.3, -0.3),
        bass=("tuba", 0.4),
        drums={"kick": ("x.......", 0.4, 0), "block": ("....x...", 0.25, 0.3)}),
    "music_arctic": dict(
        bpm=100, key=69, bars=8, beats=3, prog=["I", "vi", "IV", "V", "I", "IV", "V", "I"],
        rhythm=[R_WALTZ, R_WALTZ_L, R_WALTZ, [(0, 3)]], range=(7, 14),
        lead=("musicbox", 0.5, -0.1), style="arp", counter=("glock", 0.2, 0.35),
        bass=("bass", 0.35), pad=("pad", 0.07), reverb=0.35,
        drums={"jingle": ("x.....x.....", 0.12, 0.4)}),
    "music_air": dict(
        bpm=96, key=63, bars=4, beats=4, prog=["I", "IV", "vi", "V"],
        rhythm=[R_LONG, R_SKIP, R_LONG, R_END],
        lead=("flute", 0.45, 0.0), style="arp", counter=("harp", 0.4, 0.3),
        bass=("bass", 0.35), pad=("pad", 0.07), reverb=0.35,
        drums={"shaker": ("....x.......x...", 0.1, -0.4)}),
    "music_sea": dict(
        bpm=104, key=65, bars=4, beats=4, prog=["I", "IV", "V", "I"],
        rhythm=[R_SKIP, R_EIGHTS, R_SKIP, R_END],
        lead=("steel", 0.5, 0.15), style="strum", strum_all=True, counter=("uke", 0.45, -0.35),
        bass=("bass", 0.5),
        drums={"kick": ("x.....x...x.....", 0.4, 0), "bongo": ("...x..x....x..x.", 0.25, 0.3),
               "shaker": ("x.xxx.xxx.xxx.xx", 0.1, -0.4)}),
    "music_underwater": dict(
        bpm=90, key=62, bars=4, beats=4, prog=["I", "IV", "I", "V"],
        rhythm=[R_LONG, R_HALF, R_SKIP, R_END],
        lead=("softsynth", 0.45, 0.0), style="arp", counter=("blip", 0.25, 0.3),
        bass=("bass", 0.45), pad=("pad", 0.06), reverb=0.4,
        drums={"kick": ("x.......x.......", 0.3, 0), "bubble": ("..x.....x.x.....", 0.2, -0.4)}),
    "music_classic": dict(
        bpm=100, key=60, bars=4, beats=4, prog=["I", "IV", "V", "I"],
        rhythm=[R_SKIP, R_EIGHTS, R_LONG, R_END], range=(7, 14),
        lead=("piano", 0.55, 0.1), style="alberti", counter=("piano", 0.25, -0.2),
        bass=("bass", 0.3), reverb=0.25),
}

# Heard only for a few seconds: one section.
SHORT_TRACKS = {"music_splash"}

JINGLES = {
    "fx_music1": dict(range=(0, 7), bpm=150, key=72, bars=2, beats=4, prog=["I", "I"],
                      rhythm=[R_EIGHTS, [(0, 2)]], lead=("xylo", 0.6, 0.0), style="none",
                      counter=("xylo", 0, 0), bass=(None, 0)),
    "fx_music2": dict(range=(0, 7), bpm=140, key=67, bars=2, beats=4, prog=["I", "V"],
                      rhythm=[R_SKIP, [(0, 1), (1, 1), (2, 2)]], lead=("uke", 0.6, 0.0),
                      style="strum", strum_all=True, counter=("uke", 0.4, 0.2), bass=(None, 0)),
    "fx_music3": dict(range=(0, 7), bpm=130, key=72, bars=2, beats=3, prog=["I", "I"],
                      rhythm=[R_WALTZ, [(0, 3)]], lead=("musicbox", 0.6, 0.0), style="none",
                      counter=("glock", 0, 0), bass=(None, 0), reverb=0.3),
    "fx_music4": dict(range=(0, 7), bpm=140, key=69, bars=2, beats=4, prog=["I", "I"],
                      rhythm=[R_EIGHTS, [(0, 1), (1, 1), (2, 2)]], lead=("whistle", 0.5, 0.0),
                      style="none", counter=("uke", 0, 0), bass=(None, 0)),
    "fx_party2": dict(range=(0, 7), bpm=150, key=65, bars=2, beats=4, prog=["I", "I"],
                      rhythm=[R_EIGHTS, [(0, 0.5), (0.5, 0.5), (1, 3)]],
                      lead=("steel", 0.5, 0.0), double=("glock", 0.2, 0.3), style="strum",
                      strum_all=True, counter=("uke", 0.4, -0.3), bass=("bass", 0.4),
                      drums={"kick": ("x...x...x...x...", 0.4, 0), "clap": ("....x.......x...", 0.3, 0),
                             "shaker": ("xxxxxxxxxxxxxxxx", 0.1, 0.3)}),
}


def make_one(args):
    name, out_dir = args
    if name in SONGS:
        song = SONGS[name]
        sections = [song] if name in SHORT_TRACKS else form(song)
        ch = render_sections(sections, name, loop=True)
        soundlib.finish_clip(ch, SR, os.path.join(out_dir, name + ".ogg"), soundlib.MUSIC_LUFS,
                             loop=True, name=name)
    else:
        ch = render(JINGLES[name], name, loop=False, tail=1.0)
        # let the last chord ring out, then fade to nothing
        m = len(ch[0])
        e = dsp.env_points([(0, 1), (m / SR - 0.8, 1), (m / SR, 0)], m / SR, SR)
        ch = [dsp.apply_env(c, e) for c in ch]
        soundlib.finish_clip(ch, SR, os.path.join(out_dir, name + ".ogg"), JINGLE_LUFS,
                             name=name)
    return name


def main(argv=None):
    ap = argparse.ArgumentParser(description="Make the game's music loops and jingles.")
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds", "music"))
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args(argv)
    return soundlib.make_many(ap, args, list(SONGS) + list(JINGLES), make_one, "unknown: ",
                              ("music", "tracks"))


if __name__ == "__main__":
    sys.exit(main())
