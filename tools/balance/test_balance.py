#!/usr/bin/python3
"""Tests of the balance tools: how a match's end is read from its trace,
and one real quick match through the runner (skipped without the built
program). Run by CTest; each test works in a scratch folder of its own."""

import json
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from balance import runner  # noqa: E402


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


@unittest.skipUnless(os.access(runner.DEFAULT_BINARY, os.X_OK), "the game is not built")
class RealMatch(unittest.TestCase):
    def test_a_computer_match_ends_with_a_winner(self):
        results = runner.run_many([runner.Match("a0b0", 7, cpu2=True), runner.Match("c0d0", 8, cpu2=True)], jobs=2)
        for r in results:
            self.assertEqual(r.failure, "")
            self.assertIn(r.winner, (1, 2))
            self.assertGreater(r.ticks, 0)

    def test_a_failing_run_is_reported(self):
        # an option the game refuses: exit status 2 and its message
        r = runner.run_match(runner.Match("a0b0", 7, cpu2=True, extra=("--no-such-option",)))
        self.assertFalse(r.ok)
        self.assertIn("exit status 2", r.failure)


if __name__ == "__main__":
    unittest.main()
