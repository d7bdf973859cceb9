#!/usr/bin/python3
"""Checks the tracing pictures in a built kit: drawing them again gives the same bytes (the
build draws in worker processes, this in one), and on every letter of both sets each stroke's
number and green start dot show and no two pieces of a stroke share a pixel.

  tracing_test.py --game-data JSON --out DIR [unittest options]
"""

import argparse
import json
import math
import os
import sys
import unittest

from PIL import Image, ImageMath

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


def every_letter():
    with open(KIT["game_data"], "rb") as f:
        data = json.load(f)
    for letter_set in data["sets"]:
        for letter in letter_set["letters"]:
            yield data, letter_set["case"], letter


def built(name):
    with Image.open(os.path.join(KIT["out"], name)) as img:
        return img.convert("RGBA")


class EveryLetterTest(unittest.TestCase):
    def test_each_number_and_start_dot_shows(self):
        for data, case, letter in every_letter():
            with self.subTest(case=case, n=letter["n"]):
                paths = [tracing.smoothed(s["path"]) for s in letter["strokes"]]
                places = tracing.number_places(paths)
                starts = [path[0] for path in paths]
                for i, place in enumerate(places):
                    for j, other in enumerate(places[:i]):
                        self.assertGreaterEqual(math.dist(place, other),
                                                2 * tracing.NUMBER_RADIUS, (i + 1, j + 1))
                    for j, start in enumerate(starts):
                        self.assertGreaterEqual(math.dist(place, start),
                                                tracing.NUMBER_RADIUS + tracing.START_RADIUS,
                                                "number %d on start %d" % (i + 1, j + 1))
                # Nothing of the overlay, drawn above everything, lies on a start dot, and
                # each stroke picture has its dot there.
                overlay = built(letter["overlayPicture"])
                canvas = tracing.Canvas(data)
                for stroke, start in zip(letter["strokes"], starts):
                    x, y = (v / tracing.SUPERSAMPLE for v in canvas.pixel(start))
                    guide = built(stroke["picture"])
                    self.assertEqual(guide.getpixel((round(x), round(y))), tracing.START_COLOUR)
                    r = tracing.START_RADIUS - 1
                    covered = [(dx, dy) for dx in range(-r, r + 1) for dy in range(-r, r + 1)
                               if dx * dx + dy * dy <= r * r
                               and overlay.getpixel((round(x) + dx, round(y) + dy))[3]]
                    self.assertEqual(covered[:3], [], stroke["picture"])

    def test_no_two_pieces_of_a_stroke_overlap(self):
        for _, case, letter in every_letter():
            for stroke in letter["strokes"]:
                with self.subTest(case=case, n=letter["n"], stroke=stroke["picture"]):
                    total = None
                    for name in stroke["pieces"]:
                        alpha = built(name).getchannel("A")
                        self.assertIsNotNone(alpha.getbbox(), name + " is empty")
                        alpha = alpha.convert("I")
                        total = alpha if total is None else ImageMath.eval("a + b", a=total,
                                                                           b=alpha)
                    # Neighbours meet along a seam whose edge pixels they share out: their
                    # alphas may add up to a full pixel there, never more.
                    self.assertLessEqual(total.getextrema()[1], 257)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--game-data", required=True)
    parser.add_argument("--out", required=True)
    args, rest = parser.parse_known_args()
    KIT.update(game_data=args.game_data, out=args.out)
    unittest.main(argv=[sys.argv[0]] + rest)
