#!/usr/bin/python3
"""Tests of the loudness measure and level matching the generator uses, of
the mix figures, and of the default pack's levels (skipped when the pack is
not built). Run by CTest; each test works in a scratch folder of its own."""

import io
import os
import shutil
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "contentgen"))

import audiocheck  # noqa: E402
import loudness  # noqa: E402

RATE = 22050


def sine(freq, seconds, amp=1.0, rate=RATE):
    return amp * np.sin(2 * np.pi * freq * np.arange(int(seconds * rate)) / rate)


class TruePeak(unittest.TestCase):
    def test_the_peak_between_samples_is_found(self):
        # A tone at a quarter of the rate sampled 45 degrees off its crests:
        # every sample is at 0.707 of the true peak (3 dB under it). It fades
        # in and out over 50 ms, as a sound does.
        n = np.arange(RATE)
        fade = np.minimum(1.0, np.minimum(n, RATE - 1 - n) / 1100.0)
        x = 0.5 * fade * np.sin(np.pi / 2 * n + np.pi / 4)
        samples = (np.stack([x, x], axis=1) * 32768).astype(np.int16)
        self.assertAlmostEqual(np.abs(samples).max() / 32768.0, 0.354, delta=0.001)
        self.assertAlmostEqual(audiocheck.true_peak(samples), 0.5, delta=0.01)
        # A slow tone's true peak is its sample peak.
        slow = (np.stack([sine(100, 1, 0.25)] * 2, axis=1) * 32768).astype(np.int16)
        self.assertAlmostEqual(audiocheck.true_peak(slow), 0.25, delta=0.003)


class Loudness(unittest.TestCase):
    def test_reference_tone(self):
        # A full-scale 997 Hz tone on one channel reads -3.01 LUFS at any rate.
        for rate in (22050, 44100, 48000):
            self.assertAlmostEqual(loudness.integrated(sine(997, 5, rate=rate), rate), -3.01, delta=0.1)
        # Two channels add their power.
        two = np.stack([sine(997, 5, 0.5)] * 2, axis=1)
        self.assertAlmostEqual(loudness.integrated(two, RATE), -3.01 - 6.02 + 3.01, delta=0.1)

    def test_gates_leave_out_silence_and_quiet_tails(self):
        tone = sine(997, 3, 0.1)
        padded = np.concatenate([tone, np.zeros(5 * RATE), 1e-5 * sine(997, 2)])
        # Only the blocks that straddle the tone's end pull it down a little.
        self.assertAlmostEqual(loudness.integrated(padded, RATE), loudness.integrated(tone, RATE), delta=0.3)
        self.assertEqual(loudness.integrated(np.zeros(RATE), RATE), float("-inf"))
        self.assertEqual(loudness.integrated(np.zeros(0), RATE), float("-inf"))

    def test_short_sound_is_one_block(self):
        short = sine(997, 0.2, 0.5)
        self.assertAlmostEqual(loudness.integrated(short, RATE), -3.01 - 6.02, delta=0.2)

    def test_match_reaches_the_target_under_the_ceiling(self):
        rng = np.random.default_rng(1)
        n = int(0.8 * RATE)
        burst = rng.uniform(-1, 1, n) * np.exp(-np.arange(n) / (0.05 * RATE))  # a crest of some 20 dB
        quiet = sine(300, 1, 0.01)
        for x in (burst, quiet, np.stack([quiet, 0.5 * quiet], axis=1)):
            y = loudness.match(x, RATE, -20.0, -6.0)
            self.assertEqual(y.shape, x.shape)
            self.assertLessEqual(loudness.peak_db(y), -6.0)
            self.assertAlmostEqual(loudness.integrated(y, RATE), -20.0, delta=0.5)
        self.assertTrue(np.array_equal(loudness.match(np.zeros(100), RATE, -20, -6), np.zeros(100)))


class Mix(unittest.TestCase):
    def figures(self, samples):
        out = io.StringIO()
        with redirect_stdout(out):
            status = audiocheck.mix(samples, RATE)
        return status, out.getvalue()

    def test_clipping_is_counted(self):
        x = np.zeros((RATE * 6, 2), dtype=np.int16)
        x[1000:1003, 0] = 32767
        x[50000, 1] = -32768
        status, text = self.figures(x)
        self.assertEqual(status, 1)
        self.assertIn("clipped samples 4 (40 a minute)", text)
        status, text = self.figures((sine(440, 6, 0.5)[:, None] * np.array([[16000, 16000]])).astype(np.int16))
        self.assertEqual(status, 0)
        self.assertIn("clipped samples 0", text)


class DefaultPack(unittest.TestCase):
    def test_levels_of_the_generated_pack(self):
        game = os.environ.get("TAGFIGHT_GAME_DIR", "")
        if not os.path.isfile(os.path.join(game, "sound", "mfight.wav")):
            self.skipTest("the default content pack is not built")
        tmp = tempfile.mkdtemp(prefix="tagfight-audiocheck-test-")
        self.addCleanup(shutil.rmtree, tmp, True)
        out = io.StringIO()
        with redirect_stdout(out):
            status = audiocheck.files(game)
        self.assertEqual(status, 0, out.getvalue())
        line = [ln for ln in out.getvalue().splitlines() if "above the music" in ln][0]
        self.assertTrue(8.0 <= float(line.split()[3]) <= 10.0, line)


if __name__ == "__main__":
    unittest.main()
