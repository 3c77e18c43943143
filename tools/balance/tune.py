#!/usr/bin/python3
"""Tries the generator's balance constants against the scripted grid and
computer-against-computer matches, without regenerating the whole pack.

    tools/balance/tune.py [--set NAME=VALUE ...] [--search N] [--player-seeds N]
                          [--player-chars N] [--cpu-seeds N] [--jobs J] [--binary FILE]

A trial pack is a scratch folder beside the build's game folder: every file
of the game folder linked, and each character's act.dat written anew by the
generator (tools/contentgen/characters) with the constants changed. The
sprite sheets (which take most of the generator's time) are made once and
kept while the poses they show stay the same. NAME is a constant of
characters/moves.py (PACE, NORMAL_PACE, STRIKE_PACE, THROW_PACE, CPU_PACE,
FIRE_PACE, JUMP_PACE) or a character's field (power.c, kick_power.c, cpu_a.c, cpu_b.c,
throw.c for character c). Prints, per trial, the scripted grid's worst
cell, the cells over 25 %, the masher's share, side 1's share and the
character win rates, each with its sampling error. --search N tries N
random steps from the given constants and keeps the best by score().
Needs numpy (the generator's own requirement): run it with /usr/bin/python3.
"""

import argparse
import math
import os
import random
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "contentgen"))

from balance import players, runner  # noqa: E402
from characters import build, datafiles, moves, sheet  # noqa: E402
import characters.roster  # noqa: E402  (the package names a list of the cast "roster")

roster = sys.modules["characters.roster"]

MOVE_CONSTANTS = ("PACE", "NORMAL_PACE", "STRIKE_PACE", "THROW_PACE", "CPU_PACE", "FIRE_PACE", "JUMP_PACE")
FIGHTER_FIELDS = ("power", "kick_power", "cpu_a", "cpu_b", "throw")
_SHEETS = {}


def defaults():
    """The constants as the generator has them."""
    out = {k: getattr(moves, k) for k in MOVE_CONSTANTS}
    for f in roster.ROSTER:
        for k in ("cpu_a", "cpu_b"):
            out[f"{k}.{f.code}"] = getattr(f, k)
        for k in ("power", "kick_power", "throw"):
            out[f"{k}.{f.code}"] = getattr(f.moves, k)
    return out


def _apply(params):
    """Sets the generator's constants; returns what to restore."""
    saved = defaults()
    for k in MOVE_CONSTANTS:
        v = params.get(k, saved[k])
        setattr(moves, k, v)
        if hasattr(roster, k):
            setattr(roster, k, v)
    # the pace defaults of the damage helpers are bound where they are defined
    moves._d.__defaults__ = (False, moves.PACE)
    moves._light.__defaults__ = (False, moves.NORMAL_PACE)
    for i, f in enumerate(roster.ROSTER):
        fields = {k: params.get(f"{k}.{f.code}", saved[f"{k}.{f.code}"]) for k in FIGHTER_FIELDS}
        m = moves.replace(f.moves, power=fields["power"], kick_power=fields["kick_power"], throw=int(fields["throw"]))
        roster.ROSTER[i] = moves.replace(f, moves=m, cpu_a=int(fields["cpu_a"]), cpu_b=int(fields["cpu_b"]))
        roster.BY_CODE[f.code] = roster.ROSTER[i]
    build.BY_CODE.update(roster.BY_CODE)
    return saved


def act_lines(code):
    f, P, A, names = build.prepare(code)
    key = (code, tuple(names))
    if key not in _SHEETS:
        _SHEETS[key] = sheet.build(f, P, names)
    return datafiles.act_lines(f, A, _SHEETS[key])


def make_pack(game, folder, params, codes=runner.CODES):
    """A trial pack in folder: game's files linked, the act.dat files of the
    characters of codes made with params (the others' linked too)."""
    os.makedirs(folder, exist_ok=True)
    saved = _apply(params)
    try:
        for name in os.listdir(game):
            src = os.path.join(game, name)
            dst = os.path.join(folder, name)
            if len(name) == 2 and name[0] == "c" and name[1] in codes and os.path.isdir(src):
                os.makedirs(dst, exist_ok=True)
                for inner in os.listdir(src):
                    if inner != "act.dat":
                        os.symlink(os.path.join(src, inner), os.path.join(dst, inner))
                datafiles.write(os.path.join(dst, "act.dat"), act_lines(name[1]))
            else:
                os.symlink(src, dst)
    finally:
        _apply(saved)
    return folder


def evaluate(pack, args):
    """The figures of a trial pack."""
    grid = players.matches(players.GRID, range(1, args.player_seeds + 1), pack, args.level, False, args.player_chars)
    # the masher's share is a target of its own: more of its matches
    grid += players.matches([players.MASHER], range(101, 101 + args.mash_seeds), pack, args.level, False, 12)
    cpu = runner.single_pairings(range(1, args.cpu_seeds + 1))
    cpu = [runner.Match(m.codes, 700000 + i, cpu2=True, trace=False) for i, m in enumerate(cpu)]
    results = runner.run_many(grid + cpu, args.jobs, args.binary, pack)
    rg, rc = results[:len(grid)], results[len(grid):]
    fails = [r for r in results if not r.ok]
    tab, _ = players.table(rg)
    rows, worst = players.summary(tab, list(players.GRID))
    per_cell = min(v[1] for row in tab.values() for v in row.values())
    over = sum(1 for n in rows for c, p in rows[n][0].items() if p > 25)
    mash = rows[players.MASHER][1]
    ok = [r for r in rc if r.ok]
    s1 = sum(1 for r in ok if r.winner == 1)
    chars = {}
    for c in runner.CODES:
        mine = [r for r in ok if c in (r.match.codes[0], r.match.codes[2]) and r.match.codes[0] != r.match.codes[2]]
        won = sum(1 for r in mine if r.match.codes[2 * (r.winner - 1)] == c)
        chars[c] = 100.0 * won / len(mine) if mine else 0.0
    return {"worst": worst, "over": over, "cells": sum(len(r[0]) for r in rows.values()), "per_cell": per_cell,
            "mash": mash, "mash_n": rows[players.MASHER][4], "mean": sum(r[1] for r in rows.values()) / len(rows),
            "side1": 100.0 * s1 / len(ok) if ok else 0.0, "singles": len(ok), "chars": chars, "fails": len(fails)}


def score(fig):
    """Lower is better: cells over 25 %, the masher outside 10-35 %, side 1
    outside 47-53 % and characters outside 42-58 %, in points."""
    s = 4.0 * fig["over"] + max(0.0, fig["worst"][0] - 25)
    s += 3.0 * max(0.0, 10 - fig["mash"]) + max(0.0, fig["mash"] - 35)
    s += 2.0 * max(0.0, abs(fig["side1"] - 50) - 3)
    s += sum(max(0.0, abs(v - 50) - 8) for v in fig["chars"].values())
    return s


def show(params, fig, base):
    changed = {k: v for k, v in params.items() if base.get(k) != v}
    n = fig["per_cell"]
    print(f"changed: {changed}")
    print(f"  grid: worst {fig['worst'][0]:.0f} % ({fig['worst'][1]} vs {fig['worst'][2]}), cells over 25 %: "
          f"{fig['over']} of {fig['cells']} ({n} per cell: one cell's error at 25 % is ± "
          f"{100 * math.sqrt(0.1875 / n):.0f} points); mean {fig['mean']:.1f} %")
    m = fig["mash"]
    print(f"  masher {m:.1f} % (± {100 * math.sqrt(max(m, 1) / 100 * (1 - m / 100) / fig['mash_n']):.1f}); "
          f"side 1 {fig['side1']:.1f} % (± {100 * math.sqrt(0.25 / max(1, fig['singles'])):.1f}, "
          f"{fig['singles']} singles); failures {fig['fails']}")
    print("  characters: " + " ".join(f"{c} {v:.0f}" for c, v in fig["chars"].items()) + f"; score {score(fig):.1f}")
    sys.stdout.flush()


def step(params, rng):
    """A random neighbour of params."""
    p = dict(params)
    k = rng.choice(list(p))
    if k.startswith(("cpu_a.", "cpu_b.")):
        p[k] = max(1, min(10, p[k] + rng.choice((-1, 1))))
    elif k.startswith("throw."):
        p[k] = max(40, int(p[k] * rng.choice((0.85, 1.15))))
    else:
        p[k] = round(p[k] * rng.choice((0.85, 0.92, 1.08, 1.15)), 3)
    return p


def main(argv=None):
    ap = argparse.ArgumentParser(description="Tries balance constants of the generator.")
    ap.add_argument("--set", action="append", default=[], metavar="NAME=VALUE")
    ap.add_argument("--search", type=int, default=0, help="random steps to try after the first trial")
    ap.add_argument("--player-seeds", type=int, default=1)
    ap.add_argument("--player-chars", type=int, default=2, help="player characters per computer character (divides 12)")
    ap.add_argument("--level", default="normal", choices=("easy", "normal", "hard"), help="of the scripted grid")
    ap.add_argument("--mash-seeds", type=int, default=2, help="further seeds of the masher against every pairing")
    ap.add_argument("--cpu-seeds", type=int, default=2, help="seeds per ordered single pairing")
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--rng", type=int, default=1)
    args = ap.parse_args(argv)
    base = defaults()
    params = dict(base)
    for item in args.set:
        k, _, v = item.partition("=")
        if k not in base:
            ap.error(f"unknown constant {k}")
        params[k] = type(base[k])(float(v)) if isinstance(base[k], int) else float(v)
    game = os.path.dirname(os.path.abspath(args.binary))
    rng = random.Random(args.rng)
    best, best_score = None, None
    trial = params
    for n in range(args.search + 1):
        folder = tempfile.mkdtemp(prefix="tagfight-tune-")
        try:
            fig = evaluate(make_pack(game, folder, trial), args)
        finally:
            shutil.rmtree(folder, ignore_errors=True)
        show(trial, fig, base)
        if best_score is None or score(fig) < best_score:
            best, best_score = trial, score(fig)
            print(f"  best so far (trial {n})")
        trial = step(best, rng)
    print("best: " + " ".join(f"--set {k}={v}" for k, v in best.items() if base.get(k) != v))
    return 0


if __name__ == "__main__":
    sys.exit(main())
