#!/usr/bin/python3
"""Soak: many computer-vs-computer matches of the real program, side by side.

    tools/balance/soak.py [--matches N] [--jobs J] [--first-seed S]
                          [--binary FILE] [--data DIR]
                          [--with "GAME OPTIONS"] [--with-every K]

plays N headless matches (default 1000), both sides played by the computer,
cycling through every ordered single pairing of the twelve characters (144)
and 72 team matches in which every character plays in every slot; every
cycle uses new seeds. Prints how many were played, the winners by side,
the time-outs, the fight ticks and every failure (exit status, anything on
stderr, a message box, a match without a winner or without its two
knock-outs, a run that does not end). Exit status 0 when no match failed,
1 otherwise, 2 for a bad command line.

--with passes further game options to every K-th match (default every one),
for example --with "--sync-test 8" --with-every 10.
"""

import argparse
import os
import shlex
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import runner  # noqa: E402


def soak_matches(n, first_seed=1, extra=(), every=1):
    """The first n matches of the soak cycle."""
    out = []
    cycle = 0
    while len(out) < n:
        seed = first_seed + cycle
        block = runner.single_pairings([seed]) + runner.team_pairings([seed])
        for i, m in enumerate(block):
            # distinct seeds for every match of the cycle
            m = runner.Match(m.codes, seed * 1000 + i, cpu2=True)
            out.append(m)
            if len(out) == n:
                break
        cycle += 1
    if extra:
        out = [runner.Match(m.codes, m.seed, cpu2=True, extra=tuple(extra)) if i % every == 0 else m
               for i, m in enumerate(out)]
    return out


def summary(results, wall):
    lines = []
    played = len(results)
    ok = [r for r in results if r.ok]
    fails = [r for r in results if not r.ok]
    singles = [r for r in ok if r.match.single]
    teams = [r for r in ok if not r.match.single]
    lines.append(f"matches: {played} ({len(singles)} single, {len(teams)} team ended), {wall:.0f} s")
    w1 = sum(1 for r in ok if r.winner == 1)
    w2 = sum(1 for r in ok if r.winner == 2)
    share = (100.0 * w1 / len(ok)) if ok else 0.0
    lines.append(f"winners: side 1 {w1}, side 2 {w2} (side 1 {share:.1f} %)")
    for name, group in (("single", singles), ("team", teams)):
        if group:
            t = sum(1 for r in group if r.timeout)
            lines.append(f"time-outs ({name}): {t} of {len(group)} ({100.0 * t / len(group):.1f} %)")
    if ok:
        ticks = [r.ticks for r in ok]
        lines.append(f"ticks: {sum(ticks)} in all, median {runner.median(ticks):.0f}, "
                     f"min {min(ticks)}, max {max(ticks)}")
        if singles:
            lines.append(f"median single match: {runner.median([r.seconds for r in singles]):.1f} s of game time")
    lines.append(f"failures: {len(fails)}")
    for r in fails[:20]:
        extra = (" " + " ".join(r.match.extra)) if r.match.extra else ""
        lines.append(f"  --versus {r.match.codes} --seed {r.match.seed}{extra}: {r.failure}")
    if len(fails) > 20:
        lines.append(f"  ... and {len(fails) - 20} more")
    return lines


def main(argv=None):
    ap = argparse.ArgumentParser(description="Computer-vs-computer soak of the real program.")
    ap.add_argument("--matches", type=int, default=1000)
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--first-seed", type=int, default=1)
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--data", default=None, help="content folder (default: the one beside the program)")
    ap.add_argument("--with", dest="with_", default="", help="further game options for some matches")
    ap.add_argument("--with-every", type=int, default=1)
    args = ap.parse_args(argv)
    if args.matches < 1 or args.jobs < 1 or args.with_every < 1:
        ap.error("--matches, --jobs and --with-every must be at least 1")
    matches = soak_matches(args.matches, args.first_seed, shlex.split(args.with_), args.with_every)
    start = time.monotonic()

    def progress(done, total):
        if sys.stderr.isatty() and (done % 100 == 0 or done == total):
            sys.stderr.write(f"\r{done}/{total}")
            sys.stderr.flush()

    try:
        results = runner.run_many(matches, args.jobs, args.binary, args.data, progress)
    except FileNotFoundError as e:
        sys.stderr.write(f"soak: {e}\n")
        return 1
    if sys.stderr.isatty():
        sys.stderr.write("\n")
    for line in summary(results, time.monotonic() - start):
        print(line)
    return 0 if all(r.ok for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
