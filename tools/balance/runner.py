"""Runs many headless quick matches of the real program side by side and
says how each one ended.

A match is one `tagfight --headless --versus CODES` run with its own seed
(and, for a scripted player on side 2, its own script). Each worker process
keeps a scratch folder of its own for traces and scripts and removes it at
the end. What a match leaves is read from the program's exit status, its
stdout and stderr, and its trace: the `match` event (winner), the `tick`
events (clock, knock-outs, energy) and any `msgbox` event. A match that
needs only its winner (trace=False: the scripted players) runs without a
trace, which takes a third of a run's time to write and as long again to
read; its winner is the one the program prints. Where the build has
tagfight-batch (tools/balance/batch), the workers hand it their matches
in chunks: it plays each exactly as a run of its own, without a program
start per match.

    from balance import runner
    results = runner.run_many([runner.Match("a0b0", seed=1, cpu2=True)], jobs=8)

Used by soak.py (long runs that must not fail), report.py (win rates) and
players.py (scripted players against the computer).
"""

import concurrent.futures
import dataclasses
import json
import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_BINARY = os.environ.get("TAGFIGHT_BINARY") or os.path.join(ROOT, "build", "game", "tagfight")
CODES = "abcdefghijkl"
ROUND_SECONDS = 99      # the round clock at the start of a match
RUN_LIMIT_S = 120       # wall-clock limit of one program run


@dataclasses.dataclass(frozen=True)
class Match:
    """One quick match. codes: four characters in slot order (1,1), (1,2),
    (2,1), (2,2), "0" for an empty slot. Side 1 is the computer; side 2 is
    the computer too with cpu2, else the script (no script: no input)."""
    codes: str
    seed: int
    cpu2: bool = False
    script: str = ""            # script text for side 2 (and side 1 with two_players)
    two_players: bool = False
    extra: tuple = ()           # further game options, passed through as they are
    tag: str = ""               # free label for the caller (player name, ...)
    trace: bool = True          # False: only the winner is read (from stdout), no trace is written

    @property
    def single(self):
        return self.codes[1] == "0"


@dataclasses.dataclass
class Result:
    match: Match
    status: int = -1            # exit status; -1 when the program did not exit normally
    winner: int = 0             # 1 or 2; 0 when the match had no winner
    timeout: bool = False       # ended because the clock ran out
    ticks: int = 0              # fight ticks until the deciding round ended
    seconds: float = 0.0        # game time from the first fight tick to the decision
    clock: int = 0              # round clock left at the end
    energy: tuple = (0, 0)      # both sides' remaining totals at the end (energy plus trail)
    failure: str = ""           # empty when the match ended as it must

    @property
    def ok(self):
        return not self.failure


def _write_script(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="ascii") as f:
        f.write(text)
    return path


def command(match, binary, data, trace, script):
    cmd = [binary, "--headless", "--versus", match.codes, "--seed", str(match.seed)]
    if trace:
        cmd += ["--trace", trace]
    if data:
        cmd += ["--data", data]
    if match.cpu2:
        cmd.append("--cpu2")
    if match.two_players:
        cmd.append("--two-players")
    if script:
        cmd += ["--script", script]
    cmd += list(match.extra)
    return cmd


def _side_total(fighters, side):
    # fighters are in slot order (1,1), (2,1), (1,2), (2,2)
    return sum(f["energy"] + f["trail"] for f in (fighters[side - 1], fighters[side + 1]))


def read_trace(path, result):
    """Fills winner, timeout, ticks, seconds, clock and energy of result from
    the trace at path; sets result.failure when the trace shows a fault."""
    winner = None
    boxes = []
    first_t = None
    prev = None         # the previous tick event
    decided = None      # the tick at which the winner reached two knock-outs
    last = None
    clock_out = None    # the last tick before the clock ran out
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if '"ev":"tick"' in line:
                ev = json.loads(line)
                if first_t is None:
                    first_t = ev["t"]
                if ev["timer"] >= 1:
                    clock_out = ev
                if decided is None and 2 in ev["knockouts"]:
                    decided = ev
                prev, last = last, ev
            elif '"ev":"match"' in line:
                winner = json.loads(line)["winner"]
            elif '"ev":"msgbox"' in line:
                ev = json.loads(line)
                boxes.append(f'{ev.get("title", "")}: {ev.get("text", "")}')
    if boxes:
        result.failure = "message box " + "; ".join(boxes)
        return
    if winner is None:
        result.failure = "no match event"
        return
    if last is None:
        result.failure = "no fight tick"
        return
    result.winner = winner
    if winner not in (1, 2):
        result.failure = f"winner {winner}"
        return
    result.clock = last["timer"]
    result.energy = (_side_total(last["fighters"], 1), _side_total(last["fighters"], 2))
    end = decided or last
    result.ticks = end["n"]
    result.seconds = (end["t"] - first_t) / 1000.0
    # The clock decided it when both fighters still stood at the last tick
    # with time left; a knock-out leaves the loser's trail at 0 before that.
    if last["timer"] < 1 and clock_out is not None:
        act = clock_out["active"]
        fighters = clock_out["fighters"]
        standing = [fighters[(side - 1) + 2 * (act[side - 1] - 1)]["trail"] > 0 for side in (1, 2)]
        result.timeout = all(standing)
    if last["knockouts"][winner - 1] != 2:
        # a tag round won by a knock-out after the clock ran out ends the
        # match with members left: the clock decided it
        if last["timer"] < 1:
            result.timeout = True
        else:
            result.failure = f"winner {winner} without two knock-outs ({last['knockouts']}), clock {last['timer']}"


def read_winner(stdout, result):
    """The winner of a match run without a trace, from the line the program
    prints at its end; sets result.failure when there is none."""
    found = re.fullmatch(r"winner: side ([12])", stdout.strip())
    if found:
        result.winner = int(found.group(1))
    else:
        result.failure = f"printed {stdout.strip()[:200]!r}, no winner"


def _judge(result, status, stdout, stderr, trace):
    """What a run left (exit status, output, trace file or None) into result."""
    result.status = status
    err = stderr.strip()
    if status != 0:
        result.failure = f"exit status {status}: {err[:300]}"
    elif err:
        result.failure = f"stderr: {err[:300]}"
    if not trace:
        if not result.failure:
            read_winner(stdout, result)
    elif os.path.exists(trace):
        read_trace(trace, result)
        if not result.failure and f"winner: side {result.winner}" not in stdout:
            result.failure = f"printed {stdout.strip()!r}, trace winner {result.winner}"
    elif not result.failure:
        result.failure = "no trace"


def _files(match, folder, k=0):
    name = f"{match.codes}_{match.seed}_{os.getpid()}_{k}"
    trace = os.path.join(folder, name + ".jsonl") if match.trace else None
    script = _write_script(folder, name + ".script", match.script) if match.script else None
    return trace, script


def _remove(*paths):
    for p in paths:
        if p and os.path.exists(p):
            os.remove(p)


def run_match(match, binary=DEFAULT_BINARY, data=None, folder=None, keep=False):
    """Plays one match; returns its Result. folder: a scratch folder of the
    caller (one is made and removed when None)."""
    own = folder is None
    if own:
        folder = tempfile.mkdtemp(prefix="tagfight-balance-")
    trace, script = _files(match, folder)
    result = Result(match)
    try:
        proc = subprocess.run(command(match, binary, data, trace, script), stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace", timeout=RUN_LIMIT_S)
        _judge(result, proc.returncode, proc.stdout, proc.stderr, trace)
    except subprocess.TimeoutExpired:
        result.failure = f"no end within {RUN_LIMIT_S} s"
    except OSError as e:
        result.failure = f"could not start {binary}: {e.strerror}"
    finally:
        if not keep:
            _remove(trace, script)
        if own:
            shutil.rmtree(folder, ignore_errors=True)
    return result


def batch_program(binary):
    """tagfight-batch of the build the game program belongs to (build/game/tagfight:
    build/tagfight-batch), or None."""
    path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(binary))), "tagfight-batch")
    return path if os.access(path, os.X_OK) else None


def _split_ends(text, with_status):
    """{K: (what the match printed, status)} from a batch's output, whose
    every match ends with "end K STATUS" (stdout) or "end K" (stderr)."""
    out, lines = {}, []
    pattern = re.compile(r"end (\d+) (-?\d+)" if with_status else r"end (\d+)")
    for line in text.splitlines(keepends=True):
        found = pattern.fullmatch(line.rstrip("\n"))
        if found:
            out[int(found.group(1))] = ("".join(lines), int(found.group(2)) if with_status else 0)
            lines = []
        else:
            lines.append(line)
    return out


def run_batch(matches, batch, binary=DEFAULT_BINARY, data=None, folder=None):
    """Plays the matches in one tagfight-batch process (each exactly as a
    run of its own); returns their Results in order."""
    own = folder is None
    if own:
        folder = tempfile.mkdtemp(prefix="tagfight-balance-")
    data = data or os.environ.get("TAGFIGHT_DATA") or os.path.dirname(os.path.abspath(binary))
    files = [_files(m, folder, k) for k, m in enumerate(matches)]
    lines = []
    for m, (trace, script) in zip(matches, files):
        args = command(m, binary, None, trace, script)[2:]      # without the program and --headless
        lines.append("\t".join(args) + "\n")
    results = [Result(m) for m in matches]
    try:
        proc = subprocess.run([batch, "--data", data], input="".join(lines), capture_output=True, text=True,
                              errors="replace", timeout=RUN_LIMIT_S * max(1, len(matches)))
        outs = _split_ends(proc.stdout, True)
        errs = _split_ends(proc.stderr, False)
        for k, (r, (trace, _)) in enumerate(zip(results, files), 1):
            if k not in outs:
                r.failure = f"the batch ended before this match (exit status {proc.returncode}): {proc.stderr[-300:]}"
                continue
            _judge(r, outs[k][1], outs[k][0], errs.get(k, ("", 0))[0], trace)
    except subprocess.TimeoutExpired:
        for r in results:
            r.failure = r.failure or f"the batch did not end within {RUN_LIMIT_S * len(matches)} s"
    except OSError as e:
        for r in results:
            r.failure = f"could not start {batch}: {e.strerror}"
    finally:
        for trace, script in files:
            _remove(trace, script)
        if own:
            shutil.rmtree(folder, ignore_errors=True)
    return results


# Worker processes: each keeps one scratch folder for its whole life.
_worker = {}


def _init_worker(binary, data, batch):
    import atexit
    _worker["binary"] = binary
    _worker["data"] = data
    _worker["batch"] = batch
    _worker["folder"] = tempfile.mkdtemp(prefix="tagfight-balance-")
    atexit.register(shutil.rmtree, _worker["folder"], True)


def _run_in_worker(match):
    return run_match(match, _worker["binary"], _worker["data"], _worker["folder"])


def _run_chunk_in_worker(chunk):
    return run_batch(chunk, _worker["batch"], _worker["binary"], _worker["data"], _worker["folder"])


BATCH_SIZE = 40     # matches per tagfight-batch process at most
# The options of Match.extra a batch line may hold (with their values).
BATCH_OPTIONS = {"--difficulty": 1, "--rounds": 1}


def batchable(match):
    """True when tagfight-batch can play the match: its extra options are
    all of BATCH_OPTIONS."""
    extra = list(match.extra)
    while extra:
        n = BATCH_OPTIONS.get(extra[0])
        if n is None or len(extra) < 1 + n:
            return False
        extra = extra[1 + n:]
    return True


def default_jobs():
    return max(1, min(12, (os.cpu_count() or 2) // 2))


def run_many(matches, jobs=None, binary=DEFAULT_BINARY, data=None, progress=None, batch="auto"):
    """Plays every match in worker processes; returns the results in the
    order of matches. progress(done, total) is called as matches finish.
    batch: the tagfight-batch program that plays many matches a process
    ("auto": the one built with binary, if any; None: a game run per match)."""
    matches = list(matches)
    if not os.access(binary, os.X_OK):
        raise FileNotFoundError(f"{binary}: no game program (build it first)")
    if batch == "auto":
        batch = batch_program(binary)
    jobs = jobs or default_jobs()
    results = [None] * len(matches)
    with concurrent.futures.ProcessPoolExecutor(jobs, initializer=_init_worker,
                                                initargs=(binary, data, batch)) as pool:
        together = [i for i, m in enumerate(matches) if batch and batchable(m)]
        futures = {pool.submit(_run_in_worker, m): [i] for i, m in enumerate(matches) if not (batch and batchable(m))}
        size = max(1, min(BATCH_SIZE, len(together) // (4 * jobs) or 1))
        for k in range(0, len(together), size):
            chunk = together[k:k + size]
            futures[pool.submit(_run_chunk_in_worker, [matches[i] for i in chunk])] = chunk
        done = 0
        for fut in concurrent.futures.as_completed(futures):
            got = fut.result()
            got = got if isinstance(got, list) else [got]
            for i, r in zip(futures[fut], got):
                results[i] = r
            done += len(got)
            if progress:
                progress(done, len(matches))
    return results


def single_pairings(seeds, cpu2=True):
    """Every ordered pairing of two single fighters, once per seed."""
    return [Match(f"{a}0{b}0", seed, cpu2=cpu2) for seed in seeds for a in CODES for b in CODES]


def team_pairings(seeds, cpu2=True):
    """Team matches in which every character plays in every slot: per seed
    and offset set, twelve teams made by rotating the cast."""
    offsets = ((1, 2, 3), (5, 7, 11), (3, 1, 6), (2, 9, 4), (7, 4, 1), (11, 6, 8))
    out = []
    for seed in seeds:
        k = 0
        for o in offsets:
            for i in range(12):
                codes = CODES[i] + CODES[(i + o[0]) % 12] + CODES[(i + o[1]) % 12] + CODES[(i + o[2]) % 12]
                out.append(Match(codes, seed * 100 + k, cpu2=cpu2))
                k += 1
    return out


def median(values):
    v = sorted(values)
    if not v:
        return 0.0
    n = len(v)
    return v[n // 2] if n % 2 else (v[n // 2 - 1] + v[n // 2]) / 2.0
