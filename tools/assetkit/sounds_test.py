#!/usr/bin/python3
"""Checks the sound manifest reader, the built sounds and that rendering is repeatable.

  sounds_test.py --manifest M --words W --out DIR [unittest options]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sounds  # noqa: E402
import kittest  # noqa: E402

WORDS = {(1, 1): "apple", (1, 2): "ant", (2, 1): "ball", (2, 2): "bus"}
KIT = {}


class ManifestTest(unittest.TestCase):
    def test_lines_expand_to_clips(self):
        text = "\n".join([
            "# comment",
            "",
            "%d_1_Cap.mp3 1..2\t{letter}\t0.82,0.89",
            "%d_%d_touchlater.mp3 1..2 1..2\t{word}",
            "Lets Play  Learn.mp3",
            "Ballonblast (%d).mp3 2..3\t[pop variant={n}]",
            "Is_For.mp3\tis for\t1.25",
        ])
        clips = {c["name"]: c for c in sounds.parse_manifest(text, WORDS)}
        cases = [
            ("1_1_Cap.mp3", "A", 0.82),
            ("2_1_Cap.mp3", "B", 0.89),
            ("1_2_touchlater.mp3", "ant", None),
            ("2_1_touchlater.mp3", "ball", None),
            ("Lets Play  Learn.mp3", "Lets Play  Learn", None),
            ("Ballonblast (3).mp3", {"recipe": "pop", "variant": "3"}, None),
            ("Is_For.mp3", "is for", 1.25),
        ]
        for name, says, target in cases:
            with self.subTest(name=name):
                self.assertEqual(clips[name]["says"], says)
                self.assertEqual(clips[name]["target"], target)
        self.assertEqual(len(clips), 2 + 4 + 1 + 2 + 1)
        self.assertNotIn("Ballonblast (1).mp3", clips)

    def test_faulty_lines_are_refused_with_their_line(self):
        cases = [
            ("a_%d.mp3\tx", "1 %d but 0 ranges"),
            ("a_%d.mp3 1..3\tx\t1,2", "2 lengths"),
            ("a.mp3\tx\tsoon", "bad length"),
            ("a.mp3\tx\t0", "positive"),
            ("a_%d.mp3 3..1", "empty range"),
            ("a.mp3\n# gap\na.mp3", "line 3 (a.mp3): a.mp3 listed twice"),
            ("a.mp3\t[thunder]", "no recipe"),
            ("a.mp3\t[pop variant]", "bad recipe"),
            ("%d_%d_w.mp3 1..1 3..3\t{word}", "no word 3 of letter 1"),
        ]
        for text, message in cases:
            with self.subTest(text=text):
                with self.assertRaises(sounds.ManifestError) as caught:
                    sounds.parse_manifest(text, WORDS)
                self.assertIn(message, str(caught.exception))


class BuiltSoundsTest(unittest.TestCase):
    """Every manifest sound exists, decodes, and is near the length the game times it by."""

    @classmethod
    def setUpClass(cls):
        if not KIT:
            raise unittest.SkipTest("needs --manifest, --words and --out of a built kit")
        cls.clips = sounds.load(KIT["manifest"], KIT["words"])

    def test_every_clip_is_there_and_on_length(self):
        self.assertEqual(sounds.check(self.clips, KIT["out"], jobs=4, tolerance=0.25), [])

    def test_rendering_again_gives_the_same_bytes(self):
        self.assertEqual(sounds.verify(self.clips, KIT["out"], jobs=4), [])


if __name__ == "__main__":
    kittest.main(KIT)
