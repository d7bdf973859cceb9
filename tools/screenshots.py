#!/usr/bin/env python3
"""The README's screenshots: the tour's shots (`shot tour_NAME`), made small, one per screen,
into the committed folder as NAME.png, 640 x 400. The tour plays in the window's 16:10
shape (`--window 1280x800`), where the round pictures come out round; a shot of another shape
(the 4:3 headless default squeezes them) stops the script. Shots of games still to come
(`tour_pending_…`) and the second visit to the title are left out; a picture whose shot is
gone is removed.

    tools/screenshots.py SHOTS_DIR OUT_DIR    # ./run shots runs the tour and then this
"""

import pathlib
import sys

from PIL import Image

SIZE = (640, 400)
SKIPPED = ("tour_pending_", "tour_title_again")


def main(argv):
    shots, out = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    out.mkdir(parents=True, exist_ok=True)
    made = set()
    for shot in sorted(shots.glob("tour_*.png")):
        if shot.name.startswith(SKIPPED):
            continue
        name = shot.name[len("tour_"):]
        picture = Image.open(shot).convert("RGB")
        if picture.width * SIZE[1] != picture.height * SIZE[0]:
            print(f"screenshots: {shot} is {picture.width}x{picture.height}, not the "
                  f"window's 16:10 shape (play the tour with --window 1280x800)",
                  file=sys.stderr)
            return 1
        small = picture.resize(SIZE, Image.LANCZOS)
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
