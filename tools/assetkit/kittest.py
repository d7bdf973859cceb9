"""What the kit's test scripts share: where the built kit is, from their command line."""

import argparse
import sys
import unittest


def main(kit):
    """Reads --manifest, --words, --art, --game-data and --out into `kit` (when given) and
    runs the tests."""
    parser = argparse.ArgumentParser()
    for option in ("--manifest", "--words", "--art", "--game-data", "--out"):
        parser.add_argument(option)
    args, rest = parser.parse_known_args()
    if args.out:
        kit.update(manifest=args.manifest, words=args.words, art=args.art,
                   game_data=args.game_data, out=args.out)
    unittest.main(module="__main__", argv=[sys.argv[0]] + rest)
