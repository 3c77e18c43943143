#!/usr/bin/python3
"""The balance report of the default characters.

    tools/balance/report.py [--seeds N] [--team-seeds N] [--player-seeds LIST] [--player-chars LIST]
                            [--difficulties LIST] [--jobs J] [--out DIR] [--binary FILE] [--data DIR]

plays every ordered single pairing of the twelve characters once per seed
(computer against computer), team matches in which every character plays in
every slot, and the whole grid of scripted players of players.py against
every computer character at each difficulty (each player character once
per seed and pairing, on alternating sides); then writes DIR/README.md
(default docs/balance): win rates per character and per side, the win-rate
matrix, time-out shares, match lengths, and per difficulty every grid
member's results with the worst cell, the masher and the targets; and
DIR/matrix.png, the win-rate matrix as a heat map. The figures are seeded:
the same build gives the same report.
"""

import argparse
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import players, runner  # noqa: E402

DEFAULT_OUT = os.path.join(runner.ROOT, "docs", "balance")
NAMES = {}


def character_names(data):
    """Names from the act.dat headers of the content folder."""
    out = {}
    for c in runner.CODES:
        try:
            with open(os.path.join(data, "c" + c, "act.dat"), encoding="latin-1") as f:
                out[c] = f.readline().split(",")[1].strip()
        except (OSError, IndexError):
            out[c] = c
    return out


def pair_matrix(results):
    """wins[a][b]: matches character a (either side) won against b; n[a][b]: played."""
    wins = {a: {b: 0 for b in runner.CODES} for a in runner.CODES}
    n = {a: {b: 0 for b in runner.CODES} for a in runner.CODES}
    for r in results:
        a, b = r.match.codes[0], r.match.codes[2]
        n[a][b] += 1
        n[b][a] += 1
        if r.winner == 1:
            wins[a][b] += 1
        else:
            wins[b][a] += 1
    return wins, n


def heat_map(path, wins, n, names):
    import cairo
    cell, left, top = 34, 150, 120
    size = len(runner.CODES)
    w, h = left + cell * size + 30, top + cell * size + 70
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    ctx = cairo.Context(surf)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_NORMAL)

    def colour(p):
        # blue (loses) through white (even) to red (wins)
        t = max(-1.0, min(1.0, (p - 0.5) * 2))
        if t >= 0:
            return (1.0, 1.0 - 0.75 * t, 1.0 - 0.8 * t)
        return (1.0 + 0.8 * t, 1.0 + 0.6 * t, 1.0)

    ctx.set_font_size(15)
    ctx.set_source_rgb(0, 0, 0)
    ctx.move_to(10, 24)
    ctx.show_text("Computer vs computer: share of matches the row character won")
    ctx.set_font_size(11)
    for i, a in enumerate(runner.CODES):
        y = top + i * cell
        ctx.set_source_rgb(0, 0, 0)
        ctx.move_to(8, y + cell / 2 + 4)
        ctx.show_text(f"{a}  {names[a][:17]}")
        ctx.save()
        ctx.move_to(left + i * cell + cell / 2 + 4, top - 6)
        ctx.rotate(-math.pi / 3)
        ctx.show_text(f"{a}  {names[a][:14]}")
        ctx.restore()
        for j, b in enumerate(runner.CODES):
            x = left + j * cell
            if a == b or not n[a][b]:
                ctx.set_source_rgb(0.85, 0.85, 0.85)
                ctx.rectangle(x, y, cell - 1, cell - 1)
                ctx.fill()
                continue
            p = wins[a][b] / n[a][b]
            ctx.set_source_rgb(*colour(p))
            ctx.rectangle(x, y, cell - 1, cell - 1)
            ctx.fill()
            ctx.set_source_rgb(0, 0, 0)
            text = f"{100 * p:.0f}"
            ext = ctx.text_extents(text)
            ctx.move_to(x + (cell - ext.width) / 2 - ext.x_bearing, y + cell / 2 + 4)
            ctx.show_text(text)
    # the scale
    y = top + cell * size + 20
    for k in range(11):
        ctx.set_source_rgb(*colour(k / 10))
        ctx.rectangle(left + k * 30, y, 30, 16)
        ctx.fill()
        ctx.set_source_rgb(0, 0, 0)
        ctx.move_to(left + k * 30 + 4, y + 32)
        ctx.show_text(f"{10 * k}")
    ctx.move_to(10, y + 12)
    ctx.show_text("win % of the row:")
    surf.write_to_png(path)


def pct(a, b):
    return 100.0 * a / b if b else 0.0


def se(a, b):
    """The sampling error (one standard error, percentage points) of a share a/b."""
    if not b:
        return 0.0
    p = a / b
    return 100.0 * math.sqrt(p * (1 - p) / b)


def wilson(a, b, z=1.96):
    """The 95 % interval (percent) of a share a/b (Wilson's)."""
    if not b:
        return 0.0, 100.0
    p = a / b
    d = 1 + z * z / b
    c = (p + z * z / (2 * b)) / d
    h = z * math.sqrt(p * (1 - p) / b + z * z / (4 * b * b)) / d
    return 100.0 * max(0.0, c - h), 100.0 * min(1.0, c + h)


# Targets of the scripted grid per difficulty: the worst cell at most
# (percent), the masher's overall share (low, high), and on easy the least
# any grid member wins against the easiest computer character.
TARGETS = {"normal": {"cell": 25, "mash": (10, 35)},
           "easy": {"mash": (50, 80), "floor": 20},
           "hard": {"cell": 15, "mash": (0, 20)}}


def scripted_section(level, results):
    tab, _ = players.table(results)
    names = [n for n in players.PLAYERS if n in tab]
    if not names:
        return []
    rows, worst = players.summary(tab, [n for n in players.GRID if n in tab])
    extra, _ = players.summary(tab, names)
    cells_n = [v[1] for row in tab.values() for v in row.values()]
    per_cell = min(cells_n) if cells_n else 0
    t = TARGETS.get(level, {})
    L = ["", f"## Scripted players against the computer: {level}", "",
         f"`--difficulty {level}`. Every member of the grid (players.py) against every computer character: "
         f"{len(results)} matches, {per_cell} or more per cell (player x computer character; player "
         f"characters spread evenly, each on alternating sides). One cell's sampling error at 25 % is ± "
         f"{100 * math.sqrt(0.25 * 0.75 / per_cell) if per_cell else 0:.0f} points; a player's overall "
         f"share's at most ± {100 * math.sqrt(0.25 / (12 * per_cell)) if per_cell else 0:.1f}.", ""]
    mash = extra.get(players.MASHER)
    checks = []
    if worst[1]:
        ok = "cell" not in t or worst[0] <= t["cell"]
        goal = f" (target at most {t['cell']} %)" if "cell" in t else ""
        w, n = tab[worst[1]][worst[2]]
        lo, hi = wilson(w, n)
        checks.append(f"- Worst cell of the grid: `{worst[1]}` against `{worst[2]}`, {worst[0]:.0f} % ({w} of {n}; "
                      f"95 % interval {lo:.0f} to {hi:.0f} %){goal}"
                      f"{'' if 'cell' not in t else (': met' if ok else ': NOT met')}.")
        over = [(n, rows[n][2], rows[n][3]) for n in rows if "cell" in t and rows[n][2] > t["cell"]]
        if "cell" in t:
            checks.append(f"- Grid members with a cell over {t['cell']} %: {len(over)} of {len(rows)}.")
    if mash:
        lo, hi = t.get("mash", (0, 100))
        ok = lo <= mash[1] <= hi
        checks.append(f"- Masher (`{players.MASHER}`) overall: {mash[1]:.1f} % (± {se(round(mash[1] * mash[4] / 100), mash[4]):.1f}, "
                      f"{mash[4]} matches; target {lo} to {hi} %: "
                      f"{'met' if ok else 'NOT met'}).")
    if "floor" in t:
        easiest = max(runner.CODES, key=lambda c: sum(tab[n].get(c, (0, 0))[0] for n in rows))
        floor = min(((rows[n][0].get(easiest, 0.0), n) for n in rows), default=(0.0, "-"))
        checks.append(f"- Easiest computer character: `{easiest}`; the least a grid member wins against it: "
                      f"`{floor[1]}`, {floor[0]:.0f} % (target at least {t['floor']} %: "
                      f"{'met' if floor[0] >= t['floor'] else 'NOT met'}).")
    L += checks + ["", "| player | " + " | ".join(runner.CODES) + " | all | worst |",
                   "|---" * (len(runner.CODES) + 3) + "|"]
    for name in names:
        cells, overall, top, code, _ = extra[name]
        L.append(f"| {name} | " + " | ".join(f"{cells.get(c, 0.0):.0f}" for c in runner.CODES) +
                 f" | {overall:.1f} | {top:.0f} {code} |")
    L += ["", "Players: " + "; ".join(f"`{k}`: {v}" for k, v in players.DESCRIPTIONS.items() if k in names) +
          "."]
    return L


def write_report(out, singles, teams, scripted, names, command, wall):
    os.makedirs(out, exist_ok=True)
    everyone = [r for results in scripted.values() for r in results]
    fails = [r for r in singles + teams + everyone if not r.ok]
    singles = [r for r in singles if r.ok]
    teams = [r for r in teams if r.ok]
    wins, n = pair_matrix(singles)
    heat_map(os.path.join(out, "matrix.png"), wins, n, names)
    L = ["# Balance report", "",
         "Generated by `" + command + "` (seeded: the same build gives the same figures; "
         f"{len(singles) + len(teams) + len(everyone)} matches, {wall:.0f} s).", ""]
    s1 = sum(1 for r in singles if r.winner == 1)
    t1 = sum(1 for r in teams if r.winner == 1)
    sto = sum(1 for r in singles if r.timeout)
    tto = sum(1 for r in teams if r.timeout)
    lengths = [r.seconds for r in singles]
    L += ["Also: [hit-reaction chains](hitstun.md) (`tools/balance/hitstun.py --out docs/balance/hitstun.md`) "
          "and [the mix's peaks](mix.md) (`tools/audiocheck/audiocheck.py`).", ""]
    L += ["## Summary", "",
          "| measure | single | team | target |", "|---|---|---|---|",
          f"| matches | {len(singles)} | {len(teams)} | |",
          f"| side 1 wins | {pct(s1, len(singles)):.1f} % (± {se(s1, len(singles)):.1f}) | "
          f"{pct(t1, len(teams)):.1f} % (± {se(t1, len(teams)):.1f}) | 47 to 53 % |",
          f"| ended on time-out | {pct(sto, len(singles)):.1f} % | {pct(tto, len(teams)):.1f} % "
          "| at most 15 % single, 30 % team |",
          f"| median match length (s of game time) | {runner.median(lengths):.1f} | "
          f"{runner.median([r.seconds for r in teams]):.1f} | 40 to 75 s single |",
          f"| failed runs | {sum(1 for r in fails if r.match.tag == '' and r.match.single)} | "
          f"{sum(1 for r in fails if r.match.tag == '' and not r.match.single)} | 0 |", ""]
    if lengths:
        q = sorted(lengths)
        L += [f"Single match length: quartiles {q[len(q) // 4]:.1f} / {runner.median(q):.1f} / "
              f"{q[3 * len(q) // 4]:.1f} s, shortest {q[0]:.1f} s, longest {q[-1]:.1f} s.", ""]
    L += ["## Characters (computer against computer, single matches, every ordered pairing)", "",
          "| code | character | win % | as side 1 | as side 2 | time-outs | best pairing | worst pairing |",
          "|---|---|---|---|---|---|---|---|"]
    for c in runner.CODES:
        mine = [r for r in singles if c in (r.match.codes[0], r.match.codes[2])]
        mirror = [r for r in mine if r.match.codes[0] == r.match.codes[2]]
        others = [r for r in mine if r not in mirror]
        won = sum(1 for r in others if r.match.codes[2 * (r.winner - 1)] == c)
        as1 = [r for r in others if r.match.codes[0] == c]
        as2 = [r for r in others if r.match.codes[2] == c]
        w1 = sum(1 for r in as1 if r.winner == 1)
        w2 = sum(1 for r in as2 if r.winner == 2)
        rates = [(wins[c][b] / n[c][b], b) for b in runner.CODES if b != c and n[c][b]]
        best = max(rates) if rates else (0, "-")
        worst = min(rates) if rates else (0, "-")
        L.append(f"| {c} | {names[c]} | {pct(won, len(others)):.1f} | {pct(w1, len(as1)):.0f} | "
                 f"{pct(w2, len(as2)):.0f} | {pct(sum(1 for r in mine if r.timeout), len(mine)):.0f} % | "
                 f"{100 * best[0]:.0f} % vs {best[1]} | {100 * worst[0]:.0f} % vs {worst[1]} |")
    L += ["", "## Win-rate matrix", "",
          "![win-rate matrix](matrix.png)", "",
          "Share of the matches between the row and the column character (both sides) that the row "
          "character won.", "",
          "| | " + " | ".join(runner.CODES) + " |", "|---" * (len(runner.CODES) + 1) + "|"]
    for a in runner.CODES:
        cells = ["-" if a == b or not n[a][b] else f"{100 * wins[a][b] / n[a][b]:.0f}" for b in runner.CODES]
        L.append(f"| {a} | " + " | ".join(cells) + " |")
    if teams:
        L += ["", "## Team matches", "",
              "| code | character | team wins % (member of the team) |", "|---|---|---|"]
        for c in runner.CODES:
            mine = [r for r in teams if c in r.match.codes]
            won = sum(1 for r in mine if c in r.match.codes[2 * (r.winner - 1):2 * (r.winner - 1) + 2])
            L.append(f"| {c} | {names[c]} | {pct(won, len(mine)):.1f} |")
    for level, results in scripted.items():
        L += scripted_section(level, [r for r in results if r.ok])
    L += ["", f"Failed runs: {len(fails)}."]
    for r in fails[:20]:
        L.append(f"- `--versus {r.match.codes} --seed {r.match.seed}` {r.match.tag}: {r.failure}")
    with open(os.path.join(out, "README.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(L) + "\n")
    return L


def main(argv=None):
    ap = argparse.ArgumentParser(description="Balance report of the default characters.")
    ap.add_argument("--seeds", type=int, default=14, help="seeds per ordered single pairing")
    ap.add_argument("--team-seeds", type=int, default=6, help="cycles of 72 team matches")
    ap.add_argument("--player-seeds", default="2,1,1",
                    help="seeds per scripted player and pairing, one per difficulty")
    ap.add_argument("--difficulties", default="normal,easy,hard", help="levels of the scripted grid")
    ap.add_argument("--players", default="*", help="scripted players (names or shell patterns)")
    ap.add_argument("--player-chars", default="12,12,12",
                    help="player characters per computer character and seed, one per difficulty (divisors of 12)")
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--out", default=DEFAULT_OUT)
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--data", default=None)
    args = ap.parse_args(argv)
    data = args.data or os.path.dirname(args.binary)
    start = time.monotonic()
    singles = runner.single_pairings(range(1, args.seeds + 1))
    singles = [runner.Match(m.codes, 500000 + i, cpu2=True) for i, m in enumerate(singles)]
    teams = runner.team_pairings(range(1, args.team_seeds + 1))
    import fnmatch
    names = [n for n in players.PLAYERS if any(fnmatch.fnmatchcase(n, p) for p in args.players.split(","))]
    levels = [d for d in args.difficulties.split(",") if d]
    chars = [int(x) for x in args.player_chars.split(",")]
    chars += [chars[-1]] * (len(levels) - len(chars))
    seeds = [int(x) for x in args.player_seeds.split(",")]
    seeds += [seeds[-1]] * (len(levels) - len(seeds))
    scripted = {d: players.matches(names, range(1, k + 1), data, d, False, n)
                for d, n, k in zip(levels, chars, seeds)}
    flat = [m for d in levels for m in scripted[d]]
    results = runner.run_many(singles + teams + flat, args.jobs, args.binary, args.data)
    rs = results[:len(singles)]
    rt = results[len(singles):len(singles) + len(teams)]
    rp = {}
    k = len(singles) + len(teams)
    for d in levels:
        rp[d] = results[k:k + len(scripted[d])]
        k += len(scripted[d])
    command = "tools/balance/report.py"
    defaults = {"seeds": 14, "team_seeds": 6, "player_seeds": "2,1,1", "difficulties": "normal,easy,hard", "players": "*",
                "player_chars": "12,12,12"}
    for k, v in defaults.items():
        if getattr(args, k) != v:
            command += f" --{k.replace('_', '-')} {getattr(args, k)}"
    lines = write_report(args.out, rs, rt, rp, character_names(data), command, time.monotonic() - start)
    print("\n".join(lines))
    print(f"written: {os.path.join(args.out, 'README.md')}, {os.path.join(args.out, 'matrix.png')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
