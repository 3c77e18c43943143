#!/usr/bin/python3
"""Scripted players against the computer.

    tools/balance/players.py [--seeds N] [--jobs J] [--players NAMES] [--binary FILE] [--data DIR]

Each player is a script for side 2's keys, fed to a quick match in which
the computer plays side 1: every computer character against every
character of the player, once per seed. Prints, per player, the share of
matches the script won against each computer character.

The players (side 2 starts on the right, facing left: Left is forward):
  jab       taps light punch every 300 ms and never moves
  fire      repeats the projectile motion (down, forward, and the
            character's punch or kick)
  jumpkick  jumps in with a heavy kick, again and again
  holdback  holds back the whole match
  nothing   presses nothing
  mixer     mixes moves as a player would: walks in, pokes, kicks, sweeps,
            throws, special moves, guards and jumps, in a seeded order
The first five must not beat the computer often; the mixer should win some.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import runner  # noqa: E402

END_MS = 125000          # past the end of any single match
START_MS = 1000          # after the match is set up (the round-start caption runs)

# side 2's keys
UP, DOWN, FWD, BACK = "Up", "Down", "Left", "Right"
LP, HP, LK, HK = "Home", "PageUp", "End", "PageDown"


def _taps(period, keys, gap=40):
    """keys tapped gap ms apart, the sequence repeated every period ms."""
    lines = []
    t = START_MS
    while t < END_MS:
        for i, k in enumerate(keys):
            lines.append(f"{t + i * gap} tap {k}")
        t += period
    return lines


def jab(seed, special):
    return _taps(300, [LP])


def fire(seed, special):
    return _taps(500, [DOWN, FWD, special])


def jumpkick(seed, special):
    return _taps(1300, [FWD, UP, HK])


def holdback(seed, special):
    return [f"{START_MS} down {BACK}"]


def nothing(seed, special):
    return []


def mixer(seed, special):
    """A seeded mix of sensible moves; each step takes its own time."""
    rng = random.Random(seed * 7919 + 17)
    lines = []
    t = START_MS

    def tap(*keys, gap=40):
        nonlocal t
        for i, k in enumerate(keys):
            lines.append(f"{t + i * gap} tap {k}")

    def hold(key, ms):
        nonlocal t
        lines.append(f"{t} down {key}")
        lines.append(f"{t + ms} up {key}")

    steps = [
        (5, "walk in", lambda: (hold(FWD, rng.choice((260, 390, 520))), 650)),
        (5, "jab", lambda: (tap(LP), 390)),
        (3, "heavy punch", lambda: (tap(HP), 520)),
        (4, "light kick", lambda: (tap(LK), 520)),
        (3, "heavy kick", lambda: (tap(HK), 650)),
        (3, "sweep", lambda: (hold(DOWN, 200) or tap(LK), 520)),
        (2, "low punch", lambda: (hold(DOWN, 200) or tap(LP), 390)),
        (2, "throw", lambda: (tap(FWD, HP), 650)),
        (2, "projectile", lambda: (tap(DOWN, FWD, LP), 1300)),
        (2, "projectile (kick)", lambda: (tap(DOWN, FWD, LK), 1300)),
        (2, "rising blow", lambda: (tap(FWD, DOWN, FWD, LP), 910)),
        (1, "rising blow (kick)", lambda: (tap(FWD, DOWN, FWD, LK), 910)),
        (2, "rush", lambda: (tap(DOWN, BACK, LP), 780)),
        (1, "rush (kick)", lambda: (tap(DOWN, BACK, LK), 780)),
        (2, "command move", lambda: (tap(BACK, FWD, LP), 650)),
        (1, "command move (kick)", lambda: (tap(BACK, FWD, LK), 650)),
        (2, "super", lambda: (tap(DOWN, FWD, DOWN, FWD, LP), 1300)),
        (1, "super (kick)", lambda: (tap(DOWN, FWD, DOWN, FWD, LK), 1300)),
        (3, "guard", lambda: (hold(BACK, rng.choice((390, 650))), 780)),
        (2, "low guard", lambda: (lines.append(f"{t} down {DOWN}") or hold(BACK, 520) or
                                  lines.append(f"{t + 520} up {DOWN}"), 780)),
        (2, "charge", lambda: (lines.append(f"{t} down {LP}") or hold(HP, 1040) or
                               lines.append(f"{t + 1040} up {LP}"), 1170)),
        (2, "jump kick in", lambda: (tap(FWD, UP, HK), 1300)),
        (1, "jump punch in", lambda: (tap(FWD, UP, LP), 1300)),
    ]
    weights = [w for w, _, _ in steps]
    while t < END_MS:
        _, _, step = rng.choices(steps, weights)[0]
        _, ms = step()
        t += ms
    return lines


PLAYERS = {"jab": jab, "fire": fire, "jumpkick": jumpkick, "holdback": holdback, "nothing": nothing,
           "mixer": mixer}
SPAMMERS = ("jab", "fire", "jumpkick", "holdback", "nothing")
DESCRIPTIONS = {
    "jab": "taps light punch every 300 ms, never moves",
    "fire": "repeats the projectile motion (with the character's own attack key) every 500 ms",
    "jumpkick": "jumps in with a heavy kick every 1.3 s",
    "holdback": "holds back the whole match",
    "nothing": "presses nothing",
    "mixer": "a seeded mix of walking in, pokes, kicks, sweeps, throws, special moves, guards and jumps",
}


def special_key(data, code):
    """The attack key that ends the character's projectile motion: the last
    key string of action 22 in its act.dat ("H.." a punch, "F.." a kick)."""
    try:
        with open(os.path.join(data, "c" + code, "act.dat"), encoding="latin-1") as f:
            line = f.read().splitlines()[1 + 22].split(",")
        keys = line[2:2 + int(line[1])]
        return LK if keys and keys[-1].strip().upper().startswith("F") else LP
    except (OSError, IndexError, ValueError):
        return LP


def script(name, seed, special=LP):
    lines = PLAYERS[name](seed, special)
    lines.sort(key=lambda ln: int(ln.split()[0]))
    return "".join(ln + "\n" for ln in lines)


def matches(names, seeds, data):
    """Every computer character (side 1) against every player character;
    data: the content folder (the players use each character's own
    projectile key)."""
    out = []
    specials = {c: special_key(data, c) for c in runner.CODES}
    for name in names:
        for seed in seeds:
            for me in runner.CODES:
                text = script(name, seed, specials[me])
                for cpu in runner.CODES:
                    out.append(runner.Match(f"{cpu}0{me}0", seed * 1000 + runner.CODES.index(cpu) * 12 +
                                            runner.CODES.index(me), script=text, tag=name))
    return out


def table(results):
    """{player: {computer code: (script wins, matches)}} and the failures."""
    out = {}
    fails = []
    for r in results:
        if not r.ok:
            fails.append(r)
            continue
        row = out.setdefault(r.match.tag, {})
        w, n = row.get(r.match.codes[0], (0, 0))
        row[r.match.codes[0]] = (w + (r.winner == 2), n + 1)
    return out, fails


def main(argv=None):
    ap = argparse.ArgumentParser(description="Scripted players against the computer.")
    ap.add_argument("--seeds", type=int, default=2)
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--players", default=",".join(PLAYERS))
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--data", default=None)
    ap.add_argument("--print-script", metavar="PLAYER", help="print one player's script (seed 1) and stop")
    args = ap.parse_args(argv)
    if args.print_script:
        sys.stdout.write(script(args.print_script, 1))
        return 0
    names = [n for n in args.players.split(",") if n]
    unknown = [n for n in names if n not in PLAYERS]
    if unknown:
        ap.error("unknown player " + ", ".join(unknown))
    data = args.data or os.path.dirname(args.binary)
    results = runner.run_many(matches(names, range(1, args.seeds + 1), data), args.jobs, args.binary, args.data)
    tab, fails = table(results)
    print("script wins against each computer character (%)")
    print("player     " + " ".join(f"{c:>4}" for c in runner.CODES) + "   all   max")
    for name in names:
        row = tab.get(name, {})
        cells = [100.0 * row[c][0] / row[c][1] if row.get(c, (0, 0))[1] else 0.0 for c in runner.CODES]
        w = sum(v[0] for v in row.values())
        n = sum(v[1] for v in row.values()) or 1
        print(f"{name:10} " + " ".join(f"{v:4.0f}" for v in cells) + f"  {100.0 * w / n:4.1f}  {max(cells):4.0f}")
    print(f"failures: {len(fails)}")
    for r in fails[:10]:
        print(f"  {r.match.tag} --versus {r.match.codes} --seed {r.match.seed}: {r.failure}")
    return 0 if not fails else 1


if __name__ == "__main__":
    sys.exit(main())
