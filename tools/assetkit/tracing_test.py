#!/usr/bin/python3
"""Checks that the tracing pictures in a built kit are what drawing them again gives.

  tracing_test.py --game-data JSON --out DIR [unittest options]

The build draws in worker processes; drawing here, in one process, must give the same
bytes, or two builds of the kit would differ.
"""

import argparse
import json
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tracing  # noqa: E402

KIT = {}


class RedrawTest(unittest.TestCase):
    def test_redrawn_letters_match_the_built_files(self):
        with open(KIT["game_data"], "rb") as f:
            data = json.load(f)
        # A: straight strokes; O: one path carrying two stroke ends; a: two curves.
        cases = [("capital", 1), ("capital", 15), ("small", 1)]
        for case, n in cases:
            letter_set = next(s for s in data["sets"] if s["case"] == case)
            letter = letter_set["letters"][n - 1]
            for name, content, _ in tracing.draw_letter((data, case, letter)):
                with self.subTest(picture=name):
                    with open(os.path.join(KIT["out"], name), "rb") as f:
                        self.assertEqual(f.read(), content)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--game-data", required=True)
    parser.add_argument("--out", required=True)
    args, rest = parser.parse_known_args()
    KIT.update(game_data=args.game_data, out=args.out)
    unittest.main(argv=[sys.argv[0]] + rest)
