"""Character voices of "sound": for each code a..l a hit cry ("hit" + code),
a special-move shout ("y" + code) and a win line ("w" + code). The cry and
the shout are synthesised as a voice in pain and in effort (shouts.py),
pitched and sized per character; the win line is a victory shout, then the
character's line spoken by flite (espeak-ng for the cyborg's machine voice)
at the character's pitch and speed. All three are shaped by sox (pitch,
drive, echo, a metal ring for the cyborg, a cavern for the sorcerer), so
every fighter sounds like itself."""

import os

import numpy as np

import audio as au
import shouts

CODES = "abcdefghijkl"

# Per character: espeak voice, pitch (0..99), speed (words a minute), sox
# colouring for every line, then the three lines (hit cry, shout, win line).
# The character package's roster overrides voice, pitch, speed and lines
# (see _profiles); the colouring stays the one given here.
VOICES = {
    "a": ("en-us+m3", 46, 165, ["bass", 3],
          "Ugh!", "Hyaah!", "Balance always wins."),
    "b": ("en-us+f3", 62, 190, ["treble", 4],
          "Ah!", "Shah!", "Too slow. Way too slow!"),
    "c": ("en-us+m7", 18, 125, ["pitch", -300, "overdrive", 6, "bass", 8],
          "Oof!", "Raaah!", "Nobody escapes my grip!"),
    "d": ("en-us+f2", 58, 185, ["treble", 3, "echo", 0.8, 0.6, 40, 0.2],
          "Ah!", "Hssa!", "Gone, like the wind."),
    "e": ("en-us+m2", 38, 175, ["overdrive", 4, "bass", 2],
          "Argh!", "Take that!", "That all you got?"),
    "f": ("en-gb+m1", 28, 125, ["bass", 5, "reverb", 45],
          "Hmph!", "Hooo, hah!", "Peace returns to this place."),
    "g": ("en-gb+f1", 40, 170, ["overdrive", 2, "highpass", 250, "treble", 5],
          "Gah!", "Fire in the hole!", "Mission complete. Stand down."),
    "h": ("en-us+m4", 52, 180, ["treble", 2],
          "Ai!", "Eh, ha!", "Can you feel the rhythm?"),
    "i": ("en-us+m6", 30, 160, ["overdrive", 5, "bass", 4],
          "Ungh!", "Boom!", "Stay down, champ."),
    "j": ("en-gb+f4", 56, 155, ["echo", 0.8, 0.5, 30, 0.15],
          "Guh!", "Hyaa-ah!", "Reach decides every fight."),
    "k": ("en-us+robosoft", 30, 130, ["pitch", -200, "flanger", 0, 2, 0, 70, 2, "sine", 25, "tremolo", 90, 40],
          "Damage.", "Engage.", "Target neutralised."),
    "l": ("en-gb+m5", 12, 115, ["pitch", -500, "bass", 6, "echo", 0.8, 0.7, 120, 0.35, "reverb", 70],
          "Insolent!", "Burn!", "Kneel before the storm."),
}

VARIANT_DIR = "/usr/lib/x86_64-linux-gnu/espeak-ng-data/voices/!v"
# Variant names a roster may use for a kind of voice rather than a file.
VARIANT_ALIASES = {"robot": "robosoft"}
def _variant(name, gender, default):
    name = VARIANT_ALIASES.get(name, name)
    if name and os.path.exists(os.path.join(VARIANT_DIR, name)):
        return name
    if gender in ("f", "m"):
        return gender + "1"
    return default


def _profiles():
    """VOICES with the character package's voice hints applied."""
    profiles = {c: list(v) for c, v in VOICES.items()}
    try:
        from characters import roster
    except ImportError:
        roster = []
    for entry in roster if isinstance(roster, list) else []:
        code, hint = entry.get("code"), entry.get("voice") or {}
        if code not in profiles:
            continue
        p = profiles[code]
        lang, _, default_variant = p[0].partition("+")
        p[0] = lang + "+" + _variant(hint.get("variant"), hint.get("gender"), default_variant)
        if isinstance(hint.get("pitch"), int):
            p[1] = max(0, min(99, hint["pitch"]))
        if isinstance(hint.get("speed"), int):
            p[2] = max(80, min(450, hint["speed"]))
        for i, key in ((4, "hit"), (5, "shout"), (6, "win")):
            if isinstance(hint.get(key), str) and hint[key].strip():
                p[i] = hint[key].strip()
    return profiles


def _voice_size(voice, pitch):
    """Speaking pitch (Hz) and formant scale of an espeak voice name and
    pitch (0..99): women higher and with a shorter vocal tract."""
    female = "+f" in voice
    if female:
        return 175.0 + 1.0 * pitch, 1.13 + pitch / 700.0
    return 82.0 + 1.1 * pitch, 0.93 + pitch / 550.0


# flite's voices and the pitch (Hz) each speaks at.
FLITE_VOICES = {"awb": 118.0, "rms": 100.0, "slt": 178.0}


def _speak(voice, pitch, speed, text, dst, tmp):
    """The win line at the character's pitch and speed, as a wave file at
    the game's rate."""
    if "robo" in voice:
        au.espeak(text, dst, voice, pitch, speed, 170)
        return
    f0, _ = _voice_size(voice, pitch)
    name = "slt" if "+f" in voice else ("awb" if pitch < 35 else "rms")
    raw = au.scratch(tmp, "flite.wav")
    au.flite(text, raw, name, max(0.7, min(1.4, 165.0 / speed)))
    cents = int(round(max(-600, min(600, 1200 * np.log2(f0 / FLITE_VOICES[name])))))
    au.sox(raw, dst, "pitch", cents)


def _cry_seconds(kind, text):
    letters = sum(ch.isalpha() for ch in text)
    base = 0.42 if kind == "hit" else 0.5
    return min(0.8, base + 0.03 * max(0, letters - 3))


def _line(profile, code, kind, text, dst, tmp):
    voice, pitch, speed, colour, *_ = profile
    raw = au.scratch(tmp, f"{kind}{code}.wav")
    if kind in ("hit", "y"):
        f0, scale = _voice_size(voice, pitch)
        strain = 0.1 if "robo" in voice else 0.5
        x = shouts.shout("pain" if kind == "hit" else "effort", text.strip("!.? "), f0, scale,
                         _cry_seconds(kind, text), 1000 + 10 * CODES.index(code) + (kind == "y"), strain)
        au.write_wav(raw, 0.5 * x)
        # shaped with the character's colour, pushed a little and given a
        # short room
        shape = colour + ["overdrive", 6, "reverb", 20, 50, 30]
        tail = 0.08
    else:
        # "Yeah!", a breath, then the line
        f0, scale = _voice_size(voice, pitch)
        whoop = shouts.shout("victory", "yeah", f0, scale, 0.62, 2000 + CODES.index(code),
                             0.1 if "robo" in voice else 0.3)
        spoken = au.scratch(tmp, f"spoken{code}.wav")
        _speak(voice, pitch, speed, text, spoken, tmp)
        trimmed = au.scratch(tmp, f"trimmed{code}.wav")
        au.sox(spoken, trimmed, "silence", 1, 0.01, "0.5%")
        line, _ = au.read_wav(trimmed)
        line = line if line.ndim == 1 else line.mean(axis=1)
        line = line * (0.5 / (np.max(np.abs(line)) + 1e-9))
        au.write_wav(raw, np.concatenate([0.45 * whoop, np.zeros(int(0.1 * au.RATE)), line]))
        shape, tail = colour, 0.2
    # every line starts on its event: no silence before the voice
    shaped = au.scratch(tmp, f"shaped{kind}{code}.wav")
    au.sox(raw, shaped, *shape)
    au.sox(shaped, dst, "fade", "t", 0.005, 0, tail, "norm", -1.5)
    au.relevel_file(dst, "voice")


def generate_code(out, code):
    profile = _profiles()[code]
    _, _, _, _, hit, shout, win = profile
    with au.TempDir() as tmp:
        _line(profile, code, "hit", hit, os.path.join(out, "sound", f"hit{code}.wav"), tmp)
        _line(profile, code, "y", shout, os.path.join(out, "sound", f"y{code}.wav"), tmp)
        _line(profile, code, "w", win, os.path.join(out, "sound", f"w{code}.wav"), tmp)


def _job(code):
    def job(out):
        generate_code(out, code)
    job.__name__ = f"voices_{code}"
    return job


for _c in CODES:
    globals()[f"voices_{_c}"] = _job(_c)

JOBS = [globals()[f"voices_{c}"] for c in CODES]
