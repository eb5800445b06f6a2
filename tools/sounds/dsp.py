"""Small synthesis toolkit shared by the effect and music generators.

Signals are plain lists of floats at a given sample rate. Every generator
takes its randomness from a random.Random passed in, so output only depends
on the seed.
"""

import math

TWO_PI = 2.0 * math.pi


def n_of(dur, sr):
    return max(1, int(round(dur * sr)))


def zeros(n):
    return [0.0] * n


def mix_into(dst, src, at=0, g=1.0, wrap=False):
    """Add src into dst from sample `at`; with wrap, what runs past the end comes in at the start
    (how loops stay seamless: a note's tail rings on into the next pass)."""
    n = len(dst)
    if wrap:
        for i, v in enumerate(src):
            dst[(at + i) % n] += v * g
    else:
        end = min(n, at + len(src))
        for i in range(max(0, -at), end - at):
            dst[at + i] += src[i] * g
    return dst


def scale(x, g):
    return [v * g for v in x]


def add(*sigs):
    n = max(len(s) for s in sigs)
    out = zeros(n)
    for s in sigs:
        for i, v in enumerate(s):
            out[i] += v
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def concat(*sigs):
    out = []
    for s in sigs:
        out.extend(s)
    return out


def normalise_peak(x, peak=1.0):
    p = max((abs(v) for v in x), default=0.0)
    return [v * peak / p for v in x] if p > 0 else x


def soft_clip(x, drive=1.0):
    return [math.tanh(v * drive) for v in x]


# ---------------------------------------------------------------- frequency curves

def const(f):
    return lambda t: f


def sweep(f0, f1, dur, curve="exp"):
    """Frequency moving from f0 to f1 over dur seconds (exponential by default, like a slide whistle)."""
    if curve == "exp":
        r = math.log(f1 / f0)
        return lambda t: f0 * math.exp(r * min(1.0, max(0.0, t / dur)))
    return lambda t: f0 + (f1 - f0) * min(1.0, max(0.0, t / dur))


def vibrato(freq, rate, depth_semis, delay=0.0):
    """Wrap a frequency curve with vibrato (depth in semitones), optionally fading in after delay."""
    def f(t):
        d = depth_semis if t >= delay else depth_semis * t / delay if delay > 0 else depth_semis
        return freq(t) * 2.0 ** (d * math.sin(TWO_PI * rate * t) / 12.0)
    return f


def midi_hz(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


# ---------------------------------------------------------------- oscillators

def _blep(t, dt):
    # Polynomial band-limited step correction: keeps saw and square edges from aliasing.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(freq, dur, sr, wave="sine", phase=0.0, pw=0.5):
    """One oscillator; freq is a number or a function of time in seconds."""
    n = n_of(dur, sr)
    f = freq if callable(freq) else const(freq)
    out = zeros(n)
    p = phase % 1.0
    inv = 1.0 / sr
    for i in range(n):
        hz = f(i * inv)
        dt = hz * inv
        if wave == "sine":
            v = math.sin(TWO_PI * p)
        elif wave == "tri":
            v = 4.0 * abs(p - 0.5) - 1.0
        elif wave == "saw":
            v = 2.0 * p - 1.0 - _blep(p, dt)
        elif wave == "square":
            v = (1.0 if p < pw else -1.0) + _blep(p, dt) - _blep((p - pw) % 1.0, dt)
        else:
            raise ValueError(wave)
        out[i] = v
        p += dt
        if p >= 1.0:
            p -= math.floor(p)
    return out


def partials(freq, dur, sr, amps, decays=None, ratios=None):
    """Additive tone: partial k at ratio[k]*freq with amplitude amps[k], each decaying at its own rate
    (decays in 1/s). Partials above Nyquist are dropped."""
    n = n_of(dur, sr)
    out = zeros(n)
    ratios = ratios or [k + 1 for k in range(len(amps))]
    for k, a in enumerate(amps):
        hz = freq * ratios[k]
        if hz >= sr * 0.45 or a == 0:
            continue
        w = TWO_PI * hz / sr
        dk = math.exp(-(decays[k] if decays else 0.0) / sr)
        # recursive sine: cheaper than calling sin per sample
        s0, s1 = 0.0, math.sin(w)
        c = 2.0 * math.cos(w)
        g = a
        prev, cur = s0, s1
        for i in range(1, n):
            out[i] += cur * g
            prev, cur = cur, c * cur - prev
            g *= dk
    return out


def noise(dur, sr, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n_of(dur, sr))]


def noise_n(n, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(n)]


# ---------------------------------------------------------------- envelopes

def env_points(points, dur, sr, curve=1.0):
    """Piecewise envelope through (time, level) points; curve > 1 bends segments to ease in."""
    n = n_of(dur, sr)
    out = zeros(n)
    pts = sorted(points)
    j = 0
    for i in range(n):
        t = i / sr
        while j < len(pts) - 2 and t > pts[j + 1][0]:
            j += 1
        t0, v0 = pts[j]
        t1, v1 = pts[min(j + 1, len(pts) - 1)]
        if t <= t0:
            out[i] = v0
        elif t >= t1:
            out[i] = v1
        else:
            u = (t - t0) / (t1 - t0)
            if curve != 1.0:
                u = u ** curve
            out[i] = v0 + (v1 - v0) * u
    return out


def adsr(dur, sr, a=0.01, d=0.1, s=0.7, r=0.1, gate=None):
    """Attack/decay/sustain/release; the release starts at `gate` (default: dur - r)."""
    gate = dur - r if gate is None else gate
    return env_points([(0.0, 0.0), (a, 1.0), (a + d, s), (max(a + d, gate), s),
                       (max(a + d, gate) + r, 0.0)], dur, sr)


def exp_decay(dur, sr, rate, attack=0.002):
    """Fast attack then exponential decay (rate in 1/s): plucks, bells, drums."""
    n = n_of(dur, sr)
    na = max(1, int(attack * sr))
    k = math.exp(-rate / sr)
    out = zeros(n)
    g = 1.0
    for i in range(n):
        if i < na:
            out[i] = i / na
        else:
            out[i] = g
            g *= k
    return out


def apply_env(x, e):
    return [a * b for a, b in zip(x, e)]


# ---------------------------------------------------------------- filters

def onepole_lp(x, cutoff, sr):
    a = math.exp(-TWO_PI * cutoff / sr)
    y, out = 0.0, zeros(len(x))
    for i, v in enumerate(x):
        y = (1.0 - a) * v + a * y
        out[i] = y
    return out


def onepole_hp(x, cutoff, sr):
    lp = onepole_lp(x, cutoff, sr)
    return [a - b for a, b in zip(x, lp)]


def _rbj(kind, f, q, sr):
    f = min(max(f, 10.0), sr * 0.49)
    w = TWO_PI * f / sr
    cw, sw = math.cos(w), math.sin(w)
    al = sw / (2.0 * q)
    if kind == "lp":
        b0, b1, b2 = (1 - cw) / 2, 1 - cw, (1 - cw) / 2
    elif kind == "hp":
        b0, b1, b2 = (1 + cw) / 2, -(1 + cw), (1 + cw) / 2
    elif kind == "bp":
        b0, b1, b2 = al, 0.0, -al
    else:
        raise ValueError(kind)
    a0, a1, a2 = 1 + al, -2 * cw, 1 - al
    return b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0


def biquad(x, kind, freq, sr, q=0.707, state=None):
    """RBJ low/high/band-pass; freq may be a function of time (coefficients refreshed every 16
    samples). Passing the same `state` dict on to the next call continues the filter seamlessly."""
    f = freq if callable(freq) else const(freq)
    st = state if state is not None else {}
    x1, x2, y1, y2 = st.get("s", (0.0, 0.0, 0.0, 0.0))
    t0 = st.get("t", 0)
    out = zeros(len(x))
    co = None
    for i, v in enumerate(x):
        if i % 16 == 0 or co is None:
            co = _rbj(kind, f((t0 + i) / sr), q, sr)
        b0, b1, b2, a1, a2 = co
        o = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, v, y1, o
        out[i] = o
    st["s"] = (x1, x2, y1, y2)
    st["t"] = t0 + len(x)
    return out


def circular(fn, x):
    """Filter a signal as if it repeated forever: run once to settle, then keep the second pass.
    The result loops without a seam for any filter whose memory dies out within one length."""
    fn(x)  # warm-up; fn carries its own state between calls
    return fn(x)


def echo(x, sr, time, feedback, wet, tail=0.0):
    """Feedback echo (sonar pings, caves); tail seconds are added for the repeats to ring out."""
    n = len(x) + n_of(tail, sr) if tail else len(x)
    dry = list(x) + zeros(n - len(x))
    d = max(1, int(time * sr))
    y = zeros(n)
    for i in range(d, n):
        y[i] = dry[i - d] + y[i - d] * feedback
    return [a + b * wet for a, b in zip(dry, y)]


def reverb(x, sr, size=0.5, wet=0.25, tail=0.6):
    """A tiny Schroeder reverb (4 combs, 2 allpasses) for a sense of room."""
    n = len(x) + n_of(tail, sr)
    src = list(x) + zeros(n - len(x))
    combs = [0.0297, 0.0371, 0.0411, 0.0437]
    acc = zeros(n)
    fb = 0.70 + 0.25 * size
    for c in combs:
        d = int(c * sr * (0.6 + size))
        buf = zeros(n)
        lp = 0.0
        for i in range(n):
            y = src[i] + (buf[i - d] if i >= d else 0.0) * fb
            lp = 0.7 * y + 0.3 * lp  # damping: high frequencies die first
            buf[i] = lp
            acc[i] += y
    out = [v * 0.25 for v in acc]
    for ap in (0.005, 0.0017):
        d = int(ap * sr)
        g = 0.5
        y = zeros(n)
        for i in range(n):
            xd = out[i - d] if i >= d else 0.0
            yd = y[i - d] if i >= d else 0.0
            y[i] = -g * out[i] + xd + g * yd
        out = y
    return [a * (1 - wet) + b * wet for a, b in zip(src, out)]


# ---------------------------------------------------------------- instruments

def pluck(freq, dur, sr, rng, brightness=0.5, decay=0.996):
    """Karplus-Strong string: ukulele, harp, kalimba-like plucks."""
    n = n_of(dur, sr)
    p = max(2, int(round(sr / freq)))
    buf = [rng.uniform(-1, 1) for _ in range(p)]
    # soften the excitation: a darker burst makes a rounder string
    for _ in range(int(3 * (1 - brightness)) + 1):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(p)]
    out = zeros(n)
    for i in range(n):
        j = i % p
        v = buf[j]
        out[i] = v
        buf[j] = decay * 0.5 * (v + buf[(j + 1) % p])
    return out


def bell(freq, dur, sr, bright=1.0, decay=3.0):
    """Glockenspiel/music-box bell: a few inharmonic partials, higher ones dying faster."""
    ratios = [1.0, 2.76, 5.40, 8.93]
    amps = [1.0, 0.45 * bright, 0.22 * bright, 0.10 * bright]
    decays = [decay, decay * 2.2, decay * 3.5, decay * 5.0]
    return partials(freq, dur, sr, amps, decays, ratios)


def marimba(freq, dur, sr, decay=7.0):
    ratios = [1.0, 4.0, 9.2]
    amps = [1.0, 0.35, 0.08]
    decays = [decay, decay * 3.0, decay * 6.0]
    x = partials(freq, dur, sr, amps, decays, ratios)
    # soft mallet knock
    k = exp_decay(0.01, sr, 400)
    for i, v in enumerate(k):
        if i < len(x):
            x[i] *= 0.8 + 0.2 * (1 - v)
    return x


def formant_voice(f0, dur, sr, formants, rng, jitter=0.01):
    """Buzzy source through formant band-passes; formants = [(t, [(f, bw, gain), ...]), ...]
    keyframes over the note (vowel glides such as 'yay')."""
    src = osc(vibrato(f0 if callable(f0) else const(f0), 5.5 + rng.uniform(-1, 1), 0.3),
              dur, sr, "saw")
    # a little breath makes a crowd less mechanical
    br = noise(dur, sr, rng)
    src = [a + 0.08 * b for a, b in zip(src, br)]
    out = zeros(len(src))
    nf = len(formants[0][1])
    for k in range(nf):
        keys = [(t, fs[k][0]) for t, fs in formants]
        gains = [(t, fs[k][2]) for t, fs in formants]
        bw = formants[0][1][k][1]

        def fk(t, keys=keys):
            for j in range(len(keys) - 1):
                if t <= keys[j + 1][0]:
                    u = (t - keys[j][0]) / max(1e-9, keys[j + 1][0] - keys[j][0])
                    return keys[j][1] + (keys[j + 1][1] - keys[j][1]) * max(0.0, u)
            return keys[-1][1]

        g = env_points(gains, dur, sr)
        y = biquad(src, "bp", fk, sr, q=max(0.5, keys[0][1] / bw))
        for i in range(len(out)):
            out[i] += y[i] * g[i]
    return out
