#!/usr/bin/python3
"""How long one repeated attack keeps a fighter in its hit reaction.

    tools/balance/hitstun.py [--seconds S] [--jobs J] [--binary FILE] [--data DIR] [--out FILE]

For every character, every attack key (light/heavy punch, light/heavy
kick) at every cadence of the scripted players' grid (players.CADENCES),
standing still, walking forward, and walking forward with the dummy put
in its corner (F6 with Left held), so that no push lets it out: a headless
training match (the character against a standing dummy of the same
character) in which side 2 taps the key for S seconds of game time. From the trace's ticks it finds
the longest run of ticks in which the dummy stayed in a hit reaction
(stagger 7, knock-down 10, fall 8) without one tick in which it could act
(guard, jump or attack). Prints a table per character (the longest chain
in seconds, and which key and cadence made it) and writes it as Markdown
to FILE when given. Target: no chain longer than 2 s.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import players, runner  # noqa: E402

HIT_STATES = (7, 8, 10)
TICK_S = 0.13
LIMIT_S = 2.0
STANCES = ("stand", "fwd", "corner")
CORNER_MS = 1100         # F6 while Left (side 2's forward) is held: the dummy in the left corner


def chain_ticks(trace_path):
    """The longest run of ticks with side 1's active fighter in a hit
    reaction, and how many ticks it was hit at all."""
    best = run = 0
    with open(trace_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if '"ev":"tick"' not in line:
                continue
            ev = json.loads(line)
            member = ev["active"][0]
            state = ev["fighters"][2 * (member - 1)]["state"]
            run = run + 1 if state in HIT_STATES else 0
            best = max(best, run)
    return best


def one(job):
    binary, data, code, key, stance, period, seconds = job
    folder = tempfile.mkdtemp(prefix="tagfight-hitstun-")
    try:
        script = os.path.join(folder, "keys.script")
        trace = os.path.join(folder, "trace.jsonl")
        play, _ = players.attack_player(key, "fwd" if stance == "corner" else stance, period)
        lines = [ln for ln in play(1, players.Keys(2)) if int(ln.split()[0]) < seconds * 1000]
        if stance == "corner":
            lines.append(f"{CORNER_MS} tap F6")
        lines.sort(key=lambda ln: int(ln.split()[0]))
        with open(script, "w", encoding="ascii") as f:
            f.write("".join(ln + "\n" for ln in lines))
        cmd = [binary, "--headless", "--training", code + code, "--script", script, "--trace", trace,
               "--quit-after", str(int(seconds * 1000) + 1000)]
        if data:
            cmd += ["--data", data]
        proc = subprocess.run(cmd, stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                              timeout=runner.RUN_LIMIT_S)
        if proc.returncode != 0 or not os.path.exists(trace):
            return job, None, f"exit {proc.returncode}: {proc.stderr.strip()[:200]}"
        return job, chain_ticks(trace), ""
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Longest hit-reaction chains of repeated attacks in training.")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--jobs", type=int, default=runner.default_jobs())
    ap.add_argument("--binary", default=runner.DEFAULT_BINARY)
    ap.add_argument("--data", default=None)
    ap.add_argument("--out", default=None, help="write the table as Markdown here")
    args = ap.parse_args(argv)
    jobs = [(args.binary, args.data, c, k, s, p, args.seconds) for c in runner.CODES for k in players.ATTACKS
            for s in STANCES for p in players.CADENCES]
    results = {}
    fails = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for job, ticks, failure in pool.map(one, jobs):
            if failure:
                fails.append((job, failure))
            else:
                results[job[2:6]] = ticks
    L = [f"Longest hit-reaction chain per character ({len(jobs)} training runs of {args.seconds:.0f} s: every "
         f"attack key at {', '.join(str(p) for p in players.CADENCES)} ms, standing, walking forward, and walking "
         f"forward with the dummy in its corner, against a standing dummy of the same character). Target: at most {LIMIT_S:.0f} s.", "",
         "| code | longest chain (s) | by | light punch | heavy punch | light kick | heavy kick |",
         "|---|---|---|---|---|---|---|"]
    worst_all = 0
    for c in runner.CODES:
        mine = {k: v for k, v in results.items() if k[0] == c}
        if not mine:
            continue
        (_, key, stance, period), ticks = max(mine.items(), key=lambda kv: kv[1])
        per_key = [max((v for k, v in mine.items() if k[1] == a), default=0) * TICK_S for a in players.ATTACKS]
        worst_all = max(worst_all, ticks)
        L.append(f"| {c} | {ticks * TICK_S:.2f} | {key}-{stance}-{period} | " +
                 " | ".join(f"{v:.2f}" for v in per_key) + " |")
    L += ["", f"Longest of all: {worst_all * TICK_S:.2f} s. Failed runs: {len(fails)}."]
    for job, failure in fails[:10]:
        L.append(f"- `{job[2]}` {job[3]}-{job[4]}-{job[5]}: {failure}")
    print("\n".join(L))
    if args.out:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write("\n".join(L) + "\n")
    return 0 if not fails and worst_all * TICK_S <= LIMIT_S else 1


if __name__ == "__main__":
    sys.exit(main())
