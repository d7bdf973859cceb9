#!/usr/bin/env python3
"""The README's screenshots: the tour's shots (`shot tour_NAME`), made small, one per screen,
into the committed folder as NAME.png. Shots of games still to come (`tour_pending_…`) and
the second visit to the title are left out; a picture whose shot is gone is removed.

    tools/screenshots.py SHOTS_DIR OUT_DIR    # ./run shots runs the tour and then this
"""

import pathlib
import sys

from PIL import Image

SIZE = (320, 240)
SKIPPED = ("tour_pending_", "tour_title_again")


def main(argv):
    shots, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    made = set()
    for shot in sorted(shots.glob("tour_*.png")):
        if shot.name.startswith(SKIPPED):
            continue
        name = shot.name[len("tour_"):]
        small = Image.open(shot).convert("RGB").resize(SIZE, Image.LANCZOS)
        # A palette of 128 colours keeps the kit's flat pictures sharp at a third of the size.
        small.quantize(colors=128).save(out / name, optimize=True)
        made.add(name)
    for old in out.glob("*.png"):
        if old.name not in made:
            old.unlink()
    print(f"screenshots: {len(made)} in {out}")
    return 0 if made else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
