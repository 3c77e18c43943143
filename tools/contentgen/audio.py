"""Sound helpers for the generators: PCM wave output, a few filters and
envelopes on numpy arrays, and running sox and espeak-ng repeatably."""

import os
import subprocess
import tempfile
import wave

import numpy as np

import loudness

RATE = 22050

# Loudness of each kind of sound (EBU R128 integrated, LUFS), and the peak
# ceiling of every effect and voice: voices and effects sit together, the
# music some 9 LU under them, and a few sounds at once stay clear of
# clipping in the mixer. The intro movies play alone, a little above the
# menu music that follows them.
LOUDNESS = {"effect": -22.0, "voice": -22.0, "music": -31.0, "movie": -26.0}
PEAK_CEILING_DB = -6.2


def t_axis(seconds, rate=RATE):
    return np.arange(int(round(seconds * rate))) / rate


def write_wav(path, samples, rate=RATE, channels=1):
    """Writes float samples (-1..1; shape (n,) or (n, channels)) as 16-bit PCM."""
    x = np.asarray(samples, dtype=np.float64)
    pcm = np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    """Float samples and rate of a 16-bit PCM wave file (mono or stereo)."""
    with wave.open(path, "rb") as w:
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        assert w.getsampwidth() == 2, path
        x = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return (x.reshape(-1, ch) if ch > 1 else x), rate


def level(x, kind):
    """x brought to the loudness of its kind, peaks under the ceiling."""
    return loudness.match(x, RATE, LOUDNESS[kind], PEAK_CEILING_DB)


def write_level(path, x, kind, channels=1):
    write_wav(path, level(x, kind), RATE, channels)


def relevel_file(path, kind):
    """Rewrites a wave file of ours at the loudness of its kind."""
    x, rate = read_wav(path)
    assert rate == RATE, path
    write_wav(path, level(x, kind), RATE, x.shape[1] if x.ndim > 1 else 1)


def normalize(x, peak=0.9):
    m = np.max(np.abs(x))
    return x * (peak / m) if m > 0 else x


def fft_filter(x, lo=None, hi=None, order=2):
    """Zero-phase band filter by FFT: Butterworth-like magnitude between lo
    and hi (Hz); either may be None."""
    n = len(x)
    m = 1 << int(np.ceil(np.log2(n + 4096)))
    f = np.fft.rfftfreq(m, 1.0 / RATE)
    h = np.ones_like(f)
    if lo:
        h *= 1.0 / np.sqrt(1.0 + (lo / np.maximum(f, 1e-3)) ** (2 * order))
    if hi:
        h *= 1.0 / np.sqrt(1.0 + (f / hi) ** (2 * order))
    y = np.fft.irfft(np.fft.rfft(x, m) * h, m)[:n]
    return y


def sweep_filter(x, f_start, f_end, q=2.0):
    """A resonant band-pass whose centre glides from f_start to f_end
    (state-variable filter, coefficients updated per sample)."""
    n = len(x)
    fc = np.geomspace(f_start, f_end, n)
    g = 2.0 * np.sin(np.pi * np.minimum(fc, RATE / 6) / RATE)
    damp = 1.0 / q
    low = band = 0.0
    out = np.empty(n)
    for i in range(n):
        high = x[i] - low - damp * band
        band += g[i] * high
        low += g[i] * band
        out[i] = band
    return out


def env_adsr(n, a, d, s_level, r, rate=RATE):
    """Attack, decay, sustain, release envelope over n samples (times in s)."""
    a, d, r = int(a * rate), int(d * rate), int(r * rate)
    s = max(0, n - a - d - r)
    e = np.concatenate([np.linspace(0, 1, a, endpoint=False), np.linspace(1, s_level, d, endpoint=False),
                        np.full(s, s_level), np.linspace(s_level, 0, r)])
    return np.pad(e, (0, max(0, n - len(e))))[:n]


def env_exp(n, tau, attack=0.002, rate=RATE):
    t = np.arange(n) / rate
    e = np.exp(-t / tau)
    na = max(1, int(attack * rate))
    e[:na] *= np.linspace(0, 1, na)
    return e


def tone(freq, seconds, phase=0.0):
    """A sine whose frequency may be an array (a glide)."""
    n = int(round(seconds * RATE))
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    return np.sin(phase + 2 * np.pi * np.cumsum(f) / RATE)


def noise(seconds, seed):
    return np.random.default_rng(seed).uniform(-1, 1, int(round(seconds * RATE)))


def mix(*parts):
    n = max(len(p) for p in parts)
    out = np.zeros(n)
    for p in parts:
        out[:len(p)] += p
    return out


def delay(x, seconds, gain):
    d = int(seconds * RATE)
    out = np.zeros(len(x) + d)
    out[:len(x)] += x
    out[d:] += gain * x
    return out


def run(cmd):
    """Runs a tool; a failure raises CalledProcessError with its stderr."""
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def sox(src, dst, *effects, rate=RATE, channels=1):
    """sox in repeatable mode without dither: the same input gives the same bytes."""
    run(["sox", "-R", "-D", "-V1", src, "-r", str(rate), "-c", str(channels), "-b", "16", "-e", "signed-integer",
         dst] + [str(e) for e in effects])


def espeak(text, dst, voice="en", pitch=50, speed=160, amplitude=120, gap=0):
    run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(speed), "-a", str(amplitude), "-g", str(gap),
         "-w", dst, text])


def flite(text, dst, voice="awb", stretch=1.0):
    """Speaks text with flite (a statistical voice: more natural than a
    formant synthesiser) into a 16 kHz wave file."""
    run(["flite", "-voice", voice, "--setf", f"duration_stretch={stretch:.3f}", "-t", text, "-o", dst])


class TempDir:
    """A scratch folder removed afterwards."""

    def __enter__(self):
        self._t = tempfile.TemporaryDirectory(prefix="contentgen-")
        return self._t.name

    def __exit__(self, *exc):
        self._t.cleanup()


def scratch(tmp, name):
    return os.path.join(tmp, name)
