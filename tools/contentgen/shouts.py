"""Shouts synthesised from a voice model rather than spoken: a glottal
source (harmonics with the spectral tilt of a pressed voice, jitter,
shimmer and, for strain, period doubling) under a pitch contour, breath
noise, and a vocal tract of five formants that glides between vowels,
applied frame by frame. Two kinds:

- effort (a special move's "hyah!"): a breathy h, a rise to a strained,
  bright peak and a hard stop in the throat;
- pain (a hit cry's "ugh!"): a sudden loud onset high in the voice that
  breaks and falls away with rough, breathy voicing;
- victory (the "yeah!" before a win line): a quick climb to a high,
  held, open vowel with vibrato that falls away at its end.

The text of the cry only picks the vowels and the onset; nothing is read
out. Deterministic: every random part has its seed."""

import numpy as np

from audio import RATE

# Formants (Hz) of the vowels of an adult male voice, with bandwidths.
VOWELS = {
    "a": (730, 1090, 2440, 3400, 4200),
    "e": (530, 1840, 2480, 3400, 4200),
    "i": (300, 2200, 2900, 3500, 4300),
    "o": (500, 850, 2400, 3300, 4100),
    "u": (380, 950, 2300, 3300, 4100),
    "^": (640, 1190, 2390, 3350, 4150),  # the vowel of "ugh"
}
BANDWIDTHS = (90, 110, 170, 250, 300)
GAINS = (1.0, 0.7, 0.35, 0.25, 0.15)


def vowels_of(text):
    """The vowels of a cry in order, from its letters ("hyah" -> i, a)."""
    t = text.lower()
    out = []
    for i, ch in enumerate(t):
        if ch == "y" and i + 1 < len(t) and t[i + 1] in "aeiou":
            out.append("i")
        elif ch in "ae":
            out.append(ch)
        elif ch == "i":
            out.append("i" if not out else "e")
        elif ch == "o":
            out.append("o" if "oo" not in t else "u")
        elif ch == "u":
            out.append("^")
        elif ch == "\u00ea":
            out.append("e")
    collapsed = [v for k, v in enumerate(out) if k == 0 or v != out[k - 1]]
    return collapsed[:3] or ["^"]


def _smooth_noise(n, seed, per_second):
    """Slow random wobble, mean 0, about unit size."""
    rng = np.random.default_rng(seed)
    knots = max(2, int(n / RATE * per_second) + 2)
    return np.interp(np.arange(n), np.linspace(0, n, knots), rng.standard_normal(knots))


def _source(f0, strain, breath, seed, tilt=1.3):
    """Glottal source under the pitch contour f0 (Hz per sample)."""
    n = len(f0)
    f = f0 * (1 + 0.012 * _smooth_noise(n, seed, 60))  # jitter
    phase = 2 * np.pi * np.cumsum(f) / RATE
    x = np.zeros(n)
    top = int(min(60, (RATE / 2 - 500) / max(np.min(f), 40)))
    # A pressed, loud voice: harmonics fall off at about 8 dB an octave.
    for k in range(1, top + 1):
        x += np.sin(k * phase) / k ** tilt
    # Period doubling: every other cycle weaker, a rough, strained voice.
    x *= 1 + strain * 0.5 * np.sin(phase / 2)
    x *= 1 + 0.08 * _smooth_noise(n, seed + 1, 40)  # shimmer
    # Breath noise pulsing with the glottis.
    air = np.random.default_rng(seed + 2).standard_normal(n) * (0.6 + 0.4 * np.cos(phase))
    return x + breath * air * 2.0


def _tract(x, track, scale, seed):
    """Filters x through the formants of track (per sample: index into a
    list of vowel formant sets, fractional to glide); scale moves them for
    a shorter or longer vocal tract."""
    frame, hop = 512, 128
    n = len(x)
    pad = np.pad(x, (frame, frame))
    win = np.hanning(frame)
    freqs = np.fft.rfftfreq(frame, 1.0 / RATE)
    out = np.zeros(len(pad))
    norm = np.zeros(len(pad))
    for start in range(0, len(pad) - frame, hop):
        centre = min(n - 1, max(0, start + frame // 2 - frame))
        fm = track[centre]
        spec = np.fft.rfft(pad[start:start + frame] * win)
        env = np.zeros_like(freqs)
        for f, bw, g in zip(fm, BANDWIDTHS, GAINS):
            f *= scale
            env += g / (1 + ((freqs - f) / (bw * scale / 2)) ** 2)
        out[start:start + frame] += np.fft.irfft(spec * env, frame) * win
        norm[start:start + frame] += win ** 2
    return (out / np.maximum(norm, 1e-3))[frame:frame + n]


def _formant_track(vowels, n, glide_at):
    """Per-sample formants moving from one vowel to the next."""
    sets = np.array([VOWELS[v] for v in vowels], dtype=np.float64)
    if len(sets) == 1:
        return np.repeat(sets, n, axis=0)
    pos = np.clip((np.arange(n) / n - glide_at) / 0.15, 0, 1) * (len(sets) - 1)
    lo = np.floor(pos).astype(int)
    hi = np.minimum(lo + 1, len(sets) - 1)
    w = (pos - lo)[:, None]
    return sets[lo] * (1 - w) + sets[hi] * w


def _band(x, lo, hi):
    n = len(x)
    m = 1 << int(np.ceil(np.log2(n + 64)))
    f = np.fft.rfftfreq(m, 1.0 / RATE)
    h = 1.0 / np.sqrt(1 + (lo / np.maximum(f, 1)) ** 4) / np.sqrt(1 + (f / hi) ** 4)
    return np.fft.irfft(np.fft.rfft(x, m) * h, m)[:n]


def _onset(text, kind):
    """(seconds, noise band, level) of the consonant a cry starts with."""
    t = text.lower()
    if t.startswith(("sh", "s")):
        return 0.07, (2500, 9000), 0.5
    if t.startswith("f"):
        return 0.05, (1200, 8000), 0.35
    if t.startswith(("k", "t", "p", "b", "d", "g")):
        return 0.012, (800, 6000), 0.9
    if t.startswith("h") or kind == "effort":
        return 0.05, (400, 5000), 0.45
    return 0.0, (0, 0), 0.0


def shout(kind, text, f0_base, scale, seconds, seed, strain=0.5):
    """kind 'effort' or 'pain'; f0_base the speaking pitch (Hz); scale the
    formant scale (1 a man's voice, about 1.18 a woman's)."""
    n = int(seconds * RATE)
    t = np.linspace(0, 1, n)
    vowels = vowels_of(text)
    if kind == "victory":
        f0 = f0_base * (1.2 + 0.5 * np.minimum(t / 0.25, 1.0) ** 0.7 - 0.45 * np.maximum(0, t - 0.7) / 0.3)
        f0 *= 1 + 0.025 * np.sin(2 * np.pi * 5.5 * np.arange(n) / RATE) * np.minimum(1, t / 0.3)
        amp = np.minimum(1, t / 0.05) * np.where(t < 0.75, 1.0, np.maximum(0, 1 - (t - 0.75) / 0.25))
        breath = 0.12
    elif kind == "effort":
        # up from the speaking pitch to a strained peak, then a little down
        f0 = f0_base * (1.15 + 0.55 * np.sin(np.pi * np.minimum(t / 0.7, 1.0)) ** 0.8 - 0.15 * t)
        amp = np.minimum(1, t / 0.06) ** 1.5 * np.where(t < 0.82, 1.0, np.maximum(0, 1 - (t - 0.82) / 0.08))
        breath = 0.14
    else:
        # starts high and breaks downwards
        f0 = f0_base * (1.9 - 0.9 * t ** 0.6) * (1 - 0.06 * (t > 0.25))
        amp = np.minimum(1, t / 0.015) * np.exp(-np.maximum(0, t - 0.2) * 3.0)
        breath = 0.2
        strain = strain + 0.25
    voiced = amp.copy()
    onset, band, gain = _onset(text, kind)
    k = int(onset * RATE)
    if k:
        # the consonant: noise alone, then the voice comes in over 20 ms
        voiced[:k] = 0
        ramp = min(n - k, int(0.02 * RATE))
        voiced[k:k + ramp] *= np.linspace(0, 1, ramp)
    src = _source(f0, strain, breath, seed, 1.3 if kind == "effort" else 1.45) * voiced
    y = _tract(src, _formant_track(vowels, n, 0.12 if k else 0.3), scale, seed)
    if k:
        hiss = np.random.default_rng(seed + 3).standard_normal(k + int(0.03 * RATE))
        hiss = _band(hiss, *band) * np.concatenate([np.linspace(0.3, 1, k), np.linspace(1, 0, len(hiss) - k)])
        y[:len(hiss)] += gain * hiss * np.max(np.abs(y)) / (np.max(np.abs(hiss)) + 1e-9)
    # a touch of saturation: a shout is pushed
    y = np.tanh(2.0 * y / (np.max(np.abs(y)) + 1e-9))
    return y
