#!/usr/bin/python3
"""Generates tagfight's default content pack.

    contentgen.py --out DIR [--readme-moves FILE] [--only PARTS] [--jobs N] [--icons DIR]

writes DIR/logo (palette, front-end, effect and status pictures, the two
movies), DIR/sound (music, effects, announcer and character voices) and the
twelve character folders DIR/ca .. DIR/cl (characters and their stages).
PARTS is a comma list of logo, effects, sound, music, voices, movies, stages,
characters (default: all). --icons DIR also writes the desktop icon at 48,
128 and 256 pixels (DIR/NxN/tagfight.png), outside the pack. Two runs give
the same bytes.
"""

import argparse
import multiprocessing
import os
import shutil
import subprocess
import sys
import time

# One thread per worker: the jobs run side by side already.
for _var in ("OPENBLAS_NUM_THREADS", "OMP_NUM_THREADS", "MKL_NUM_THREADS"):
    os.environ.setdefault(_var, "1")

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

SOUND_FONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
PARTS = ("logo", "effects", "sound", "music", "voices", "movies", "stages", "characters")
# What each part needs besides Python's cairo, Pango and numpy.
TOOLS = {
    "music": [("fluidsynth", "fluidsynth")],
    "voices": [("espeak-ng", "espeak-ng"), ("sox", "sox"), ("flite", "flite")],
    "sound": [("flite", "flite"), ("sox", "sox")],
    "movies": [("ffmpeg", "ffmpeg"), ("fluidsynth", "fluidsynth")],
}


def fail(text):
    sys.stderr.write(f"contentgen: {text}\n")
    sys.exit(1)


def check_environment(parts):
    try:
        import cairo  # noqa: F401
        import numpy  # noqa: F401
        import gi
        gi.require_version("Pango", "1.0")
        gi.require_version("PangoCairo", "1.0")
        from gi.repository import Pango, PangoCairo  # noqa: F401
        gi.require_foreign("cairo")
    except (ImportError, ValueError) as e:
        fail(f"missing Python module ({e}); install python3-cairo, python3-gi, python3-gi-cairo, "
             "gir1.2-pango-1.0 and python3-numpy")
    import textart
    missing = textart.missing_fonts()
    if missing:
        fail(f"missing font {', '.join(missing)}; install fonts-dejavu-core and fonts-dejavu-extra")
    for part in parts:
        for tool, package in TOOLS.get(part, []):
            if shutil.which(tool) is None:
                fail(f"missing tool '{tool}' (needed for {part}); install the Debian package {package}")
    if ("music" in parts or "movies" in parts) and not os.path.exists(SOUND_FONT):
        fail(f"missing sound font {SOUND_FONT}; install fluid-soundfont-gm")


def job_list(parts):
    """(module name, function name) of every independent job."""
    import frontend
    import effects
    import sounds
    import music
    import voices
    import movies
    import stages
    mods = {"logo": frontend, "effects": effects, "sound": sounds, "music": music, "voices": voices,
            "movies": movies, "stages": stages}
    # The longest jobs first, so that the workers finish together.
    order = ["movies", "music", "stages", "voices", "logo", "effects", "sound"]
    jobs = []
    for part in sorted(parts, key=lambda p: order.index(p) if p in order else len(order)):
        mod = mods.get(part)
        if mod is None:
            continue
        jobs.extend((mod.__name__, f.__name__) for f in mod.JOBS)
    return jobs


def run_job(args):
    modname, funcname, out = args
    import importlib
    start = time.time()
    mod = importlib.import_module(modname)
    getattr(mod, funcname)(out)
    return modname, funcname, time.time() - start


def characters(out):
    """The twelve fighters and their portraits; returns the README moves list."""
    import characters as chars
    return chars.generate(out)


def main():
    ap = argparse.ArgumentParser(description="Generates the default content pack.")
    ap.add_argument("--out", required=True, help="the game folder to write into")
    ap.add_argument("--readme-moves", help="where to write the moves list (Markdown)")
    ap.add_argument("--only", help="comma list of parts: " + ",".join(PARTS))
    ap.add_argument("--jobs", type=int, default=0, help="worker processes (default: one per core)")
    ap.add_argument("--icons", help="also write the desktop icons into this folder")
    a = ap.parse_args()
    parts = PARTS if not a.only else tuple(p.strip() for p in a.only.split(",") if p.strip())
    for p in parts:
        if p not in PARTS:
            fail(f"unknown part '{p}' (known: {', '.join(PARTS)})")
    check_environment(parts)
    out = os.path.abspath(a.out)
    for sub in ["logo", "sound"] + ["c" + c for c in "abcdefghijkl"]:
        os.makedirs(os.path.join(out, sub), exist_ok=True)
    os.environ["CONTENTGEN_OUT"] = out
    # Each tool's output must not depend on the locale or the time.
    os.environ["LC_ALL"] = "C"
    os.environ["SOURCE_DATE_EPOCH"] = "0"

    start = time.time()
    jobs = [(m, f, out) for (m, f) in job_list(parts)]
    nproc = a.jobs or min(len(jobs) or 1, os.cpu_count() or 1)
    failed = []
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(nproc) as pool:
        results = [pool.apply_async(run_job, (j,)) for j in jobs]
        moves = characters(out) if "characters" in parts else None
        for j, r in zip(jobs, results):
            try:
                r.get()
            except subprocess.CalledProcessError as e:
                failed.append(f"{j[0]}.{j[1]}: {e.cmd[0]} failed ({e.returncode}): "
                              f"{(e.stderr or b'').decode(errors='replace').strip()[:300]}")
            except Exception as e:  # report every failed job, then stop
                failed.append(f"{j[0]}.{j[1]}: {type(e).__name__}: {e}")
    if failed:
        fail("generation failed:\n  " + "\n  ".join(failed))
    if a.icons:
        import icons
        icons.write(os.path.abspath(a.icons))
    if a.readme_moves:
        with open(a.readme_moves, "w", encoding="utf-8", newline="\n") as f:
            f.write(moves if moves else "Characters not generated yet.\n")
    print(f"contentgen: wrote {out} in {time.time() - start:.1f} s")


if __name__ == "__main__":
    main()
