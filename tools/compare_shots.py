#!/usr/bin/env python3
"""Compares two folders of script shots (build/script-runs of two builds) picture by picture.

    tools/compare_shots.py BEFORE AFTER [--tolerance N]

Prints the largest difference of any channel for every shot and exits 1 when one exceeds the
tolerance (default 1 grey level), when a shot is missing on either side or differs in size.
Used to check that a drawing change leaves what the child sees as it was.
"""
import argparse
import pathlib
import sys

from PIL import Image, ImageChops


def largest_difference(before, after):
    a = Image.open(before).convert("RGBA")
    b = Image.open(after).convert("RGBA")
    if a.size != b.size:
        return None
    return max(high for _, high in ImageChops.difference(a, b).getextrema())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("before", type=pathlib.Path)
    parser.add_argument("after", type=pathlib.Path)
    parser.add_argument("--tolerance", type=int, default=1)
    args = parser.parse_args()
    names = sorted({p.relative_to(args.before) for p in args.before.rglob("*.png")} |
                   {p.relative_to(args.after) for p in args.after.rglob("*.png")})
    failed = 0
    worst = 0
    for name in names:
        before, after = args.before / name, args.after / name
        if not before.exists() or not after.exists():
            print(f"{name}: only in {'after' if after.exists() else 'before'}")
            failed += 1
            continue
        difference = largest_difference(before, after)
        if difference is None:
            print(f"{name}: sizes differ")
            failed += 1
            continue
        worst = max(worst, difference)
        if difference > args.tolerance:
            print(f"{name}: differs by up to {difference}")
            failed += 1
    print(f"{len(names)} shots, largest difference {worst}, {failed} over {args.tolerance}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
