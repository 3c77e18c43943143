#!/usr/bin/python3
"""Scripted players against the computer: a family made from a grid.

    tools/balance/players.py [--seeds N] [--jobs J] [--players PATTERN] [--difficulty LEVEL]
                             [--binary FILE] [--data DIR] [--print-script PLAYER]

Each player is a script for one side's keys, fed to a quick match against
the computer: every computer character against every character of the
player, on both sides (the player on side 2 with side 2's keys, and on
side 1 with --two-players --cpu2 and side 1's keys), once per seed. Prints,
per player, the share of matches the script won against each computer
character, the worst character and the overall rate, then the worst cell of
the whole family.

The family (GRID, in this order):
  KEY-STANCE-MS  every attack key (lp, hp, lk, hk) tapped every MS ms
                 (200, 260, 330, 400, 500) standing, crouching (Down
                 held), walking forward or walking back (the direction held)
  fire-MS        the projectile motion (Down, Forward and the character's
                 own attack key) every MS ms (400, 650, 1000)
  strike-MS      the command strike (Back, Forward, attack key) every MS ms
                 (400, 650, 1000)
  throw-MS       walks in for MS - 200 ms, lets go, then Forward + heavy
                 punch, again and again (650, 900, 1300)
  jump-KEY       a forward jump with an attack key in the air every 1.3 s
  mash-N         a seeded random masher: N presses a second (3, 5, 8) of
                 any of the eight keys
  mixer          a seeded mix of walking in, pokes, kicks, sweeps, throws,
                 special moves, guards and jumps
  holdback, nothing  for reference: guards the whole match; presses nothing
Every cell of the grid (player x computer character) is a target; see
docs/balance/README.md.
"""

import argparse
import fnmatch
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import runner  # noqa: E402

END_MS = 125000          # past the end of any single match
START_MS = 1000          # after the match is set up (the round-start caption runs)
GAP_MS = 40              # between the keys of one motion

# Each side's keys as the script names them, by role. A side starts facing
# the other: forward is Right for side 1 and Left for side 2.
SIDE_KEYS = {
    1: {"up": "W", "down": "S", "fwd": "D", "back": "A", "lp": "R", "hp": "T", "lk": "F", "hk": "G"},
    2: {"up": "Up", "down": "Down", "fwd": "Left", "back": "Right", "lp": "Home", "hp": "PageUp",
        "lk": "End", "hk": "PageDown"},
}

ATTACKS = ("lp", "hp", "lk", "hk")
STANCES = ("stand", "crouch", "fwd", "back")
CADENCES = (200, 260, 330, 400, 500)
MOTION_CADENCES = (400, 650, 1000)
THROW_CADENCES = (650, 900, 1300)
MASH_RATES = (3, 5, 8)
JUMP_MS = 1300
STANCE_HELD = {"stand": None, "crouch": "down", "fwd": "fwd", "back": "back"}
STANCE_WORDS = {"stand": "standing", "crouch": "crouching", "fwd": "walking forward", "back": "walking back"}
KEY_WORDS = {"lp": "light punch", "hp": "heavy punch", "lk": "light kick", "hk": "heavy kick"}


class Keys:
    """What a player's script needs to know: the side's keys by role and the
    character's own attack keys of its projectile and command strike ("lp"
    or "lk")."""

    def __init__(self, side, fire="lp", strike="lp"):
        self.side = side
        self.k = SIDE_KEYS[side]
        self.fire = fire
        self.strike = strike

    def __getitem__(self, role):
        return self.k[role]


def _repeat(period, keys, start=START_MS):
    """keys tapped GAP_MS apart, the sequence repeated every period ms."""
    lines = []
    t = start
    while t < END_MS:
        lines += [f"{t + i * GAP_MS} tap {k}" for i, k in enumerate(keys)]
        t += period
    return lines


def attack_player(key, stance, period):
    def play(seed, K):
        held = STANCE_HELD[stance]
        lines = [f"{START_MS - 200} down {K[held]}"] if held else []
        return lines + _repeat(period, [K[key]])
    return play, f"taps {KEY_WORDS[key]} every {period} ms, {STANCE_WORDS[stance]}"


def motion_player(kind, period):
    def play(seed, K):
        if kind == "fire":
            return _repeat(period, [K["down"], K["fwd"], K[K.fire]])
        return _repeat(period, [K["back"], K["fwd"], K[K.strike]])
    what = "the projectile motion (Down, Forward, attack)" if kind == "fire" else \
        "the command strike (Back, Forward, attack)"
    return play, f"{what} every {period} ms, with the character's own attack key"


def throw_player(period):
    def play(seed, K):
        lines = []
        t = START_MS
        walk = period - 200
        while t < END_MS:
            lines += [f"{t} down {K['fwd']}", f"{t + walk} up {K['fwd']}",
                      f"{t + walk + 60} tap {K['fwd']}", f"{t + walk + 60 + GAP_MS} tap {K['hp']}"]
            t += period
        return lines
    return play, f"walks in, lets go and tries a throw (Forward, heavy punch), every {period} ms"


def jump_player(key):
    def play(seed, K):
        return _repeat(JUMP_MS, [K["fwd"], K["up"], K[key]])
    return play, f"a forward jump with {KEY_WORDS[key]} every {JUMP_MS / 1000:.1f} s"


def masher(rate):
    def play(seed, K):
        rng = random.Random(seed * 104729 + rate)
        roles = ("up", "down", "fwd", "back") + ATTACKS
        lines = []
        t = START_MS
        mean = 1000.0 / rate
        while t < END_MS:
            lines.append(f"{int(t)} tap {K[rng.choice(roles)]}")
            t += rng.uniform(0.5 * mean, 1.5 * mean)
        return lines
    return play, f"presses any of the eight keys at random, {rate} a second on average"


def mixer(seed, K):
    """A seeded mix of sensible moves; each step takes its own time."""
    rng = random.Random(seed * 7919 + 17)
    lines = []
    t = START_MS
    UP, DOWN, FWD, BACK = K["up"], K["down"], K["fwd"], K["back"]
    LP, HP, LK, HK = K["lp"], K["hp"], K["lk"], K["hk"]

    def tap(*keys, gap=GAP_MS):
        for i, k in enumerate(keys):
            lines.append(f"{t + i * gap} tap {k}")

    def hold(key, ms):
        lines.append(f"{t} down {key}")
        lines.append(f"{t + ms} up {key}")

    steps = [
        (5, lambda: (hold(FWD, rng.choice((260, 390, 520))), 650)),
        (5, lambda: (tap(LP), 390)),
        (3, lambda: (tap(HP), 520)),
        (4, lambda: (tap(LK), 520)),
        (3, lambda: (tap(HK), 650)),
        (3, lambda: (hold(DOWN, 200) or tap(LK), 520)),
        (2, lambda: (hold(DOWN, 200) or tap(LP), 390)),
        (2, lambda: (tap(FWD, HP), 650)),
        (2, lambda: (tap(DOWN, FWD, LP), 1300)),
        (2, lambda: (tap(DOWN, FWD, LK), 1300)),
        (2, lambda: (tap(FWD, DOWN, FWD, LP), 910)),
        (1, lambda: (tap(FWD, DOWN, FWD, LK), 910)),
        (2, lambda: (tap(DOWN, BACK, LP), 780)),
        (1, lambda: (tap(DOWN, BACK, LK), 780)),
        (2, lambda: (tap(BACK, FWD, LP), 650)),
        (1, lambda: (tap(BACK, FWD, LK), 650)),
        (2, lambda: (tap(DOWN, FWD, DOWN, FWD, LP), 1300)),
        (1, lambda: (tap(DOWN, FWD, DOWN, FWD, LK), 1300)),
        (3, lambda: (hold(BACK, rng.choice((390, 650))), 780)),
        (2, lambda: (lines.append(f"{t} down {DOWN}") or hold(BACK, 520) or
                     lines.append(f"{t + 520} up {DOWN}"), 780)),
        (2, lambda: (lines.append(f"{t} down {LP}") or hold(HP, 1040) or
                     lines.append(f"{t + 1040} up {LP}"), 1170)),
        (2, lambda: (tap(FWD, UP, HK), 1300)),
        (1, lambda: (tap(FWD, UP, LP), 1300)),
    ]
    weights = [w for w, _ in steps]
    while t < END_MS:
        _, step = rng.choices(steps, weights)[0]
        _, ms = step()
        t += ms
    return lines


def _grid():
    players, words = {}, {}

    def add(name, made):
        players[name], words[name] = made

    for key in ATTACKS:
        for stance in STANCES:
            for period in CADENCES:
                add(f"{key}-{stance}-{period}", attack_player(key, stance, period))
    for kind in ("fire", "strike"):
        for period in MOTION_CADENCES:
            add(f"{kind}-{period}", motion_player(kind, period))
    for period in THROW_CADENCES:
        add(f"throw-{period}", throw_player(period))
    for key in ATTACKS:
        add(f"jump-{key}", jump_player(key))
    for rate in MASH_RATES:
        add(f"mash-{rate}", masher(rate))
    add("mixer", (mixer, "a seeded mix of walking in, pokes, kicks, sweeps, throws, special moves, guards "
                         "and jumps"))
    add("holdback", (lambda seed, K: [f"{START_MS} down {K['back']}"], "holds back the whole match"))
    add("nothing", (lambda seed, K: [], "presses nothing"))
    return players, words


PLAYERS, DESCRIPTIONS = _grid()
GRID = tuple(n for n in PLAYERS if n not in ("holdback", "nothing"))   # every member is a target
MASHER = "mash-5"


def own_key(data, code, action):
    """"lk" when the last key of the action's command in the character's
    act.dat is a kick ("F.."), else "lp"."""
    try:
        with open(os.path.join(data, "c" + code, "act.dat"), encoding="latin-1") as f:
            line = f.read().splitlines()[1 + action].split(",")
        keys = line[2:2 + int(line[1])]
        return "lk" if keys and keys[-1].strip().upper().startswith("F") else "lp"
    except (OSError, IndexError, ValueError):
        return "lp"


def script(name, seed, keys):
    lines = PLAYERS[name](seed, keys)
    lines.sort(key=lambda ln: int(ln.split()[0]))
    return "".join(ln + "\n" for ln in lines)


def matches(names, seeds, data, difficulty=None, both=True, chars=12):
    """Every computer character against player characters, once per seed;
    data: the content folder (the players use each character's own
    projectile and strike keys). both: the player on side 2 and on side 1
    for every pairing; else on one side per pairing, alternating. chars
    (1, 2, 3, 4, 6 or 12): how many player characters meet each computer
    character, evenly spread (every character still plays). tag is the
    player's name; only the winner counts, so the matches run without a
    trace."""
    if 12 % chars:
        raise ValueError(f"chars must divide 12, not {chars}")
    stride = 12 // chars
    out = []
    extra = ("--difficulty", difficulty) if difficulty else ()
    own = {c: (own_key(data, c, 22), own_key(data, c, 17)) for c in runner.CODES}
    for name in names:
        for seed in seeds:
            for i, me in enumerate(runner.CODES):
                texts = {}
                for j, cpu in enumerate(runner.CODES):
                    offset = (i - j) % 12
                    if offset % stride:
                        continue
                    sides = (2, 1) if both else ((1,) if (offset // stride + seed) % 2 else (2,))
                    for side in sides:
                        if side not in texts:
                            texts[side] = script(name, seed, Keys(side, *own[me]))
                        n = seed * 1000 + j * 12 + i
                        if side == 2:
                            out.append(runner.Match(f"{cpu}0{me}0", n, script=texts[side], tag=name, extra=extra,
                                                    trace=False))
                        else:
                            out.append(runner.Match(f"{me}0{cpu}0", n + 500, script=texts[side], tag=name,
                                                    two_players=True, cpu2=True, extra=extra, trace=False))
    return out


def player_side(match):
    return 1 if match.two_players else 2


def table(results):
    """{player: {computer code: (script wins, matches)}} and the failures."""
    out = {}
    fails = []
    for r in results:
        if not r.ok:
            fails.append(r)
            continue
        side = player_side(r.match)
        cpu = r.match.codes[2 if side == 1 else 0]
        row = out.setdefault(r.match.tag, {})
        w, n = row.get(cpu, (0, 0))
        row[cpu] = (w + (r.winner == side), n + 1)
    return out, fails


def summary(tab, names):
    """Per player (cells in %, overall %, worst %, worst code) and the worst
    cell of the names given: (%, player, code)."""
    rows = {}
    worst = (-1.0, "", "")
    for name in names:
        row = tab.get(name, {})
        cells = {c: 100.0 * row[c][0] / row[c][1] for c in runner.CODES if row.get(c, (0, 0))[1]}
        w = sum(v[0] for v in row.values())
        n = sum(v[1] for v in row.values())
        top = max(cells.items(), key=lambda kv: kv[1]) if cells else ("-", 0.0)
        rows[name] = (cells, 100.0 * w / n if n else 0.0, top[1], top[0], n)
        if cells and top[1] > worst[0]:
            worst = (top[1], name, top[0])
    return rows, worst


def main(argv=None):
    ap = argparse.ArgumentParser(description="Scripted players against the computer.")
    ap.add_argument("--seeds", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--players", default="*", help="names or shell patterns, comma-separated")
    ap.add_argument("--difficulty", default=None, choices=("easy", "normal", "hard"))
    ap.add_argument("--half", action="store_true", help="one side per pairing (alternating), half the matches")
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--data", default=None)
    ap.add_argument("--print-script", metavar="PLAYER", help="print one player's script (seed 1, side 2) and stop")
    args = ap.parse_args(argv)
    if args.print_script:
        if args.print_script not in PLAYERS:
            ap.error("unknown player " + args.print_script)
        sys.stdout.write(script(args.print_script, 1, Keys(2)))
        return 0
    names = [n for n in PLAYERS if any(fnmatch.fnmatchcase(n, p) for p in args.players.split(",") if p)]
    if not names:
        ap.error("no player matches " + args.players)
    data = args.data or os.path.dirname(args.binary)
    results = runner.run_many(matches(names, range(1, args.seeds + 1), data, args.difficulty, not args.half), args.jobs,
                              args.binary, args.data)
    tab, fails = table(results)
    rows, worst = summary(tab, names)
    print("script wins against each computer character (%)")
    print("player          " + " ".join(f"{c:>4}" for c in runner.CODES) + "   all  worst")
    for name in names:
        cells, overall, top, code, _ = rows[name]
        print(f"{name:15} " + " ".join(f"{cells.get(c, 0.0):4.0f}" for c in runner.CODES) +
              f"  {overall:4.1f}  {top:3.0f} {code}")
    print(f"worst cell: {worst[1]} against {worst[2]}: {worst[0]:.0f} %")
    print(f"failures: {len(fails)}")
    for r in fails[:10]:
        print(f"  {r.match.tag} --versus {r.match.codes} --seed {r.match.seed}: {r.failure}")
    return 0 if not fails else 1


if __name__ == "__main__":
    sys.exit(main())
