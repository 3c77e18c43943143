#!/usr/bin/python3
"""Tests of the balance tools: how a match's end is read from its trace,
and one real quick match through the runner (skipped without the built
program). Run by CTest; each test works in a scratch folder of its own."""

import dataclasses
import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import hitstun, players, runner  # noqa: E402


def tick(n, t, timer, knockouts, trails, active=(1, 1)):
    """A tick event; trails: (1,1), (2,1), (1,2), (2,2) in slot order."""
    fighters = [{"code": "a", "energy": 0, "trail": tr, "state": 2, "frame": 1} for tr in trails]
    return {"t": t, "ev": "tick", "n": n, "timer": timer, "active": list(active), "knockouts": list(knockouts),
            "fighters": fighters}


class ReadTrace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tagfight-balance-test-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def read(self, events, codes="a0b0"):
        path = os.path.join(self.dir, "trace.jsonl")
        with open(path, "w") as f:
            for ev in events:
                f.write(json.dumps(ev, separators=(",", ":")) + "\n")
        r = runner.Result(runner.Match(codes, 1))
        runner.read_trace(path, r)
        return r

    def test_ends(self):
        # (what, events, winner, timeout, ticks, failure text or "")
        ko = [tick(1, 3000, 98, (1, 1), (900, 800, 0, 0)), tick(2, 3130, 98, (1, 1), (900, 0, 0, 0)),
              tick(3, 3260, 98, (2, 1), (900, 0, 0, 0)), tick(4, 3390, 98, (2, 1), (900, 0, 0, 0)),
              {"t": 7000, "ev": "match", "codes": "a0b0", "winner": 1}]
        clock = [tick(1, 3000, 1, (1, 1), (900, 800, 0, 0)), tick(2, 3130, 0, (1, 2), (900, 0, 0, 0)),
                 {"t": 7000, "ev": "match", "codes": "a0b0", "winner": 1}]
        # a knock-out that ends a tag round after the clock ran out
        tag_late = [tick(1, 3000, 1, (0, 0), (900, 5, 900, 900)), tick(2, 3130, 0, (0, 0), (900, 0, 900, 900)),
                    tick(3, 3260, 0, (1, 0), (900, 0, 900, 900)),
                    {"t": 7000, "ev": "match", "codes": "abcd", "winner": 1}]
        box = ko[:2] + [{"t": 3200, "ev": "msgbox", "title": "NewGame", "text": "File not found"}] + ko[2:]
        short = [tick(1, 3000, 50, (1, 1), (900, 800, 0, 0)), {"t": 7000, "ev": "match", "winner": 2}]
        cases = [
            ("knock-out", ko, 1, False, 3, ""),
            ("clock", clock, 1, True, 2, ""),
            ("tag round after the clock", tag_late, 1, True, 3, ""),
            ("message box", box, 0, False, 0, "message box NewGame: File not found"),
            ("no match event", ko[:-1], 0, False, 0, "no match event"),
            ("no knock-outs, clock left", short, 2, False, 1, "without two knock-outs"),
            ("no winner", ko[:-1] + [{"t": 7000, "ev": "match", "winner": 0}], 0, False, 0, "winner 0"),
        ]
        for what, events, winner, timeout, ticks, failure in cases:
            with self.subTest(what):
                r = self.read(events, "abcd" if "tag" in what else "a0b0")
                self.assertEqual(r.winner, winner)
                self.assertEqual(r.timeout, timeout)
                if failure:
                    self.assertIn(failure, r.failure)
                else:
                    self.assertEqual(r.failure, "")
                    self.assertEqual(r.ticks, ticks)

    def test_seconds_run_from_the_first_tick_to_the_decision(self):
        events = [tick(1, 3000, 98, (1, 1), (900, 800, 0, 0)), tick(2, 5500, 97, (2, 1), (900, 0, 0, 0)),
                  tick(3, 9000, 95, (2, 1), (900, 0, 0, 0)), {"t": 9500, "ev": "match", "winner": 1}]
        r = self.read(events)
        self.assertAlmostEqual(r.seconds, 2.5)
        self.assertEqual(r.energy, (900, 0))


class ReadWinner(unittest.TestCase):
    def test_only_the_winner_line_counts(self):
        for out, winner, failed in (("winner: side 1\n", 1, False), ("winner: side 2", 2, False),
                                    ("", 0, True), ("winner: side 3\n", 0, True), ("winner: side 1\nmore\n", 0, True)):
            with self.subTest(out=out):
                r = runner.Result(runner.Match("a0b0", 1, trace=False))
                runner.read_winner(out, r)
                self.assertEqual((r.winner, bool(r.failure)), (winner, failed))


class Grid(unittest.TestCase):
    def test_the_family_is_the_whole_grid(self):
        attacks = [n for n in players.GRID if n.split("-")[0] in players.ATTACKS]
        self.assertEqual(len(attacks), 4 * 4 * 5)
        for kind in ("fire", "strike", "throw"):
            self.assertEqual(len([n for n in players.GRID if n.startswith(kind + "-")]), 3)
        self.assertEqual(sorted(n for n in players.GRID if n.startswith("jump-")),
                         sorted("jump-" + k for k in players.ATTACKS))
        self.assertEqual([n for n in players.GRID if n.startswith("mash-")], ["mash-3", "mash-5", "mash-8"])
        self.assertIn("mixer", players.GRID)
        self.assertNotIn("nothing", players.GRID)

    def test_scripts_use_the_sides_own_keys_in_time_order(self):
        allowed = {side: set(keys.values()) for side, keys in players.SIDE_KEYS.items()}
        for name in players.PLAYERS:
            for side in (1, 2):
                with self.subTest(name=name, side=side):
                    text = players.script(name, 3, players.Keys(side, "lk", "lp"))
                    times = []
                    for line in text.splitlines():
                        t, op, key = line.split()
                        times.append(int(t))
                        self.assertIn(op, ("tap", "down", "up"))
                        self.assertIn(key, allowed[side])
                    self.assertEqual(times, sorted(times))
                    if name != "nothing":
                        self.assertTrue(times)
        # the character's own attack key ends its motions; a seeded player repeats
        self.assertIn("tap End", players.script("fire-400", 1, players.Keys(2, "lk", "lp")))
        self.assertEqual(players.script("mash-5", 4, players.Keys(1)), players.script("mash-5", 4, players.Keys(1)))
        self.assertNotEqual(players.script("mash-5", 4, players.Keys(1)), players.script("mash-5", 5, players.Keys(1)))

    def test_matches_meet_every_computer_character_on_both_sides(self):
        data = tempfile.mkdtemp(prefix="tagfight-balance-test-")
        self.addCleanup(shutil.rmtree, data, True)
        for chars in (12, 6, 4):
            ms = players.matches(["mash-5"], [1], data, "hard", both=False, chars=chars)
            self.assertEqual(len(ms), 12 * chars)
            for cpu in runner.CODES:
                mine = [m for m in ms if (m.codes[2] if m.two_players else m.codes[0]) == cpu]
                self.assertEqual(len(mine), chars)
                self.assertEqual(len({m.two_players for m in mine}), 2 if chars > 1 else 1)
            self.assertTrue(all(m.extra == ("--difficulty", "hard") for m in ms))
            self.assertEqual(len({m.seed for m in ms}), len(ms))
        self.assertEqual(len(players.matches(["jump-hk"], [1, 2], data)), 2 * 144 * 2)

    def test_table_counts_the_players_side(self):
        m1 = runner.Match("a0b0", 1, script="x", tag="p", two_players=True, cpu2=True)  # player a on side 1
        m2 = runner.Match("b0c0", 2, script="x", tag="p")                               # player c on side 2
        tab, fails = players.table([runner.Result(m1, status=0, winner=1), runner.Result(m2, status=0, winner=1)])
        # the player won the first (side 1), the computer b the second (side 1 too)
        self.assertEqual(tab["p"], {"b": (1, 2)})
        self.assertEqual(fails, [])


@unittest.skipUnless(os.access(runner.DEFAULT_BINARY, os.X_OK), "the game is not built")
class TrialPack(unittest.TestCase):
    def test_a_trial_pack_of_the_shipped_constants_is_the_pack_and_a_change_shows(self):
        try:
            from balance import tune
        except ImportError as e:        # the generator's numpy
            self.skipTest(f"the generator cannot be loaded here: {e}")
        game = os.path.dirname(runner.DEFAULT_BINARY)
        folder = tempfile.mkdtemp(prefix="tagfight-balance-test-")
        self.addCleanup(shutil.rmtree, folder, True)
        base = tune.defaults()
        for k, (params, same) in enumerate(((base, True), (dict(base, CPU_PACE=base["CPU_PACE"] * 2), False),
                                            (dict(base, **{"cpu_a.g": 3}), False))):
            with self.subTest(trial=k):
                pack = tune.make_pack(game, os.path.join(folder, str(k)), params, codes="cg")
                for c in "cg":
                    with open(os.path.join(game, "c" + c, "act.dat"), "rb") as f:
                        shipped = f.read()
                    with open(os.path.join(pack, "c" + c, "act.dat"), "rb") as f:
                        made = f.read()
                    self.assertEqual(made == shipped, same or (k == 2 and c == "c"))
                self.assertTrue(os.path.samefile(os.path.join(pack, "ca", "spr1.bmp"), os.path.join(game, "ca", "spr1.bmp")))
        # the generator's constants are back as they were
        self.assertEqual(tune.defaults(), base)


class HitChain(unittest.TestCase):
    def test_the_longest_run_of_hit_reaction_ticks(self):
        folder = tempfile.mkdtemp(prefix="tagfight-balance-test-")
        self.addCleanup(shutil.rmtree, folder, True)
        states = [2, 7, 7, 2, 7, 7, 10, 10, 8, 2, 7, 4]
        path = os.path.join(folder, "trace.jsonl")
        with open(path, "w") as f:
            for n, st in enumerate(states):
                ev = tick(n, 3000 + 130 * n, 99, (0, 0), (900, 900, 0, 0))
                ev["fighters"][0]["state"] = st
                ev["fighters"][1]["state"] = 7
                f.write(json.dumps(ev, separators=(",", ":")) + "\n")
        self.assertEqual(hitstun.chain_ticks(path), 5)


@unittest.skipUnless(os.access(runner.DEFAULT_BINARY, os.X_OK), "the game is not built")
class RealMatch(unittest.TestCase):
    def test_a_computer_match_ends_with_a_winner(self):
        results = runner.run_many([runner.Match("a0b0", 7, cpu2=True), runner.Match("c0d0", 8, cpu2=True)], jobs=2)
        for r in results:
            self.assertEqual(r.failure, "")
            self.assertIn(r.winner, (1, 2))
            self.assertGreater(r.ticks, 0)

    def test_the_batch_ends_every_match_as_a_run_of_its_own(self):
        # a sample: computer against computer (single and team, traced) and
        # scripted players of the grid on both sides at the three levels,
        # without a trace and with one
        data = os.path.dirname(runner.DEFAULT_BINARY)
        batch = runner.batch_program(runner.DEFAULT_BINARY)
        self.assertIsNotNone(batch, "tagfight-batch is built with the game")
        sample = [runner.Match("a0b0", 7, cpu2=True), runner.Match("jcei", 31, cpu2=True),
                  runner.Match("d0k0", 12, cpu2=True, extra=("--difficulty", "hard"))]
        for k, (name, level) in enumerate((("hp-stand-400", "normal"), ("mash-5", "easy"), ("lk-crouch-260", "hard"),
                                           ("throw-900", "normal"), ("jump-hk", "easy"), ("mixer", "normal"))):
            ms = players.matches([name], [1], data, level, both=True, chars=1)
            sample += [ms[(5 * k) % len(ms)], ms[(5 * k + 7) % len(ms)]]
        sample.append(dataclasses.replace(sample[-1], trace=True))
        self.assertEqual({m.two_players for m in sample}, {False, True})
        single = runner.run_many(sample, jobs=4, batch=None)
        together = runner.run_many(sample, jobs=2, batch=batch)
        for a, b in zip(single, together):
            with self.subTest(codes=a.match.codes, player=a.match.tag, trace=a.match.trace):
                self.assertEqual((a.failure, b.failure), ("", ""))
                self.assertEqual(dataclasses.astuple(a), dataclasses.astuple(b))
        self.assertEqual(len({r.winner for r in single}), 2)
        # the winner read from stdout is the traced run's
        self.assertEqual(single[-1].winner, single[-2].winner)
        self.assertGreater(single[-1].ticks, 0)

    def test_a_refused_batch_line_fails_that_match_alone(self):
        batch = runner.batch_program(runner.DEFAULT_BINARY)
        ms = [runner.Match("a0b0", 7, cpu2=True), runner.Match("a0b0", 7, cpu2=True, extra=("--sync-test", "1")),
              runner.Match("zz00", 7, cpu2=True), runner.Match("c0d0", 8, cpu2=True, trace=False)]
        self.assertFalse(runner.batchable(ms[1]))
        rs = runner.run_batch(ms, batch)
        self.assertEqual([r.ok for r in rs], [True, False, False, True])
        self.assertIn("exit status 2", rs[1].failure)
        self.assertIn("cannot hold --sync-test", rs[1].failure)
        self.assertIn("exit status 2", rs[2].failure)
        self.assertEqual(rs[3].winner, runner.run_match(ms[3]).winner)

    def test_a_failing_run_is_reported(self):
        # an option the game refuses: exit status 2 and its message
        r = runner.run_match(runner.Match("a0b0", 7, cpu2=True, extra=("--no-such-option",)))
        self.assertFalse(r.ok)
        self.assertIn("exit status 2", r.failure)
        r = runner.run_match(runner.Match("a0b0", 7, cpu2=True, trace=False, extra=("--no-such-option",)))
        self.assertIn("exit status 2", r.failure)


if __name__ == "__main__":
    unittest.main()
