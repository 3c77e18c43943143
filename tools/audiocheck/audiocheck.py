#!/usr/bin/python3
"""Measures the game's sound as a player hears it.

    audiocheck.py files DIR            loudness and peaks of DIR/sound/*.wav, by kind
    audiocheck.py mix FILE [--rate R]  clipping and peaks of a raw mix (S16LE stereo)
    audiocheck.py fight GAME [--codes abcd] [--seconds 60] [--seed 1] [--keep FILE]
                                       plays a computer-vs-computer match on the real
                                       mixer (SDL's disk audio driver) and measures its mix
    audiocheck.py session GAME [--script FILE] [--seconds 620] [--keep FILE] [--options "..."]
                                       plays the game from the start (intro, menus,
                                       matches) with a script of keys (default: the
                                       one-player ladder of ladder_script) and measures
                                       its mix

`files` exits with 1 when a sound breaks the pack's rules: a peak above
-6 dBFS, or a kind whose loudness spreads over more than 3 LU. `mix`,
`fight` and `session` exit with 1 when the mix clips or its true peak (the
peak between samples too, 4x oversampled as loudness meters do) is above
-1 dBFS. Loudness is EBU R128 (integrated,
LUFS) as tools/contentgen/loudness.py measures it."""

import argparse
import os
import shlex
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "contentgen"))
import loudness  # noqa: E402

PEAK_CEILING = -6.0   # dBFS, every effect and voice
KIND_SPREAD = 3.0     # LU, loudness range within a kind
FULL_SCALE = 32767
WINDOW = 0.010        # s, for the window peaks of a mix
TRUE_PEAK_LIMIT = -1.0  # dBFS, the mix
OVERSAMPLE = 4

KINDS = {
    "music": ("mmain", "mfight"),
    "fight effect": ("s", "a", "firehit", "down", "jing"),
    "menu effect": ("ding", "subding", "chalkak", "subchal", "error"),
    "announcer": ("youwin", "youlose"),
}


def kind_of(stem):
    for kind, stems in KINDS.items():
        if stem in stems:
            return kind
    for prefix, kind in (("hit", "hit voice"), ("y", "special voice"), ("w", "win voice")):
        if stem.startswith(prefix) and len(stem) == len(prefix) + 1:
            return kind
    return "other"


def read_wave(path):
    with wave.open(path, "rb") as w:
        n, ch, rate = w.getnframes(), w.getnchannels(), w.getframerate()
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: not 16-bit")
        x = np.frombuffer(w.readframes(n), dtype="<i2").astype(np.float64) / 32768.0
    return x.reshape(-1, ch), rate


def files(folder):
    sound = os.path.join(folder, "sound")
    rows = []
    for name in sorted(os.listdir(sound)):
        if not name.endswith(".wav"):
            continue
        x, rate = read_wave(os.path.join(sound, name))
        stem = name[:-4]
        rows.append((kind_of(stem), name, len(x) / rate, loudness.peak_db(x), loudness.integrated(x, rate)))
    print(f"{'file':14s} {'kind':14s} {'s':>5s} {'peak dBFS':>9s} {'LUFS':>6s}")
    for kind, name, secs, peak, lufs in sorted(rows):
        print(f"{name:14s} {kind:14s} {secs:5.2f} {peak:9.1f} {lufs:6.1f}")
    print()
    print(f"{'kind':14s} {'n':>3s} {'LUFS min':>8s} {'max':>6s} {'mean':>6s} {'peak max':>8s}")
    faults = []
    means = {}
    for kind in sorted({r[0] for r in rows}):
        ks = [r for r in rows if r[0] == kind]
        lu = np.array([r[4] for r in ks])
        peak = max(r[3] for r in ks)
        means[kind] = float(np.mean(lu))
        print(f"{kind:14s} {len(ks):3d} {lu.min():8.1f} {lu.max():6.1f} {lu.mean():6.1f} {peak:8.1f}")
        if lu.max() - lu.min() > KIND_SPREAD:
            faults.append(f"{kind}: loudness spreads over {lu.max() - lu.min():.1f} LU")
        if kind != "music":
            faults += [f"{r[1]}: peak {r[3]:.1f} dBFS" for r in ks if r[3] > PEAK_CEILING]
    if "music" in means and "fight effect" in means:
        print(f"\nfight effects stand {means['fight effect'] - means['music']:.1f} LU above the music")
    for f in faults:
        print("fault:", f)
    return 1 if faults else 0


def true_peak(samples, factor=OVERSAMPLE, block=8192, pad=256):
    """The highest absolute value of the band-limited signal between and at
    the samples (full scale 1.0), over both channels: each block, with pad
    samples either side faded in and out (silence before and after the
    recording), upsampled by zero-padding its spectrum."""
    x = samples.astype(np.float64) / 32768.0
    n = len(x)
    if n == 0:
        return 0.0
    peak = float(np.max(np.abs(x)))
    if n < 2 * pad + 4:
        return peak
    ext = np.pad(x, ((pad, pad), (0, 0)), mode="constant")
    fade = 0.5 - 0.5 * np.cos(np.pi * np.arange(pad) / pad)
    for start in range(0, n, block):
        seg = ext[start:min(n, start + block) + 2 * pad].copy()
        m = len(seg)
        seg[:pad] *= fade[:, None]
        seg[m - pad:] *= fade[::-1, None]
        spec = np.fft.rfft(seg, axis=0)
        up = np.zeros((factor * m // 2 + 1, seg.shape[1]), dtype=complex)
        up[:spec.shape[0]] = spec
        y = np.fft.irfft(up, n=factor * m, axis=0) * factor
        peak = max(peak, float(np.max(np.abs(y[pad * factor:(m - pad) * factor]))))
    return peak


def mix(samples, rate):
    """Figures of a mix (int16 array, shape (n, 2))."""
    n = len(samples)
    if n == 0:
        print("empty mix")
        return 1
    a = np.abs(samples.astype(np.int32))
    clipped = int(np.count_nonzero(a >= FULL_SCALE))
    minutes = n / rate / 60
    w = int(round(WINDOW * rate))
    frames = a.max(axis=1)[: (n // w) * w].reshape(-1, w).max(axis=1)
    active = frames > 0
    with np.errstate(divide="ignore"):
        wdb = 20 * np.log10(np.maximum(frames, 1) / 32768.0)
    x = samples.astype(np.float64) / 32768.0
    print(f"length {n / rate:.1f} s at {rate} Hz")
    print(f"clipped samples {clipped} ({clipped / minutes:.0f} a minute)")
    print(f"10 ms windows that reach full scale {100 * np.mean(frames >= FULL_SCALE):.2f} %")
    for lim in (-1.0, -3.0, -6.0):
        print(f"10 ms windows with a peak above {lim:.0f} dBFS {100 * np.mean(wdb > lim):.2f} %")
    if active.any():
        p = np.percentile(wdb[active], [50, 90, 99, 100])
        print("window peaks dBFS: median {:.1f}, 90 % {:.1f}, 99 % {:.1f}, max {:.1f}".format(*p))
    print(f"mix loudness {loudness.integrated(x, rate):.1f} LUFS")
    sample_peak = 20 * np.log10(max(int(a.max()), 1) / 32768.0)
    tp = 20 * np.log10(max(true_peak(samples), 1e-9))
    print(f"sample peak {sample_peak:.2f} dBFS, true peak {tp:.2f} dBFS (limit {TRUE_PEAK_LIMIT:.0f} dBFS)")
    return 1 if clipped or tp > TRUE_PEAK_LIMIT else 0


def read_raw(path):
    data = np.fromfile(path, dtype="<i2")
    return data[: len(data) // 2 * 2].reshape(-1, 2)


def fight(game, codes, seconds, seed, keep, rate):
    with tempfile.TemporaryDirectory(prefix="audiocheck-") as tmp:
        raw = keep or os.path.join(tmp, "mix.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, SDL_VIDEODRIVER="dummy")
        cmd = [game, "--versus", codes, "--cpu2", "--seed", str(seed), "--quit-after", str(int(seconds * 1000))]
        r = subprocess.run(cmd, env=env, cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           timeout=seconds + 60)
        if not os.path.exists(raw):
            print(f"no mix written: {r.stderr.strip()[-300:]}")
            return 2
        print(f"match {codes}, seed {seed}, {seconds:.0f} s of play: {r.stdout.strip()}")
        return mix(read_raw(raw), rate)


def ladder_script():
    """A one-player ladder: skips the intro, chooses 1 player and side 2's
    fighter, then in every 10 s taps heavy punch every 330 ms for 8.5 s
    (with --difficulty easy it wins nearly every match and climbs the whole
    ladder in about 560 s), Enter (on from the title menu after a lost run)
    and 1.5 s of nothing, so that a select screen's wait for the last key
    runs out."""
    lines = ["0 tap Space", "0 tap Space", "1000 tap Enter", "2500 tap Home"]
    for cycle in range(5000, 1_200_000, 10000):
        lines += [f"{t} tap PageUp" for t in range(cycle, cycle + 8500, 330)]
        lines.append(f"{cycle + 8500} tap Enter")
    return "".join(line + "\n" for line in lines)


def session(game, script, seconds, keep, rate, options):
    """The whole game from its start with a script of keys (the window on
    SDL's dummy video driver), its mix written by the disk audio driver."""
    with tempfile.TemporaryDirectory(prefix="audiocheck-") as tmp:
        raw = keep or os.path.join(tmp, "mix.raw")
        if not script:
            script = os.path.join(tmp, "ladder.script")
            with open(script, "w", encoding="ascii") as f:
                f.write(ladder_script())
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, SDL_VIDEODRIVER="dummy",
                   XDG_CONFIG_HOME=os.path.join(tmp, "config"), XDG_STATE_HOME=os.path.join(tmp, "state"))
        cmd = [game, "--window", "1", "--script", script, "--quit-after", str(int(seconds * 1000))] + options
        r = subprocess.run(cmd, env=env, cwd=tmp, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                           timeout=seconds * 2 + 120)
        if not os.path.exists(raw):
            print(f"no mix written: {r.stderr.strip()[-300:]}")
            return 2
        print(f"session {' '.join(options)} with {os.path.basename(script)}, {seconds:.0f} s, exit {r.returncode}")
        return mix(read_raw(raw), rate)


def main():
    ap = argparse.ArgumentParser(description="Measures the game's sounds and mix.")
    sub = ap.add_subparsers(dest="cmd", required=True)
    f = sub.add_parser("files")
    f.add_argument("folder")
    m = sub.add_parser("mix")
    m.add_argument("file")
    m.add_argument("--rate", type=int, default=22050)
    g = sub.add_parser("fight")
    g.add_argument("game")
    g.add_argument("--codes", default="abcd")
    g.add_argument("--seconds", type=float, default=60)
    g.add_argument("--seed", type=int, default=1)
    g.add_argument("--keep", help="write the raw mix here as well")
    g.add_argument("--rate", type=int, default=22050)
    s = sub.add_parser("session")
    s.add_argument("game")
    s.add_argument("--script", help="the keys (default: the one-player ladder)")
    s.add_argument("--seconds", type=float, default=620)
    s.add_argument("--keep", help="write the raw mix here as well")
    s.add_argument("--rate", type=int, default=22050)
    s.add_argument("--options", default="", help="more game options, in one argument")
    a = ap.parse_args()
    if a.cmd == "files":
        return files(a.folder)
    if a.cmd == "session":
        return session(os.path.abspath(a.game), a.script and os.path.abspath(a.script), a.seconds,
                       a.keep and os.path.abspath(a.keep), a.rate, shlex.split(a.options))
    if a.cmd == "mix":
        return mix(read_raw(a.file), a.rate)
    return fight(os.path.abspath(a.game), a.codes, a.seconds, a.seed, a.keep and os.path.abspath(a.keep), a.rate)


if __name__ == "__main__":
    sys.exit(main())
