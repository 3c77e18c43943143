"""Effects and announcer lines of "sound": the menu sounds, the command-move
whooshes, the projectile impact, the knock-out thud, the round gong and the
result calls. Synthesised with numpy (fixed seeds) and, for the announcer,
flite shaped by sox."""

import os

import numpy as np

import audio as au
from audio import RATE


def _path(out, name):
    return os.path.join(out, "sound", name)


def _save(out, name, x):
    """Writes an effect at the effects' loudness."""
    au.write_level(_path(out, name), x, "effect")


def _bell(freq, seconds, tau, partials=((1.0, 1.0), (2.76, 0.45), (5.40, 0.25), (8.93, 0.12))):
    n = int(seconds * RATE)
    x = np.zeros(n)
    for ratio, amp in partials:
        x += amp * au.tone(freq * ratio, seconds) * au.env_exp(n, tau / ratio ** 0.5)
    return x


def ding(out):
    """Title menu move: a short bright bell."""
    _save(out, "ding.wav", _bell(1318.5, 0.45, 0.14))


def subding(out):
    """Select cursor move: a quick high tick."""
    x = _bell(1975.5, 0.16, 0.04, ((1.0, 1.0), (3.0, 0.3)))
    _save(out, "subding.wav", x)


def chalkak(out):
    """Game mode chosen (and the closing sound): a two-stroke metal latch,
    click then heavy clack."""
    n = int(0.7 * RATE)
    x = np.zeros(n)
    for t0, f, amp, tau in ((0.0, 2400, 0.6, 0.018), (0.11, 1500, 1.0, 0.05)):
        i0 = int(t0 * RATE)
        m = n - i0
        nz = au.fft_filter(au.noise(m / RATE, 7 + int(f)), 900, 7000)
        metal = sum(a * au.tone(f * r, m / RATE) for r, a in ((1.0, 1.0), (1.47, 0.7), (2.31, 0.5), (3.7, 0.3)))
        body = au.tone(np.geomspace(180, 90, m), m / RATE)
        seg = amp * (0.7 * nz * au.env_exp(m, tau * 0.6) + 0.5 * metal * au.env_exp(m, tau)
                     + 0.8 * body * au.env_exp(m, 0.06))
        x[i0:] += seg
    x = au.mix(x, 0.25 * au.delay(x, 0.045, 0.6)[: n])
    _save(out, "chalkak.wav", x)


def subchal(out):
    """Character confirmed: a rising swish into a two-note chime. It has died
    away within 0.46 s: the match can start 0.5 s after the last
    confirmation, and its first tick loads the sound bank afresh, which
    stops whatever still plays."""
    sw = au.sweep_filter(au.noise(0.16, 31), 500, 5000, 3.0) * au.env_adsr(int(0.16 * RATE), 0.11, 0.03, 0.3, 0.02)
    c1 = _bell(1046.5, 0.36, 0.1)
    c2 = _bell(1568.0, 0.30, 0.11)
    x = au.mix(0.6 * sw, np.pad(0.6 * c1, (int(0.10 * RATE), 0)), np.pad(0.5 * c2, (int(0.16 * RATE), 0)))
    x = x * au.env_adsr(len(x), 0.0, 0.0, 1.0, 0.08)  # ends in silence
    _save(out, "subchal.wav", x)


def error(out):
    """Choice refused: two low buzzes."""
    one = 0.3
    n = int(one * RATE)
    t = np.arange(n) / RATE
    buzz = np.sign(np.sin(2 * np.pi * 146.8 * t)) * 0.5 + np.sign(np.sin(2 * np.pi * 155.6 * t)) * 0.5
    buzz = au.fft_filter(buzz, None, 2500) * au.env_adsr(n, 0.005, 0.05, 0.8, 0.04)
    x = np.concatenate([buzz, np.zeros(int(0.06 * RATE)), buzz * 0.9])
    _save(out, "error.wav", x)


def _whoosh(seconds, f0, f1, seed, q=1.5, body=None):
    n = int(seconds * RATE)
    x = au.sweep_filter(au.noise(seconds, seed), f0, f1, q)
    e = np.sin(np.linspace(0, np.pi, n)) ** 1.5
    x = x * e
    if body is not None:
        x = x + body[0] * au.tone(np.geomspace(body[1], body[2], n), seconds) * e ** 2
    return x


def s_wav(out):
    """Start of the command move: a heavy swing through the air."""
    x = _whoosh(0.5, 300, 2600, 41, 1.8, (0.25, 90, 160))
    x = au.mix(x, 0.6 * _whoosh(0.3, 2000, 600, 42, 2.5))
    _save(out, "s.wav", x)


def a_wav(out):
    """Start of the other special moves: a quick sharp swish."""
    x = _whoosh(0.26, 900, 5000, 43, 2.2)
    _save(out, "a.wav", x)


def firehit(out):
    """A projectile lands: a blast with a low punch and crackle."""
    d = 0.9
    n = int(d * RATE)
    boom = au.fft_filter(au.noise(d, 51), None, 900, 3) * au.env_exp(n, 0.18, 0.003)
    punch = au.tone(np.geomspace(140, 40, n), d) * au.env_exp(n, 0.12)
    hiss = au.fft_filter(au.noise(d, 52), 2500, 9000) * au.env_exp(n, 0.06)
    rng = np.random.default_rng(53)
    crackle = np.zeros(n)
    for _ in range(60):
        i = int(rng.uniform(0.02, 0.6) * RATE)
        crackle[i] += rng.uniform(-1, 1) * (1 - i / n)
    crackle = au.fft_filter(crackle, 1500, 8000) * 6
    _save(out, "firehit.wav", 1.0 * boom + 0.9 * punch + 0.35 * hiss + 0.4 * crackle)


def down(out):
    """Knock-out: a body hitting the boards, a deep thud and a short
    rumble."""
    d = 0.9
    n = int(d * RATE)
    thud = au.tone(np.geomspace(95, 38, n), d) * au.env_exp(n, 0.16, 0.002)
    slap = au.fft_filter(au.noise(d, 61), 200, 2500) * au.env_exp(n, 0.035, 0.001)
    rumble = au.fft_filter(au.noise(d, 62), None, 300, 3) * au.env_adsr(n, 0.01, 0.1, 0.4, 0.6)
    # a second, smaller bounce
    bounce = np.pad(0.4 * (au.tone(np.geomspace(85, 45, n // 2), n / 2 / RATE) * au.env_exp(n // 2, 0.07)),
                    (int(0.2 * RATE), 0))
    _save(out, "down.wav", au.mix(1.0 * thud, 0.7 * slap, 0.9 * rumble, bounce))


def jing(out):
    """The round-start gong: inharmonic partials that shimmer and ring."""
    d = 3.2
    n = int(d * RATE)
    f = 110.0
    x = np.zeros(n)
    partials = ((1.0, 1.0, 1.6), (1.52, 0.7, 1.3), (2.0, 0.45, 1.1), (2.41, 0.55, 0.9), (2.93, 0.35, 0.8),
                (3.57, 0.3, 0.6), (4.2, 0.25, 0.5), (5.33, 0.15, 0.35), (6.8, 0.1, 0.25))
    for k, (r, a, tau) in enumerate(partials):
        # each partial beats against a slightly detuned twin
        beat = 1.0 + 0.35 * np.sin(2 * np.pi * (0.7 + 0.37 * k) * np.arange(n) / RATE)
        x += a * au.tone(f * r, d, phase=k) * au.env_exp(n, tau, 0.004) * beat
        x += 0.5 * a * au.tone(f * r * 1.004, d, phase=2 * k) * au.env_exp(n, tau * 0.9, 0.004)
    strike = au.fft_filter(au.noise(d, 71), 300, 4000) * au.env_exp(n, 0.03)
    # a swell of the low hum after the strike
    hum = au.tone(f * 0.5, d) * au.env_adsr(n, 0.3, 0.5, 0.4, 2.0) * 0.35
    _save(out, "jing.wav", x + 0.5 * strike + hum)


def _announcer(out, name, text, speed, effects):
    with au.TempDir() as tmp:
        raw = au.scratch(tmp, "raw.wav")
        au.flite(text, raw, "awb", 165.0 / speed)
        # the call starts on its event: the silence before it is cut
        au.sox(raw, _path(out, name), "silence", 1, 0.01, "0.5%", *effects)
    au.relevel_file(_path(out, name), "voice")


def youwin(out):
    _announcer(out, "youwin.wav", "You win!", 125,
               ["pitch", -250, "overdrive", 4, "bass", 6, "echo", 0.8, 0.7, 60, 0.25, "reverb", 40, "norm", -1])


def youlose(out):
    _announcer(out, "youlose.wav", "You lose.", 110,
               ["pitch", -400, "bass", 6, "echo", 0.8, 0.7, 80, 0.3, "reverb", 55, "norm", -1])


JOBS = [ding, subding, chalkak, subchal, error, s_wav, a_wav, firehit, down, jing, youwin, youlose]
