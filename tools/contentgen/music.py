"""The two music loops of "sound": mmain.wav (title and select screens) and
mfight.wav (the fight). Each is composed here as General MIDI (a seeded
composer: chord progression, bass line, drums, a motif-based melody), played
by FluidSynth with the Fluid R3 GM sound font, and cut to one exact loop.

Seamless looping: the loop is rendered twice in a row, followed by the
first beat of a third time, and the second repetition is kept, so its start
already carries the reverb and the ringing notes of the repetition before
it; its first few milliseconds are blended with the start of the third
repetition, which is what truly follows the kept one. The loop length is a whole number of the synthesiser's 64-sample
blocks, so every repetition is rendered on the same event grid."""

import os
import struct

import numpy as np

import audio as au

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
TPB = 480  # MIDI ticks per beat
RATE = au.RATE

NOTE = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6, "G": 7,
        "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}
MINOR = [0, 2, 3, 5, 7, 8, 10]
HARM_MINOR = [0, 2, 3, 5, 7, 8, 11]

# Drum notes (channel 10).
KICK, SNARE, CLAP, HAT, OPEN_HAT, CRASH, RIDE, TOM_LO, TOM_MID, TOM_HI = 36, 38, 39, 42, 46, 49, 51, 45, 47, 50


def chord(name):
    """'Am' -> (root pitch class, intervals)."""
    if name.endswith("m"):
        return NOTE[name[:-1]], (0, 3, 7)
    return NOTE[name], (0, 4, 7)


class Song:
    def __init__(self, bpm):
        self.bpm = bpm
        self.events = []  # (tick, order, bytes)
        self.setup = []

    def program(self, ch, prog, volume=100, pan=64, reverb=40, chorus=0):
        self.setup += [bytes([0xC0 | ch, prog]), bytes([0xB0 | ch, 7, volume]), bytes([0xB0 | ch, 10, pan]),
                       bytes([0xB0 | ch, 91, reverb]), bytes([0xB0 | ch, 93, chorus])]

    def note(self, ch, beat, beats, pitch, vel):
        on = int(round(beat * TPB))
        off = int(round((beat + beats) * TPB)) - 8
        pitch = int(max(0, min(127, pitch)))
        vel = int(max(1, min(127, vel)))
        self.events.append((on, 1, bytes([0x90 | ch, pitch, vel])))
        self.events.append((max(on + 1, off), 0, bytes([0x80 | ch, pitch, 0])))

    def smf(self, repeats, loop_beats, lead_in_beats=0):
        """A format-0 MIDI file playing the loop `repeats` times, then the
        first lead_in_beats of it once more."""
        tempo = int(round(60_000_000 / self.bpm))
        evs = [(0, -2, b"\xff\x51\x03" + tempo.to_bytes(3, "big"))]
        evs += [(0, -1, e) for e in self.setup]
        span = loop_beats * TPB
        for r in range(repeats):
            evs += [(t + r * span, o, e) for (t, o, e) in self.events]
        lead = lead_in_beats * TPB
        ons = [(t, o, e) for (t, o, e) in self.events if t < lead and e[0] & 0xF0 == 0x90]
        evs += [(t + repeats * span, o, e) for (t, o, e) in ons]
        evs += [(repeats * span + lead, 0, bytes([0x80 | (e[0] & 15), e[1], 0])) for (t, o, e) in ons]
        evs.append((repeats * span + lead + TPB, 2, b"\xff\x2f\x00"))
        evs.sort(key=lambda e: (e[0], e[1]))
        data = bytearray()
        last = 0
        for t, _, e in evs:
            data += _varlen(t - last) + e
            last = t
        return b"MThd" + struct.pack(">IHHH", 6, 0, 1, TPB) + b"MTrk" + struct.pack(">I", len(data)) + bytes(data)


def _varlen(v):
    out = [v & 0x7F]
    v >>= 7
    while v:
        out.append(0x80 | (v & 0x7F))
        v >>= 7
    return bytes(reversed(out))


# Composition helpers ---------------------------------------------------------

RHYTHMS = [
    [1, 1, 1, 1], [1.5, 0.5, 1, 1], [0.5, 0.5, 1, 2], [1, 0.5, 0.5, 2], [2, 1, 1], [0.5, 0.5, 0.5, 0.5, 2],
    [1.5, 1.5, 1], [0.75, 0.75, 0.5, 2], [1, 1, 2],
]


def _scale_pitches(tonic, scale, lo, hi):
    return [p for p in range(lo, hi + 1) if (p - tonic) % 12 in scale]


def melody(song, ch, rng, progression, start_bar, bars, tonic, scale, lo, hi, vel, motif_bars=2, start_pitch=None):
    """A melody over the chords built from two-bar motifs: A, A (moved to the
    new chords), B, A', so the tune repeats enough to be remembered."""
    pitches = _scale_pitches(tonic, scale, lo, hi)
    rhythm_a = [RHYTHMS[rng.integers(len(RHYTHMS))] for _ in range(motif_bars)]
    rhythm_b = [RHYTHMS[rng.integers(len(RHYTHMS))] for _ in range(motif_bars)]
    cur = start_pitch if start_pitch is not None else pitches[len(pitches) // 2]
    contour_a = [int(rng.integers(-2, 3)) for _ in range(16)]
    contour_b = [int(rng.integers(-3, 4)) for _ in range(16)]
    for b in range(bars):
        phrase = (b // motif_bars) % 4
        rhythm = (rhythm_b if phrase == 2 else rhythm_a)[b % motif_bars]
        contour = contour_b if phrase == 2 else contour_a
        root, ivs = chord(progression[(start_bar + b) % len(progression)])
        tones = {(root + i) % 12 for i in ivs}
        beat = 0.0
        for k, d in enumerate(rhythm):
            strong = beat in (0.0, 2.0) or d >= 2
            idx = pitches.index(min(pitches, key=lambda p: abs(p - cur)))
            step = contour[(k + 3 * (b % motif_bars)) % len(contour)]
            if phrase == 3 and b % motif_bars == motif_bars - 1 and k == len(rhythm) - 1:
                step = 0
            idx = max(0, min(len(pitches) - 1, idx + step))
            cur = pitches[idx]
            if strong:
                cands = [p for p in pitches if p % 12 in tones]
                cur = min(cands, key=lambda p: (abs(p - cur), p))
            accent = 12 if beat == 0.0 else 0
            song.note(ch, (start_bar + b) * 4 + beat, d, cur, vel + accent - (6 if not strong else 0))
            beat += d


def pad(song, ch, progression, bars, vel, low=55, split=None):
    """Held chords in close position above `low`; split=2 restrikes twice a bar."""
    for b in range(bars):
        root, ivs = chord(progression[b % len(progression)])
        base = low + ((root - low) % 12)
        notes = sorted(base + i if base + i <= low + 16 else base + i - 12 for i in ivs)
        parts = split or 1
        for p in range(parts):
            for n in notes:
                song.note(ch, b * 4 + p * 4 / parts, 4 / parts, n, vel)


def bass(song, ch, progression, bars, pattern, vel, octave_base=36):
    """pattern: list of (beat, beats, offset in semitones from the root, or 'o' the octave, '5' the fifth)."""
    for b in range(bars):
        root, ivs = chord(progression[b % len(progression)])
        r = octave_base + ((root - octave_base) % 12)
        for beat, d, what in pattern:
            p = r + {"r": 0, "o": 12, "5": 7, "3": ivs[1]}.get(what, 0)
            song.note(ch, b * 4 + beat, d, p, vel + (8 if beat == 0 else 0))


def drums(song, bars, bar_pattern, fill_bars=(), fill=None, crash_bars=()):
    for b in range(bars):
        pat = fill if (b in fill_bars and fill) else bar_pattern
        for beat, note, vel in pat:
            song.note(9, b * 4 + beat, 0.25, note, vel)
        if b in crash_bars:
            song.note(9, b * 4, 1, CRASH, 100)


# The two themes -------------------------------------------------------------

def menu_theme():
    """Title theme in A minor, 120 beats a minute, 16 bars = exactly 32 s."""
    rng = np.random.default_rng(2024)
    song = Song(120)
    prog = ["Am", "F", "C", "G", "Am", "F", "G", "E", "F", "G", "Am", "Am", "F", "G", "C", "E"]
    song.program(0, 48, 80, 50, 70)   # strings
    song.program(1, 61, 92, 76, 50)   # brass section
    song.program(2, 33, 100, 64, 20)  # finger bass
    song.program(3, 46, 70, 90, 50)   # harp
    song.program(9, 0, 95, 64, 30)
    pad(song, 0, prog, 16, 62)
    for b in range(16):  # harp arpeggios
        root, ivs = chord(prog[b])
        base = 57 + ((root - 57) % 12)
        arp = [base, base + ivs[1], base + ivs[2], base + 12, base + ivs[2], base + ivs[1], base + 12, base + 7 + 12]
        for k, p in enumerate(arp):
            song.note(3, b * 4 + k * 0.5, 0.5, p, 60 + (10 if k % 4 == 0 else 0))
    bass(song, 2, prog, 16, [(0, 1.5, "r"), (1.5, 0.5, "r"), (2, 1, "5"), (3, 0.5, "o"), (3.5, 0.5, "5")], 88)
    melody(song, 1, rng, prog, 4, 12, NOTE["A"] + 60, HARM_MINOR, 64, 81, 84, start_pitch=69)
    groove = [(0, KICK, 100), (1, SNARE, 90), (1.5, KICK, 70), (2, KICK, 96), (3, SNARE, 92)]
    groove += [(k * 0.5, HAT, 55 + (15 if k % 2 == 0 else 0)) for k in range(8)]
    light = [(0, KICK, 80), (2, KICK, 70)] + [(k * 1.0, HAT, 50) for k in range(4)]
    fill = [(0, KICK, 100), (1, SNARE, 90), (2, TOM_HI, 90), (2.5, TOM_MID, 92), (3, TOM_LO, 96), (3.5, SNARE, 105)]
    for b in range(16):
        pat = light if b < 4 else (fill if b == 15 else groove)
        for beat, note, vel in pat:
            song.note(9, b * 4 + beat, 0.25, note, vel)
    song.note(9, 4 * 4, 1, CRASH, 96)
    song.note(9, 12 * 4, 1, CRASH, 90)
    return song, 64


def fight_theme():
    """Fight theme in E minor, 150 beats a minute, 20 bars = exactly 32 s."""
    rng = np.random.default_rng(777)
    song = Song(150)
    prog = ["Em", "Em", "C", "D", "Em", "Em", "C", "B", "Am", "C", "D", "Em", "Am", "C", "B", "B",
            "Em", "C", "D", "B"]
    song.program(0, 30, 84, 40, 30)   # distortion guitar
    song.program(1, 81, 86, 88, 40)   # saw lead
    song.program(2, 34, 104, 64, 10)  # picked bass
    song.program(3, 50, 60, 64, 60)   # synth strings
    song.program(9, 0, 105, 64, 20)
    # power chords on the guitar, chugged in eighths with accents
    for b in range(20):
        root, _ = chord(prog[b])
        r = 40 + ((root - 40) % 12)
        for k in range(8):
            acc = k in (0, 3, 6)
            d = 0.5 if not acc else 0.5
            for p in (r, r + 7, r + 12):
                song.note(0, b * 4 + k * 0.5, d, p, 92 if acc else 66)
    pad(song, 3, prog, 20, 50, low=59)
    bass(song, 2, prog, 20, [(k * 0.5, 0.5, "o" if k in (3, 7) else "r") for k in range(8)], 90, 28)
    melody(song, 1, rng, prog, 2, 16, NOTE["E"] + 60, MINOR, 64, 83, 88, start_pitch=71)
    beat = [(0, KICK, 110), (0.5, KICK, 80), (1, SNARE, 105), (2, KICK, 106), (2.5, KICK, 90), (3, SNARE, 108)]
    beat += [(k * 0.5, HAT, 62 + (16 if k % 2 == 0 else 0)) for k in range(8)]
    fill = [(0, KICK, 110), (0.5, SNARE, 90), (1, SNARE, 100), (1.5, TOM_HI, 95), (2, TOM_HI, 100),
            (2.5, TOM_MID, 100), (3, TOM_LO, 105), (3.25, TOM_LO, 95), (3.5, SNARE, 110), (3.75, SNARE, 115)]
    drums(song, 20, beat, fill_bars=(9, 19), fill=fill, crash_bars=(0, 2, 10, 16))
    return song, 80


# Rendering -------------------------------------------------------------------

def synthesise(smf, gain=0.5):
    """Plays a MIDI file (bytes) with FluidSynth: float stereo samples."""
    with au.TempDir() as tmp:
        mid = au.scratch(tmp, "song.mid")
        raw = au.scratch(tmp, "song.raw")
        with open(mid, "wb") as f:
            f.write(smf)
        au.run(["fluidsynth", "-n", "-i", "-q", "-C", "0", "-R", "1", "-g", str(gain), "-r", str(RATE),
                "-o", "synth.sample-rate=%d" % RATE, "-o", "synth.cpu-cores=1",
                "-T", "raw", "-O", "float", "-E", "little", "-F", raw, SOUND_FONT, mid])
        return np.fromfile(raw, dtype="<f4").astype(np.float64).reshape(-1, 2)


def excerpt(song, first_beat, beats, at_beat):
    """A new song of the same sounds playing beats first_beat .. first_beat +
    beats of song, starting at beat at_beat; notes cut at the end."""
    part = Song(song.bpm)
    part.setup = list(song.setup)
    lo, hi, shift = first_beat * TPB, (first_beat + beats) * TPB, (at_beat - first_beat) * TPB
    ons = {}
    for t, o, e in sorted(song.events, key=lambda ev: (ev[0], ev[1])):
        key = (e[0] & 15, e[1])
        if e[0] & 0xF0 == 0x90 and lo <= t < hi:
            ons[key] = t
            part.events.append((t + shift, o, e))
        elif e[0] & 0xF0 == 0x80 and key in ons:
            del ons[key]
            part.events.append((min(t, hi) + shift, o, e))
    part.events += [(hi + shift, 0, bytes([0x80 | ch, p, 0])) for ch, p in ons]
    return part


def render_loop(song, loop_beats, dst, gain=0.5):
    loop = int(round(loop_beats * 60 / song.bpm * RATE))
    assert loop % 64 == 0, "the loop must fill whole synthesiser blocks"
    x = synthesise(song.smf(2, loop_beats, 1), gain)
    need = 2 * loop + 512
    if len(x) < need:
        x = np.pad(x, ((0, need - len(x)), (0, 0)))
    seg = x[loop:2 * loop].copy()
    fade = 256
    w = (np.arange(fade) / fade)[:, None]
    seg[:fade] = x[2 * loop:2 * loop + fade] * (1 - w) + seg[:fade] * w
    peak = np.max(np.abs(seg))
    seg = np.tanh(seg * (0.9 / peak) * 1.2) / np.tanh(1.2)  # gentle limiting, sample by sample
    au.write_level(dst, seg, "music", channels=2)


def mmain(out):
    song, beats = menu_theme()
    render_loop(song, beats, os.path.join(out, "sound", "mmain.wav"))


def mfight(out):
    song, beats = fight_theme()
    render_loop(song, beats, os.path.join(out, "sound", "mfight.wav"))


JOBS = [mmain, mfight]
