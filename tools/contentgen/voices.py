"""Character voices of "sound": for each code a..l a hit cry ("hit" + code),
a special-move shout ("y" + code) and a win line ("w" + code). Spoken by
espeak-ng with a voice, pitch and speed per character and shaped by sox
(pitch, drive, echo, a metal ring for the cyborg, a cavern for the
sorcerer), so every fighter sounds like itself."""

import os

import audio as au

CODES = "abcdefghijkl"

# Per character: espeak voice, pitch (0..99), speed (words a minute), sox
# colouring for every line, then the three lines (hit cry, shout, win line).
VOICES = {
    "a": ("en-us+m3", 46, 165, ["bass", 3],
          "Ugh!", "Hyaah!", "Balance always wins."),
    "b": ("en-us+m7", 62, 200, ["treble", 4],
          "Agh!", "Shah!", "Too slow. Way too slow!"),
    "c": ("en-us+m1", 18, 125, ["pitch", -300, "overdrive", 6, "bass", 8],
          "Oof!", "Raaah!", "Nobody escapes my grip!"),
    "d": ("en-us+f2", 60, 185, ["treble", 3, "echo", 0.8, 0.6, 40, 0.2],
          "Ah!", "Hssa!", "Gone, like the wind."),
    "e": ("en-us+m2", 38, 175, ["overdrive", 4, "bass", 2],
          "Argh!", "Take that!", "That all you got?"),
    "f": ("en-gb+m6", 28, 125, ["bass", 5, "reverb", 45],
          "Hmph!", "Hooo, hah!", "Peace returns to this place."),
    "g": ("en-gb+m4", 34, 170, ["overdrive", 2, "highpass", 250, "treble", 5],
          "Gah!", "Fire in the hole!", "Mission complete. Stand down."),
    "h": ("en-us+f4", 72, 180, ["treble", 2],
          "Ai!", "Eh, ha!", "Can you feel the rhythm?"),
    "i": ("en-us+m4", 36, 160, ["overdrive", 5, "bass", 4],
          "Ungh!", "Boom!", "Stay down, champ."),
    "j": ("en-gb+m5", 50, 150, ["echo", 0.8, 0.5, 30, 0.15],
          "Guh!", "Hyaa-ah!", "Reach decides every fight."),
    "k": ("en-us+m1", 40, 140, ["pitch", -200, "flanger", 0, 2, 0, 70, 2, "sine", 25, "tremolo", 90, 40],
          "Damage.", "Engage.", "Target neutralised."),
    "l": ("en-gb+m3", 12, 115, ["pitch", -500, "bass", 6, "echo", 0.8, 0.7, 120, 0.35, "reverb", 70],
          "Insolent!", "Burn!", "Kneel before the storm."),
}


def _line(code, kind, text, dst, tmp):
    voice, pitch, speed, colour, *_ = VOICES[code]
    raw = au.scratch(tmp, f"{kind}{code}.wav")
    if kind == "hit":
        # a cry: short, forced, pitched up at the start
        au.espeak(text, raw, voice, min(99, pitch + 15), speed + 60, 180)
        shape, tail = ["trim", 0, 0.55, "pitch", 150] + colour + ["overdrive", 3], 0.12
    elif kind == "y":
        au.espeak(text, raw, voice, min(99, pitch + 10), speed + 30, 190)
        shape, tail = ["tempo", 1.1] + colour + ["overdrive", 2], 0.15
    else:
        au.espeak(text, raw, voice, pitch, speed, 170)
        shape, tail = colour, 0.2
    # the silence before the voice is cut so that it starts on the event
    shaped = au.scratch(tmp, f"shaped{kind}{code}.wav")
    au.sox(raw, shaped, "silence", 1, 0.01, "0.5%", *shape)
    au.sox(shaped, dst, "fade", "t", 0.005, 0, tail, "norm", -1.5)


def generate_code(out, code):
    with au.TempDir() as tmp:
        _, _, _, _, hit, shout, win = VOICES[code]
        _line(code, "hit", hit, os.path.join(out, "sound", f"hit{code}.wav"), tmp)
        _line(code, "y", shout, os.path.join(out, "sound", f"y{code}.wav"), tmp)
        _line(code, "w", win, os.path.join(out, "sound", f"w{code}.wav"), tmp)


def _job(code):
    def job(out):
        generate_code(out, code)
    job.__name__ = f"voices_{code}"
    return job


for _c in CODES:
    globals()[f"voices_{_c}"] = _job(_c)

JOBS = [globals()[f"voices_{c}"] for c in CODES]
