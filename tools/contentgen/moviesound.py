"""Sound tracks of the two intro movies, timed to their pictures (frame k
at k / fps seconds): the studio sting of logo.avi (the lantern's chain, the
flame catching, a warm chord, a tick for each letter of the name, a chime
with the light sweep) and the title intro of vorn.avi (two rushing auras
from left and right, the clash, then the title theme's opening on the
synthesiser). Stereo float samples at the game's rate, levelled as the
"movie" kind, silent at the end so the sound never outlasts the pictures."""

import numpy as np

import audio as au
import music
from audio import RATE


def _at(track, t, x, pan=0.0, gain=1.0):
    """Adds mono x into the stereo track at t seconds, panned -1 (left) .. 1."""
    i = int(round(t * RATE))
    if i >= len(track):
        return
    x = np.asarray(x, dtype=np.float64)[: len(track) - i]
    pan = np.broadcast_to(np.asarray(pan, dtype=np.float64), (len(x),))
    angle = (pan + 1) * np.pi / 4
    track[i:i + len(x), 0] += gain * x * np.cos(angle)
    track[i:i + len(x), 1] += gain * x * np.sin(angle)


def _bell(freq, seconds, tau, partials=((1.0, 1.0), (2.76, 0.4), (5.40, 0.2), (8.93, 0.1))):
    n = int(seconds * RATE)
    return sum(a * au.tone(freq * r, seconds) * au.env_exp(n, tau / r ** 0.5) for r, a in partials)


def _reverb(track, seed, seconds=1.2, wet=0.25):
    """A small room: decaying noise as the impulse response, per channel."""
    n = int(seconds * RATE)
    rng = np.random.default_rng(seed)
    out = track.copy()
    for ch in range(2):
        ir = rng.standard_normal(n) * np.exp(-np.arange(n) / (0.25 * RATE))
        ir = au.fft_filter(ir, 200, 6000)
        ir /= np.sqrt(np.sum(ir ** 2))
        m = 1 << int(np.ceil(np.log2(len(track) + n)))
        wetc = np.fft.irfft(np.fft.rfft(track[:, ch], m) * np.fft.rfft(ir, m), m)[: len(track)]
        out[:, ch] += wet * wetc
    return out


def _fade_out(track, start, end):
    t = np.arange(len(track)) / RATE
    g = np.clip((end - t) / max(end - start, 1e-3), 0, 1) ** 2
    return track * g[:, None]


def logo_sting(frames, fps):
    """The studio mark: 126 frames; the intro leaves it at frame 120."""
    seconds = frames / fps
    track = np.zeros((int(round(seconds * RATE)), 2))
    # The lantern drops on its chain (frames 0..24): links clinking ever
    # slower, then it comes to rest with a clink and a swing.
    rng = np.random.default_rng(11)
    for i, t in enumerate(np.cumsum(np.geomspace(0.05, 0.16, 10))):
        clink = au.fft_filter(au.noise(0.03, 100 + i), 2500, 9000)
        clink = clink * au.env_exp(len(clink), 0.006)
        ring = _bell(rng.uniform(2800, 3600), 0.25, 0.05, ((1.0, 1.0), (1.71, 0.5), (2.93, 0.3)))
        _at(track, t - 0.05, au.mix(clink, 0.3 * ring), rng.uniform(-0.3, 0.3), 0.5)
    _at(track, 24 / fps, _bell(2100, 0.9, 0.22, ((1.0, 1.0), (2.41, 0.5), (3.9, 0.3))), 0.0, 0.6)
    # The flame catches (frames 10..30): a soft rush of air and a low glow.
    d = 1.6
    n = int(d * RATE)
    rush = au.sweep_filter(au.noise(d, 12), 200, 1400, 1.2) * au.env_adsr(n, 0.25, 0.4, 0.4, 0.9)
    glow = au.tone(np.geomspace(70, 110, n), d) * au.env_adsr(n, 0.3, 0.5, 0.5, 0.8)
    _at(track, 10 / fps, au.mix(1.0 * rush, 0.5 * glow), 0.0, 0.8)
    # A warm chord swells under the name (D major, slightly detuned pairs).
    d = seconds - 1.5
    n = int(d * RATE)
    chord = np.zeros(n)
    for k, f in enumerate((146.83, 220.0, 293.66, 369.99, 440.0)):
        for detune, phase in ((1.0, 0.0), (1.003, 1.0 + k)):
            chord += au.tone(f * detune, d, phase) / (1 + 0.4 * k)
    chord = au.fft_filter(chord, None, 2500) * au.env_adsr(n, 1.2, 0.5, 0.8, 2.5)
    _at(track, 1.5, chord, 0.0, 0.18)
    # A tick for each letter as it appears (frames 34..64), left to right.
    letters = 12
    for i in range(letters):
        k = 34 + 30 * (i + 0.5) / letters
        _at(track, k / fps, _bell(1760 + 40 * i, 0.3, 0.04), -0.6 + 1.2 * i / (letters - 1), 0.22)
    # The light sweep (frames 80..100): a shimmer moving across, and a chime.
    d = 1.1
    n = int(d * RATE)
    shimmer = au.sweep_filter(au.noise(d, 13), 3000, 8000, 4.0) * np.sin(np.linspace(0, np.pi, n)) ** 2
    _at(track, 80 / fps, shimmer, np.linspace(-0.9, 0.9, n), 0.5)
    for f, t in ((1318.5, 0.0), (1975.5, 0.12), (2637.0, 0.24)):
        _at(track, 82 / fps + t, _bell(f, 1.6, 0.5), 0.3 * (t - 0.12) / 0.12, 0.25)
    track = _reverb(track, 14)
    # Gone by frame 120, where the intro moves on.
    track = _fade_out(track, 108 / fps, 119 / fps)
    return au.level(track, "movie")


def _riser(seconds, f0, f1, seed):
    n = int(seconds * RATE)
    air = au.sweep_filter(au.noise(seconds, seed), f0, f1, 2.0)
    e = np.linspace(0, 1, n) ** 2.2
    return air * e


def title_sting(frames, fps):
    """The title intro: 136 frames; the intro ends after frame 128."""
    seconds = frames / fps
    track = np.zeros((int(round(seconds * RATE)), 2))
    clash = 40 / fps
    # Two auras rush in, the red one from the left, the blue from the right.
    n = int(clash * RATE)
    t = np.linspace(0, 1, n)
    _at(track, 0.0, _riser(clash, 300, 3500, 21), -1.0 + t ** 1.6, 0.9)
    _at(track, 0.0, _riser(clash, 400, 4500, 22), 1.0 - t ** 1.6, 0.9)
    hum = au.tone(np.geomspace(55, 220, n), clash) * t ** 2
    _at(track, 0.0, hum, 0.0, 0.35)
    # The clash: a deep blast, a crack and a long ringing crash.
    d = 2.5
    n = int(d * RATE)
    punch = au.tone(np.geomspace(110, 32, n), d) * au.env_exp(n, 0.22, 0.002)
    crack = au.fft_filter(au.noise(d, 23), 1200, 9000) * au.env_exp(n, 0.04, 0.001)
    crash = au.fft_filter(au.noise(d, 24), 3000, 10000) * au.env_exp(n, 0.7, 0.003)
    boom = au.fft_filter(au.noise(d, 25), None, 400, 3) * au.env_exp(n, 0.35, 0.003)
    _at(track, clash, au.mix(1.0 * punch, 0.6 * crack, 0.25 * crash, 0.9 * boom), 0.0, 1.0)
    # Then the title theme's opening (its melody entry) on the synthesiser,
    # from the clash on.
    song, _ = music.menu_theme()
    beat = 60.0 / song.bpm
    at_beat = int(round(clash / beat))
    part = music.excerpt(song, 16, int(np.ceil((seconds - clash) / beat)) + 1, at_beat)
    part.note(9, at_beat, 1, music.CRASH, 110)
    theme = music.synthesise(part.smf(1, int(np.ceil(seconds / beat)) + 2))
    theme = np.pad(theme, ((0, max(0, len(track) - len(theme))), (0, 0)))[: len(track)]
    track = _reverb(track, 26, wet=0.2) + 1.6 * theme
    # Silent by frame 128, the last one the intro shows.
    track = _fade_out(track, 116 / fps, 127 / fps)
    return au.level(track, "movie")
