#!/usr/bin/env python3
"""Synthesise the game's sound effects into assets/sounds/fx (OGG, mono, 22.05 kHz).

Every effect is a small recipe below; all of them are toy-like and soft
(no buzzers). Loops are built from whole periods or filtered circularly so
that their end runs straight into their start. Each recipe draws its
randomness from a generator seeded with its name, so a rerun gives the same
files.

  tools/sfx/make_sfx.py [--out DIR] [--only NAME ...] [--jobs N]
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

SR = 22050
# Loops are stored at the mixer's rate: one it had to convert would be resampled as a one-shot
# chunk, whose edges taper, and tick at every pass.
LOOP_SR = 44100
# No effect sits more than 6 LU under the voices (measured padded, as MEASURING.md does).
FX_FLOOR_LUFS = soundlib.VOICE_LUFS - 6.0
RECIPES = {}


def recipe(name, lufs=soundlib.EFFECT_LUFS, loop=False):
    if lufs < FX_FLOOR_LUFS:
        raise ValueError("%s: %.1f LUFS is under the effects' floor" % (name, lufs))

    def reg(fn):
        RECIPES[name] = (fn, lufs, loop)
        return fn
    return reg


# ---------------------------------------------------------------- building blocks

def n(t):
    return dsp.n_of(t, SR)


def silence(t):
    return dsp.zeros(n(t))


def place(total, parts):
    """Mix (time, signal, gain) parts into a buffer of `total` seconds."""
    out = silence(total)
    for t, sig, g in parts:
        dsp.mix_into(out, sig, n(t), g)
    return out


def tone(freq, dur, wave="sine", env=None, lp=None):
    x = dsp.osc(freq, dur, SR, wave)
    if lp:
        x = dsp.biquad(x, "lp", lp, SR)
    if env is not None:
        x = dsp.apply_env(x, env)
    return x


def pop(r, pitch=1.0, body=1.0, length=0.16):
    """Balloon pop: a bright noise snap, a falling rubbery tone and a little low thump."""
    snap = dsp.noise(0.06, SR, r)
    snap = dsp.biquad(snap, "bp", 2200 * pitch * r.uniform(0.85, 1.15), SR, q=0.9)
    snap = dsp.apply_env(snap, dsp.exp_decay(0.06, SR, 70, 0.0008))
    fall = tone(dsp.sweep(950 * pitch, 210 * pitch, length * 0.8), length, "sine",
                dsp.exp_decay(length, SR, 22, 0.002))
    thump = tone(dsp.sweep(170, 70, 0.07), 0.07, "sine", dsp.exp_decay(0.07, SR, 45, 0.001))
    return place(length + 0.02, [(0, snap, 0.9), (0.002, fall, 0.45 * body), (0, thump, 0.5)])


def whoosh(r, dur, f0, f1, q=1.2, shape=None, lp=None):
    """Filtered noise whose band sweeps from f0 to f1: swishes, swooshes, wind."""
    x = dsp.noise(dur, SR, r)
    x = dsp.biquad(x, "bp", dsp.sweep(f0, f1, dur), SR, q=q)
    x = dsp.biquad(x, "bp", dsp.sweep(f0, f1, dur), SR, q=q)
    if lp:
        x = dsp.biquad(x, "lp", lp, SR)
    shape = shape or [(0, 0), (dur * 0.45, 1.0), (dur, 0)]
    return dsp.apply_env(x, dsp.env_points(shape, dur, SR, 1.0))


def slide(f0, f1, dur, wave="sine", vib=0.0, vib_rate=7.0, att=0.01, rel=0.08, curve="exp"):
    """Slide whistle: a clean tone gliding between two pitches."""
    f = dsp.sweep(f0, f1, dur, curve)
    if vib:
        f = dsp.vibrato(f, vib_rate, vib)
    return tone(f, dur, wave, dsp.env_points([(0, 0), (att, 1), (dur - rel, 0.8), (dur, 0)],
                                             dur, SR))


def boing(f0, f1, dur, wob=9.0):
    """Spring boing: a glide with a fast wobble that slows as it dies."""
    base = dsp.sweep(f0, f1, dur * 0.6)

    def f(t):
        return base(t) * (1.0 + 0.06 * math.sin(dsp.TWO_PI * wob * t) * math.exp(-3 * t))

    x = dsp.osc(f, dur, SR, "tri")
    x = dsp.biquad(x, "lp", 2500, SR)
    return dsp.apply_env(x, dsp.exp_decay(dur, SR, 4.5 / dur, 0.004))


def notes(seq, inst, total, gain=1.0):
    """seq: [(time, midi, dur)] played on inst(freq, dur)."""
    parts = [(t, inst(dsp.midi_hz(m), d), gain) for t, m, d in seq]
    return place(total, parts)


def bell(f, d, bright=1.0, decay=3.0):
    return dsp.bell(f, d, SR, bright, decay)


def mar(f, d, decay=7.0):
    return dsp.marimba(f, d, SR, decay)


def knock(f, d=0.12, r=None):
    """Wood block / tap: two quick partials and a click."""
    x = dsp.partials(f, d, SR, [1.0, 0.5, 0.2], [45, 70, 110], [1.0, 2.71, 5.2])
    if r:
        c = dsp.apply_env(dsp.noise(0.01, SR, r), dsp.exp_decay(0.01, SR, 500, 0.0005))
        dsp.mix_into(x, dsp.biquad(c, "bp", 3000, SR, q=1), 0, 0.4)
    return x


def sparkle(r, count, dur, lo=84, hi=103, gain=0.5, wrap=False, scale_=(0, 2, 4, 7, 9)):
    """Random high bell twinkles from a major pentatonic."""
    out = silence(dur)
    pcs = [m for m in range(lo, hi + 1) if (m % 12) in scale_]
    for _ in range(count):
        m = r.choice(pcs)
        d = r.uniform(0.25, 0.5)
        b = bell(dsp.midi_hz(m), d, 0.6, 7.0)
        dsp.mix_into(out, b, n(r.uniform(0, dur)), gain * r.uniform(0.4, 1.0), wrap=wrap)
    return out


def fanfare_brass(f, d):
    x = dsp.osc(dsp.vibrato(dsp.const(f), 5.5, 0.1, 0.1), d, SR, "saw")
    x = dsp.biquad(x, "lp", dsp.sweep(900, 2600, 0.08, "lin"), SR)
    return dsp.apply_env(x, dsp.adsr(d, SR, 0.02, 0.08, 0.75, 0.08))


def crack(r, bright=1.0, dur=0.09):
    """Egg-shell crack: a few clustered clicks through a bright band."""
    out = silence(dur)
    t = 0.0
    for _ in range(r.randint(3, 5)):
        c = dsp.noise(0.012, SR, r)
        c = dsp.apply_env(c, dsp.exp_decay(0.012, SR, 380, 0.0003))
        c = dsp.biquad(c, "bp", 3200 * bright * r.uniform(0.8, 1.25), SR, q=1.5)
        dsp.mix_into(out, c, n(t), r.uniform(0.5, 1.0))
        t += r.uniform(0.006, 0.02)
    return out


def thud(f=120, dur=0.22, r=None):
    """Soft landing: a low sine drop and a muffled puff."""
    x = tone(dsp.sweep(f * 1.6, f * 0.6, dur * 0.6), dur, "sine", dsp.exp_decay(dur, SR, 16))
    if r:
        p = dsp.biquad(dsp.noise(dur, SR, r), "lp", 500, SR)
        dsp.mix_into(x, dsp.apply_env(p, dsp.exp_decay(dur, SR, 30)), 0, 0.6)
    return x


def bubble(r, f=None, d=0.07):
    """One bubble: a short sine whose pitch rises as it rings."""
    f = f or r.uniform(500, 1100)
    return tone(dsp.sweep(f, f * 1.9, d), d, "sine", dsp.exp_decay(d, SR, 30, 0.003))


def circular_noise_band(r, dur, kind, freq, q=0.707, passes=1):
    """Noise filtered as if it looped forever, so its end meets its start."""
    x = dsp.noise(dur, SR, r)
    for _ in range(passes):
        st = {}
        x = dsp.circular(lambda s, st=st: dsp.biquad(s, kind, freq, SR, q, st), x)
    return x


# ---------------------------------------------------------------- pops

@recipe("fx_pop1")
def fx_pop1(r):
    return pop(r)


for _i, (_p, _b) in enumerate([(1.0, 1.0), (1.2, 0.8), (0.85, 1.2)], 1):
    recipe("fx_pop_simple%d" % _i)(lambda r, p=_p, b=_b: pop(r, p, b))


def _smile_pop(r, up):
    squeak = slide(600 * up, 1500 * up, 0.16, "sine", vib=0.7, vib_rate=22, rel=0.05)
    return place(0.32, [(0, pop(r, 1.1), 0.8), (0.1, squeak, 0.35)])


for _i, _u in enumerate([1.0, 1.2, 0.9], 1):
    recipe("fx_pop_smile%d" % _i)(lambda r, u=_u: _smile_pop(r, u))


def _music_pop(r, midi):
    return place(0.55, [(0, pop(r, 1.0), 0.8),
                        (0.06, mar(dsp.midi_hz(midi), 0.45), 0.5),
                        (0.06, mar(dsp.midi_hz(midi + 12), 0.3), 0.15)])


for _i, _m in enumerate([72, 76, 79], 1):
    recipe("fx_pop_music%d" % _i)(lambda r, m=_m: _music_pop(r, m))


@recipe("fx_pop_star")
def fx_pop_star(r):
    tw = notes([(0.03, 91, 0.4), (0.09, 96, 0.4), (0.15, 100, 0.45)], lambda f, d: bell(f, d, 0.7, 6), 0.65)
    return place(0.65, [(0, pop(r, 1.1), 0.7), (0, tw, 0.35)])


# ---------------------------------------------------------------- cartoon moves

@recipe("fx_cartoonjump1")
def fx_cartoonjump1(r):
    return slide(330, 990, 0.32, "sine", vib=0.4, vib_rate=12, rel=0.1)


@recipe("fx_cartoonslip")
def fx_cartoonslip(r):
    s = slide(1300, 320, 0.5, "sine", vib=0.5, vib_rate=10, rel=0.15)
    w = whoosh(r, 0.5, 2500, 700, q=1.5)
    return dsp.add(s, dsp.scale(w, 0.3))


@recipe("fx_cartoonwink1")
def fx_cartoonwink1(r):
    # bright "bling": two quick bell notes a fifth apart
    return notes([(0, 88, 0.3), (0.05, 95, 0.35)], lambda f, d: bell(f, d, 0.8, 8), 0.42)


@recipe("fx_flip_jump")
def fx_flip_jump(r):
    return dsp.add(boing(260, 700, 0.4), dsp.scale(whoosh(r, 0.35, 800, 3000), 0.25))


@recipe("fx_flip_spin")
def fx_flip_spin(r):
    # whirl: a swish that circles (band moves up and down twice)
    d = 0.7
    x = dsp.noise(d, SR, r)
    x = dsp.biquad(x, "bp", lambda t: 1400 + 900 * math.sin(dsp.TWO_PI * 2.8 * t), SR, q=2.0)
    e = dsp.env_points([(0, 0), (0.1, 1), (0.55, 0.8), (d, 0)], d, SR)
    whirl = slide(500, 800, d, "sine", vib=1.5, vib_rate=6, rel=0.2)
    return dsp.add(dsp.apply_env(x, e), dsp.scale(whirl, 0.18))


@recipe("fx_flip_land")
def fx_flip_land(r):
    return place(0.5, [(0, thud(110, 0.3, r), 1.0), (0.02, boing(300, 200, 0.45, 12), 0.4)])


@recipe("fx_dance_hop1")
def fx_dance_hop1(r):
    return boing(220, 440, 0.35)


@recipe("fx_dance_hop2")
def fx_dance_hop2(r):
    return boing(330, 660, 0.35)


@recipe("fx_fall")
def fx_fall(r):
    s = slide(1500, 260, 1.0, "sine", vib=0.3, vib_rate=8, rel=0.2)
    w = whoosh(r, 1.0, 3000, 500, q=1.0)
    return dsp.add(s, dsp.scale(w, 0.3))


@recipe("fx_ballkick")
def fx_ballkick(r):
    k = tone(dsp.sweep(190, 65, 0.09), 0.16, "sine", dsp.exp_decay(0.16, SR, 24))
    c = dsp.apply_env(dsp.biquad(dsp.noise(0.03, SR, r), "bp", 1500, SR, q=0.8),
                      dsp.exp_decay(0.03, SR, 150, 0.0005))
    b = boing(500, 700, 0.25)
    return place(0.32, [(0, k, 1.0), (0, c, 0.5), (0.03, b, 0.15)])


# ---------------------------------------------------------------- drag, drop, ui

@recipe("fx_drag1")
def fx_drag1(r):
    return slide(420, 760, 0.12, "sine", att=0.005, rel=0.04)


@recipe("fx_drop2")
def fx_drop2(r):
    plop = tone(dsp.sweep(720, 260, 0.09), 0.14, "sine", dsp.exp_decay(0.14, SR, 26, 0.002))
    return place(0.2, [(0, plop, 1.0), (0, thud(140, 0.12), 0.5)])


@recipe("fx_swoosh2")
def fx_swoosh2(r):
    return whoosh(r, 0.42, 500, 3500, q=1.3, shape=[(0, 0), (0.25, 1), (0.42, 0)])


@recipe("fx_spawn_whoosh")
def fx_spawn_whoosh(r):
    return whoosh(r, 0.5, 3200, 600, q=1.2, shape=[(0, 0), (0.3, 1), (0.5, 0)])


@recipe("fx_page11", lufs=-20)
def fx_page11(r):
    # a gentle paper swish and a soft tick as the panel opens
    w = whoosh(r, 0.28, 1500, 5000, q=0.8, shape=[(0, 0), (0.08, 1), (0.28, 0)])
    return place(0.3, [(0, w, 0.8), (0.2, knock(1800, 0.06), 0.25)])


@recipe("fx_page14", lufs=-21)
def fx_page14(r):
    return knock(1050, 0.12, r)


@recipe("fx_page16", lufs=-20)
def fx_page16(r):
    w = whoosh(r, 0.3, 900, 4000, q=1.0, shape=[(0, 0), (0.18, 1), (0.3, 0)])
    return place(0.4, [(0, w, 0.7), (0.18, bell(dsp.midi_hz(84), 0.2, 0.4, 12), 0.25)])


@recipe("fx_page17", lufs=-20)
def fx_page17(r):
    w = whoosh(r, 0.3, 4000, 900, q=1.0, shape=[(0, 0), (0.1, 1), (0.3, 0)])
    return place(0.35, [(0, w, 0.7), (0.1, knock(900, 0.08), 0.2)])


@recipe("fx_scroll", lufs=-21)
def fx_scroll(r):
    # a light rolling tick, heard every few units of map scrolling
    return place(0.1, [(0, knock(1500, 0.05, r), 0.7), (0.035, knock(1700, 0.05), 0.4)])


@recipe("fx_spawn_pop1")
def fx_spawn_pop1(r):
    return slide(300, 620, 0.14, "sine", att=0.004, rel=0.05)


@recipe("fx_spawn_pop2")
def fx_spawn_pop2(r):
    return slide(450, 940, 0.13, "sine", att=0.004, rel=0.05)


@recipe("fx_hide_pop", lufs=-20)
def fx_hide_pop(r):
    return slide(820, 300, 0.18, "sine", att=0.004, rel=0.06)


@recipe("fx_land_thud1")
def fx_land_thud1(r):
    return thud(100, 0.3, r)


@recipe("fx_land_thud2")
def fx_land_thud2(r):
    return place(0.5, [(0, thud(95, 0.3, r), 1.0), (0.03, boing(180, 140, 0.4, 14), 0.35)])


@recipe("fx_take1")
def fx_take1(r):
    return dsp.add(slide(350, 900, 0.25, "tri", att=0.01, rel=0.08),
                   dsp.scale(whoosh(r, 0.25, 700, 2500, q=1.5), 0.25))


@recipe("fx_take2")
def fx_take2(r):
    return dsp.add(slide(900, 500, 0.3, "sine", vib=0.5, vib_rate=14, rel=0.1),
                   dsp.scale(whoosh(r, 0.3, 2500, 900, q=1.5), 0.25))


@recipe("fx_take_celebrate1")
def fx_take_celebrate1(r):
    return sparkle(r, 9, 0.7, gain=0.6)


@recipe("fx_take_celebrate2")
def fx_take_celebrate2(r):
    return notes([(0, 84, 0.5), (0.08, 88, 0.5), (0.16, 91, 0.6)], lambda f, d: bell(f, d, 0.6, 4), 0.8)


# ---------------------------------------------------------------- success and feedback

@recipe("fx_correct2")
def fx_correct2(r):
    seq = [(0, 72, 0.4), (0.08, 76, 0.4), (0.16, 79, 0.4), (0.24, 84, 0.6)]
    a = notes(seq, mar, 0.9)
    b = notes([(t, m + 12, d) for t, m, d in seq], lambda f, d: bell(f, d, 0.5, 5), 0.9, 0.25)
    return dsp.add(a, b)


@recipe("fx_correct9")
def fx_correct9(r):
    return notes([(0, 88, 0.4), (0.12, 93, 0.6)], lambda f, d: bell(f, d, 0.7, 4), 0.75)


@recipe("fx_successhigh1")
def fx_successhigh1(r):
    seq = [(0, 79, 0.3), (0.07, 84, 0.3), (0.14, 88, 0.3), (0.21, 91, 0.5)]
    return dsp.add(notes(seq, mar, 0.75), dsp.scale(sparkle(r, 5, 0.75, 96, 108), 0.4))


@recipe("fx_successhigh2")
def fx_successhigh2(r):
    # harp glissando up a major scale
    steps = [0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21, 23, 24]
    seq = [(i * 0.045, 67 + s, 0.8) for i, s in enumerate(steps)]
    return notes(seq, lambda f, d: dsp.pluck(f, d, SR, r, 0.6, 0.997), 1.5, 0.8)


@recipe("fx_rainbow")
def fx_rainbow(r):
    steps = [0, 4, 7, 12, 16, 19, 24, 28, 31]
    up = [(i * 0.05, 72 + s, 1.0) for i, s in enumerate(steps)]
    gl = notes(up, lambda f, d: bell(f, d, 0.5, 3), 1.5, 0.6)
    return dsp.add(gl, dsp.scale(sparkle(r, 10, 1.5, 91, 108), 0.25))


@recipe("fx_successhigh5")
def fx_successhigh5(r):
    chord = [(0, 72, 0.9), (0.0, 76, 0.9), (0.0, 79, 0.9), (0.18, 84, 0.8)]
    return dsp.add(notes(chord, lambda f, d: bell(f, d, 0.8, 3), 1.0, 0.7),
                   dsp.scale(sparkle(r, 6, 1.0, 96, 108), 0.35))


@recipe("fx_successhigh6")
def fx_successhigh6(r):
    # ta-da: short pickup and a held major chord on soft brass, with sparkles
    seq = [(0, 67, 0.12), (0.13, 72, 0.7)]
    brass = notes(seq, fanfare_brass, 1.0, 0.5)
    chord = place(1.0, [(0.13, fanfare_brass(dsp.midi_hz(76), 0.7), 0.35),
                        (0.13, fanfare_brass(dsp.midi_hz(79), 0.7), 0.35)])
    return dsp.add(brass, chord, dsp.scale(sparkle(r, 7, 1.0, 91, 108), 0.4))


@recipe("fx_gameready1")
def fx_gameready1(r):
    sw = slide(400, 1600, 0.3, "sine", rel=0.05)
    ch = notes([(0.28, 84, 0.6), (0.28, 88, 0.6), (0.28, 91, 0.6)], lambda f, d: bell(f, d, 0.7, 4), 0.9)
    return dsp.add(dsp.scale(sw, 0.4), ch, dsp.scale(sparkle(r, 6, 0.9, 91, 108), 0.3))


@recipe("fx_gameready18")
def fx_gameready18(r):
    return notes([(0, 79, 0.35), (0.1, 86, 0.5)], lambda f, d: bell(f, d, 0.6, 5), 0.6)


@recipe("fx_leveldone1")
def fx_leveldone1(r):
    seq = [(0, 72, 0.14), (0.15, 72, 0.14), (0.3, 72, 0.14), (0.45, 76, 0.9)]
    top = notes(seq, fanfare_brass, 1.4, 0.5)
    ch = place(1.4, [(0.45, fanfare_brass(dsp.midi_hz(79), 0.9), 0.3),
                     (0.45, fanfare_brass(dsp.midi_hz(84), 0.9), 0.3)])
    return dsp.add(top, ch, dsp.scale(sparkle(r, 10, 1.4, 91, 108), 0.35))


@recipe("fx_leveldone2")
def fx_leveldone2(r):
    seq = [(i * 0.07, m, 0.5) for i, m in enumerate([72, 74, 76, 79, 81, 84, 86, 88])]
    seq.append((0.6, 91, 0.8))
    return dsp.add(notes(seq, mar, 1.3), dsp.scale(sparkle(r, 8, 1.3, 96, 108), 0.3))


@recipe("fx_wrong7", lufs=-21)
def fx_wrong7(r):
    # soft "uh-oh": two round low notes stepping down, no buzz
    def soft(f, d):
        x = dsp.partials(f, d, SR, [1.0, 0.25], [5, 9])
        return dsp.apply_env(x, dsp.adsr(d, SR, 0.015, 0.05, 0.7, 0.1))
    return notes([(0, 67, 0.18), (0.2, 62, 0.26)], soft, 0.5)


@recipe("fx_parentalfail", lufs=-21)
def fx_parentalfail(r):
    return notes([(0, 64, 0.4), (0.16, 60, 0.5)], lambda f, d: mar(f, d, 6), 0.7)


# ---------------------------------------------------------------- vehicles

@recipe("fx_horn_jeep")
def fx_horn_jeep(r):
    def beep(d):
        a = dsp.osc(dsp.midi_hz(69), d, SR, "square")
        b = dsp.osc(dsp.midi_hz(73), d, SR, "square")
        x = dsp.biquad([u + v for u, v in zip(a, b)], "lp", 1500, SR)
        x = dsp.biquad(x, "lp", 1800, SR)
        return dsp.apply_env(x, dsp.adsr(d, SR, 0.008, 0.03, 0.85, 0.03))
    return place(0.45, [(0, beep(0.14), 0.5), (0.2, beep(0.2), 0.5)])


@recipe("fx_horn_tractor")
def fx_horn_tractor(r):
    def honk(d):
        f = dsp.sweep(dsp.midi_hz(57) * 0.95, dsp.midi_hz(57), 0.05)
        a = dsp.osc(f, d, SR, "saw")
        b = dsp.osc(lambda t: f(t) * 1.26, d, SR, "saw")
        x = dsp.biquad([u + v for u, v in zip(a, b)], "lp", 1300, SR)
        return dsp.apply_env(x, dsp.adsr(d, SR, 0.02, 0.05, 0.8, 0.06))
    return place(0.75, [(0, honk(0.25), 0.5), (0.35, honk(0.35), 0.5)])


@recipe("fx_horn_helicopter")
def fx_horn_helicopter(r):
    # rotor whup-whup under a bright toot-toot
    d = 1.0
    rot = dsp.biquad(dsp.noise(d, SR, r), "lp", 400, SR)
    am = [0.5 + 0.5 * math.sin(dsp.TWO_PI * 11 * i / SR) ** 8 for i in range(len(rot))]
    rot = dsp.apply_env(dsp.mul(rot, am), dsp.env_points([(0, 0), (0.1, 1), (0.8, 1), (d, 0)], d, SR))

    def toot(dd):
        x = dsp.osc(dsp.midi_hz(79), dd, SR, "tri")
        return dsp.apply_env(x, dsp.adsr(dd, SR, 0.01, 0.03, 0.8, 0.04))
    return place(d, [(0, rot, 1.2), (0.1, toot(0.14), 0.4), (0.3, toot(0.22), 0.4)])


@recipe("fx_horn_plane")
def fx_horn_plane(r):
    seq = [(0, 81, 1.0), (0.45, 77, 1.2)]
    x = notes(seq, lambda f, d: bell(f, d, 0.3, 2.2), 1.7)
    return dsp.reverb(x, SR, 0.4, 0.2, 0.3)


@recipe("fx_horn_ship")
def fx_horn_ship(r):
    def blast(d):
        f = dsp.vibrato(dsp.const(110), 4.5, 0.08, 0.2)
        a = dsp.osc(f, d, SR, "saw")
        b = dsp.osc(lambda t: f(t) * 1.5, d, SR, "saw")
        x = dsp.biquad([u + 0.6 * v for u, v in zip(a, b)], "lp", 700, SR)
        return dsp.apply_env(x, dsp.adsr(d, SR, 0.12, 0.1, 0.85, 0.25))
    x = place(1.6, [(0, blast(0.9), 0.6), (1.0, blast(0.5), 0.6)])
    return dsp.reverb(x, SR, 0.6, 0.25, 0.5)


@recipe("fx_horn_submarine")
def fx_horn_submarine(r):
    ping = tone(1150, 0.6, "sine", dsp.exp_decay(0.6, SR, 7, 0.003))
    ping = dsp.echo(ping, SR, 0.28, 0.35, 0.5, tail=0.9)
    out = dsp.zeros(len(ping))
    dsp.mix_into(out, ping, 0, 0.7)
    for _ in range(7):
        dsp.mix_into(out, bubble(r), n(r.uniform(0.1, 1.1)), r.uniform(0.15, 0.35))
    return out


@recipe("fx_boost_engine")
def fx_boost_engine(r):
    d = 1.3
    f = dsp.sweep(70, 260, d * 0.8)
    eng = dsp.osc(lambda t: f(t) * (1 + 0.03 * math.sin(dsp.TWO_PI * 25 * t)), d, SR, "saw")
    eng = dsp.biquad(eng, "lp", dsp.sweep(400, 2000, d), SR)
    eng = dsp.apply_env(eng, dsp.env_points([(0, 0), (0.05, 0.8), (0.9, 1), (d, 0)], d, SR))
    w = whoosh(r, d, 400, 4000, q=0.9, shape=[(0, 0), (0.8, 1), (d, 0)])
    return dsp.add(dsp.scale(eng, 0.6), dsp.scale(w, 0.5))


@recipe("fx_turbo")
def fx_turbo(r):
    zip_ = slide(500, 1800, 0.35, "tri", rel=0.1)
    w = whoosh(r, 0.7, 800, 5000, q=1.0, shape=[(0, 0), (0.3, 1), (0.7, 0)])
    return place(0.72, [(0, w, 0.8), (0, zip_, 0.3)])


@recipe("fx_rocket")
def fx_rocket(r):
    d = 1.6
    roar = dsp.biquad(dsp.noise(d, SR, r), "lp", dsp.sweep(300, 3000, d), SR)
    roar = dsp.apply_env(roar, dsp.env_points([(0, 0), (0.15, 0.9), (1.1, 1), (d, 0)], d, SR))
    rise = slide(200, 1200, d, "sine", att=0.1, rel=0.4)
    return dsp.add(dsp.scale(roar, 1.0), dsp.scale(rise, 0.2))


@recipe("fx_car_loop1", lufs=-21.5, loop=True)
def fx_car_loop1(r):
    # Toy engine hum. Every part repeats a whole number of times in 2 s, so the
    # clip loops without a seam: 44 Hz firing, 6 Hz putter, circular noise.
    T = 2.0
    N = n(T)
    f0 = 44.0
    amps = [1.0, 0.6, 0.45, 0.3, 0.2, 0.14, 0.1, 0.07]
    out = dsp.zeros(N)
    for k, a in enumerate(amps, 1):
        w = dsp.TWO_PI * f0 * k / SR
        ph = r.uniform(0, dsp.TWO_PI)
        for i in range(N):
            out[i] += a * math.sin(w * i + ph)
    put = [0.75 + 0.25 * math.sin(dsp.TWO_PI * 6.0 * i / SR) for i in range(N)]
    out = dsp.mul(out, put)
    rum = circular_noise_band(r, T, "lp", 300, passes=2)
    return [a * 0.3 + b * 0.8 for a, b in zip(out, rum)]


# ---------------------------------------------------------------- fun, party, gifts

@recipe("fx_parachute")
def fx_parachute(r):
    d = 0.5
    flap = dsp.biquad(dsp.noise(d, SR, r), "bp", 700, SR, q=0.8)
    am = [0.6 + 0.4 * math.sin(dsp.TWO_PI * 18 * i / SR) for i in range(len(flap))]
    flap = dsp.apply_env(dsp.mul(flap, am), dsp.env_points([(0, 0), (0.03, 1), (0.18, 0.5), (d, 0)], d, SR))
    fwump = tone(dsp.sweep(90, 160, 0.12), 0.25, "sine", dsp.exp_decay(0.25, SR, 14))
    return place(d, [(0, flap, 0.9), (0, fwump, 0.6)])


@recipe("fx_anim_flutter")
def fx_anim_flutter(r):
    d = 1.2
    x = dsp.biquad(dsp.noise(d, SR, r), "bp", 1200, SR, q=0.9)
    am = [max(0.0, math.sin(dsp.TWO_PI * 14 * i / SR)) ** 3 for i in range(len(x))]
    x = dsp.apply_env(dsp.mul(x, am), dsp.env_points([(0, 0), (0.1, 1), (1.0, 1), (d, 0)], d, SR))
    chirp = slide(2200, 3000, 0.08, "sine", vib=1.0, vib_rate=40, rel=0.03)
    return place(d, [(0, x, 0.8), (0.3, chirp, 0.25), (0.45, chirp, 0.2)])


@recipe("fx_anim_honk")
def fx_anim_honk(r):
    def toot(d, m):
        x = dsp.osc(dsp.midi_hz(m), d, SR, "square", pw=0.3)
        x = dsp.biquad(x, "lp", 1800, SR)
        return dsp.apply_env(x, dsp.adsr(d, SR, 0.01, 0.03, 0.8, 0.03))
    return place(0.6, [(0, toot(0.14, 74), 0.5), (0.2, toot(0.14, 74), 0.5), (0.4, toot(0.16, 79), 0.5)])


@recipe("fx_anim_bubbles")
def fx_anim_bubbles(r):
    out = silence(1.2)
    for _ in range(14):
        dsp.mix_into(out, bubble(r), n(r.uniform(0, 1.1)), r.uniform(0.3, 0.8))
    return out


@recipe("fx_party1")
def fx_party1(r):
    # party blower (reedy pitch bend up) then a confetti pop and sparkles
    d = 0.6
    f = dsp.sweep(300, 520, 0.15)
    blow = dsp.osc(dsp.vibrato(f, 14, 0.4), d, SR, "saw")
    blow = dsp.biquad(blow, "bp", 1100, SR, q=0.7)
    blow = dsp.apply_env(blow, dsp.adsr(d, SR, 0.02, 0.05, 0.9, 0.08))
    return place(1.4, [(0, blow, 0.5), (0.65, pop(r, 0.9), 0.8), (0.7, sparkle(r, 10, 0.7), 0.4)])


@recipe("fx_egg_tap1")
def fx_egg_tap1(r):
    return place(0.18, [(0, knock(1400, 0.1), 0.6), (0.01, crack(r), 0.6)])


@recipe("fx_egg_tap2")
def fx_egg_tap2(r):
    return place(0.18, [(0, knock(1250, 0.1), 0.6), (0.01, crack(r, 1.1), 0.7)])


@recipe("fx_egg_tap3")
def fx_egg_tap3(r):
    return place(0.2, [(0, knock(1150, 0.1), 0.5), (0.01, crack(r, 0.9, 0.12), 0.8)])


@recipe("fx_tap_on_eggs")
def fx_tap_on_eggs(r):
    # knock-knock on a shell: a cue that the eggs want tapping
    return place(0.5, [(0, knock(1300, 0.12, r), 0.8), (0.2, knock(1300, 0.12, r), 0.8),
                       (0.22, crack(r), 0.3)])


@recipe("fx_egg_crack")
def fx_egg_crack(r):
    parts = [(0, crack(r, 1.0, 0.12), 0.8), (0.08, crack(r, 0.8, 0.12), 0.7)]
    parts.append((0.1, pop(r, 0.8), 0.5))
    return place(0.4, parts)


@recipe("fx_dino_pop1")
def fx_dino_pop1(r):
    # a tiny, friendly "rawr": a growly glide up and down, kept high and short
    d = 0.45
    f = dsp.env_points([(0, 300), (0.15, 420), (d, 260)], d, SR)
    x = dsp.osc(lambda t: f[min(len(f) - 1, int(t * SR))] * (1 + 0.05 * math.sin(dsp.TWO_PI * 30 * t)),
                d, SR, "saw")
    x = dsp.biquad(x, "bp", 1100, SR, q=1.2)
    x = dsp.apply_env(x, dsp.adsr(d, SR, 0.03, 0.1, 0.8, 0.12))
    return place(0.55, [(0, slide(400, 900, 0.1), 0.3), (0.06, x, 0.9)])


@recipe("fx_dino_pop2")
def fx_dino_pop2(r):
    chirp = slide(900, 1600, 0.12, "sine", vib=1.0, vib_rate=25, rel=0.04)
    return place(0.4, [(0, pop(r, 0.9), 0.5), (0.08, chirp, 0.5), (0.24, chirp, 0.4)])


# ---------------------------------------------------------------- crowd

@recipe("fx_chearing2")
def fx_chearing2(r):
    # A small crowd of children: formant "yay" voices, claps and a bright murmur.
    d = 2.6
    out = silence(d)
    for _ in range(12):
        vd = r.uniform(0.7, 1.1)
        f0 = r.uniform(290, 420)
        contour = dsp.env_points([(0, f0 * 0.9), (vd * 0.35, f0 * 1.15), (vd, f0 * 0.85)], vd, SR)
        s = 1.0 + r.uniform(-0.05, 0.08)
        forms = [(0.0, [(450 * s, 80, 0.6), (3000 * s, 200, 0.5), (3700 * s, 300, 0.2)]),
                 (vd * 0.25, [(760 * s, 90, 1.0), (2500 * s, 180, 0.6), (3600 * s, 300, 0.25)]),
                 (vd * 0.7, [(650 * s, 90, 0.9), (2700 * s, 180, 0.6), (3600 * s, 300, 0.2)]),
                 (vd, [(420 * s, 80, 0.3), (3000 * s, 200, 0.3), (3700 * s, 300, 0.1)])]
        v = dsp.formant_voice(lambda t, c=contour: c[min(len(c) - 1, int(t * SR))], vd, SR, forms, r)
        v = dsp.apply_env(v, dsp.adsr(vd, SR, 0.05, 0.1, 0.85, 0.25))
        dsp.mix_into(out, v, n(r.uniform(0.0, 1.3)), r.uniform(0.5, 1.0))
    claps = silence(d)
    t = 0.3
    while t < d - 0.3:
        c = dsp.noise(0.05, SR, r)
        c = dsp.biquad(c, "bp", r.uniform(1000, 1800), SR, q=1.1)
        c = dsp.apply_env(c, dsp.exp_decay(0.05, SR, 90, 0.001))
        dsp.mix_into(claps, c, n(t), r.uniform(0.4, 1.0))
        t += r.uniform(0.07, 0.18)
    murmur = dsp.biquad(dsp.noise(d, SR, r), "bp", 1500, SR, q=0.6)
    shape = dsp.env_points([(0, 0), (0.3, 1), (1.8, 0.8), (d, 0)], d, SR)
    mix = [a * 0.8 + b * 0.22 + c * 0.05 for a, b, c in zip(out, claps, murmur)]
    return dsp.reverb(dsp.apply_env(mix, shape), SR, 0.5, 0.15, 0.3)


# ---------------------------------------------------------------- weather and loops

@recipe("fx_raining", lufs=-21.5, loop=True)
def fx_raining(r):
    # 8 s of rain: a soft hiss filtered circularly plus droplets that wrap round the seam.
    T = 8.0
    hiss = circular_noise_band(r, T, "bp", 2500, q=0.5, passes=2)
    low = circular_noise_band(r, T, "lp", 500, passes=2)
    out = [a * 0.5 + b * 0.6 for a, b in zip(hiss, low)]
    for _ in range(int(T * 18)):
        f = r.uniform(1800, 4500)
        dr = tone(dsp.sweep(f, f * 0.6, 0.03), 0.03, "sine", dsp.exp_decay(0.03, SR, 120, 0.001))
        dsp.mix_into(out, dr, r.randrange(len(out)), r.uniform(0.05, 0.22), wrap=True)
    return out


@recipe("fx_snowing", lufs=-21.5, loop=True)
def fx_snowing(r):
    # 8 s of soft wind with a slow swell (two whole cycles) and scattered sleigh-bell twinkles.
    T = 8.0
    N = n(T)
    wind = circular_noise_band(r, T, "bp", lambda t: 600 + 250 * math.sin(dsp.TWO_PI * t / 4.0), q=1.2,
                               passes=2)
    swell = [0.7 + 0.3 * math.sin(dsp.TWO_PI * 2 * i / N) for i in range(N)]
    out = dsp.mul(wind, swell)
    tw = sparkle(r, 24, T, 91, 108, gain=0.08, wrap=True)
    return [a + b for a, b in zip(out, tw)]


@recipe("fx_sparklesdrag", lufs=-21.5, loop=True)
def fx_sparklesdrag(r):
    # 2 s shimmer for a finger drag: twinkles wrap round the seam; airy noise is filtered circularly.
    T = 2.0
    air = circular_noise_band(r, T, "hp", 5000, passes=2)
    out = [v * 0.15 for v in air]
    tw = sparkle(r, 22, T, 91, 110, gain=0.5, wrap=True)
    return [a + b for a, b in zip(out, tw)]


@recipe("fx_candyrain")
def fx_candyrain(r):
    # candies plinking down for about four seconds, then tailing away
    d = 5.0
    out = silence(d)
    pcs = [m for m in range(76, 100) if m % 12 in (0, 2, 4, 7, 9)]
    t = 0.05
    while t < d - 0.6:
        m = r.choice(pcs)
        dsp.mix_into(out, mar(dsp.midi_hz(m), 0.25, 14), n(t), r.uniform(0.2, 0.5))
        t += r.uniform(0.04, 0.11)
    shape = dsp.env_points([(0, 0.6), (0.4, 1), (3.8, 1), (d, 0)], d, SR)
    return dsp.apply_env(out, shape)


# ---------------------------------------------------------------- driver

def make_one(args):
    name, out_dir = args
    fn, lufs, loop = RECIPES[name]
    r = random.Random(soundlib.seed_of(name))
    ch = [fn(r)]
    sr = SR
    if loop:
        ch, sr = soundlib.resample_loop(ch, SR, LOOP_SR), LOOP_SR
    else:
        ch = soundlib.fade(ch, sr)  # before levelling, so a short tick still reaches its level
    # Short clips are measured with the silence after them, as a listener (and ebur128) hears them.
    ch = soundlib.normalise(ch, sr, lufs, measure=soundlib.loudness_padded)
    soundlib.encode_ogg(ch, sr, os.path.join(out_dir, name + ".ogg"), name=name)
    return name


def main(argv=None):
    ap = argparse.ArgumentParser(description="Make the game's sound effects.")
    ap.add_argument("--out", default=os.path.join(ROOT, "assets", "sounds", "fx"))
    ap.add_argument("--only", action="append", default=[])
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--list", action="store_true", help="print the effect names and exit")
    args = ap.parse_args(argv)
    if args.list:
        for k in sorted(RECIPES):
            print(k + ("  (loop)" if RECIPES[k][2] else ""))
        return 0
    return soundlib.make_many(ap, args, RECIPES, make_one, "no recipe for: ",
                              ("sfx", "effects"))


if __name__ == "__main__":
    sys.exit(main())
