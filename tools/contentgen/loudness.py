"""Loudness of the game's sounds after EBU R128 / ITU-R BS.1770: K-weighted
mean power in 400 ms blocks (75 % overlap), gated at -70 LUFS and 10 LU
under the ungated mean. A sound shorter than one block is measured as one
block over its whole length, so a short cry still has a loudness. Also the
sample peak, and the level matching that brings a sound to a loudness
without letting its peak pass a ceiling.

The K-weighting is applied by FFT with the exact magnitude of the two
standard biquads (high shelf and high pass) at the sound's rate: loudness
only depends on the power spectrum, so the result matches the filter run in
time (FFmpeg's ebur128 agrees within 0.1 LU on the game's sounds)."""

import numpy as np

ABSOLUTE_GATE = -70.0
RELATIVE_GATE = -10.0
BLOCK = 0.4
STEP = 0.1


def _biquad_response(b, a, w):
    z = np.exp(-1j * w)
    return (b[0] + b[1] * z + b[2] * z * z) / (a[0] + a[1] * z + a[2] * z * z)


def _k_weighting(rate, freqs):
    """|H| of the K-weighting at freqs (Hz) for a sound at rate."""
    # Stage 1: the head's high shelf (+4 dB above about 1.7 kHz).
    f0, gain, q = 1681.974450955533, 3.999843853973347, 0.7071752369554196
    k = np.tan(np.pi * f0 / rate)
    vh = 10 ** (gain / 20)
    vb = vh ** 0.4996667741545416
    a0 = 1 + k / q + k * k
    b1 = np.array([vh + vb * k / q + k * k, 2 * (k * k - vh), vh - vb * k / q + k * k]) / a0
    a1 = np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    # Stage 2: the RLB high pass (about 38 Hz).
    f0, q = 38.13547087602444, 0.5003270373238773
    k = np.tan(np.pi * f0 / rate)
    a0 = 1 + k / q + k * k
    b2 = np.array([1.0, -2.0, 1.0])
    a2 = np.array([1.0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0])
    w = 2 * np.pi * freqs / rate
    return np.abs(_biquad_response(b1, a1, w) * _biquad_response(b2, a2, w))


def _weighted(x, rate):
    """K-weighted copy of x, shape (n, channels)."""
    n = len(x)
    m = 1 << int(np.ceil(np.log2(n + rate)))
    h = _k_weighting(rate, np.fft.rfftfreq(m, 1.0 / rate))
    return np.fft.irfft(np.fft.rfft(x, m, axis=0) * h[:, None], m, axis=0)[:n]


def _channels(x):
    x = np.asarray(x, dtype=np.float64)
    return x[:, None] if x.ndim == 1 else x


def integrated(x, rate):
    """Integrated loudness in LUFS of float samples (-1..1), mono (n,) or
    multi-channel (n, ch); -inf for silence."""
    y = _channels(x)
    if len(y) == 0:
        return float("-inf")
    z = _weighted(y, rate) ** 2
    block, step = int(round(BLOCK * rate)), int(round(STEP * rate))
    if len(z) <= block:
        powers = np.array([z.mean(axis=0).sum()])
    else:
        c = np.concatenate([np.zeros((1, z.shape[1])), np.cumsum(z, axis=0)])
        starts = np.arange(0, len(z) - block + 1, step)
        powers = ((c[starts + block] - c[starts]) / block).sum(axis=1)
    with np.errstate(divide="ignore"):
        lufs = -0.691 + 10 * np.log10(powers)
    kept = powers[lufs > ABSOLUTE_GATE]
    if len(kept) == 0:
        return float("-inf")
    gate = -0.691 + 10 * np.log10(kept.mean()) + RELATIVE_GATE
    kept = powers[lufs > max(gate, ABSOLUTE_GATE)]
    return float(-0.691 + 10 * np.log10(kept.mean()))


def peak_db(x):
    m = float(np.max(np.abs(x))) if len(x) else 0.0
    return 20 * np.log10(m) if m > 0 else float("-inf")


def limit(x, ceiling):
    """Soft limiting to the linear ceiling: below 70 % of it the samples stay
    as they are, above they bend smoothly towards the ceiling (tanh knee)."""
    knee = 0.7 * ceiling
    room = ceiling - knee
    a = np.abs(x)
    over = a > knee
    y = np.array(x, dtype=np.float64)
    y[over] = np.sign(x[over]) * (knee + room * np.tanh((a[over] - knee) / room))
    return y


def match(x, rate, target_lufs, ceiling_db):
    """x brought to target_lufs, with its peaks held under ceiling_db (dBFS)
    by the soft limiter; a few rounds, since limiting lowers the loudness."""
    x = np.asarray(x, dtype=np.float64)
    level = integrated(x, rate)
    if not np.isfinite(level):
        return x
    ceiling = 10 ** (ceiling_db / 20)
    gain = 10 ** ((target_lufs - level) / 20)
    y = x
    for _ in range(4):
        y = limit(x * gain, ceiling)
        error = target_lufs - integrated(y, rate)
        if abs(error) < 0.2:
            break
        gain *= 10 ** (error / 20)
        # Limiting can only take loudness away: do not push without end.
        gain = min(gain, 4.0 * ceiling / max(np.max(np.abs(x)), 1e-9))
    return y
