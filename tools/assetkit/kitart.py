#!/usr/bin/python3
"""The word pictures: every word of words.txt is drawn from one SVG of an openly licensed
emoji set, named after the word's tab in the list. The SVGs, the set's licences (the npm
package's, and Microsoft's for the pictures themselves, which the package does not ship) and
a table of where each came from are kept in wordart/ beside this file, so the build works
offline and renders only what is committed.

  kitart.py fetch [--words W] [--art DIR]   installs the package with npm and copies the
                                            chosen SVGs, the licence and the origins table
  kitart.py check [--words W] [--art DIR]   every word has its SVG, and nothing else is kept

Rendering uses rsvg-convert (Debian librsvg2-bin): the same SVG and size give the same bytes.
"""

import argparse
import functools
import io
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import kitdraw as K  # noqa: E402
import kitfiles  # noqa: E402
import kitmanifest  # noqa: E402

PACKAGE = "fluentui-emoji"
VERSION = "1.3.0"
STYLE = "icons/flat"  # the package's flat pictures: clear shapes that read well when small
ART_DIR = os.path.join(HERE, "wordart")
WORDS = os.path.join(HERE, "words.txt")
LICENCE = "LICENSE"
# The package ships only its own notice; the pictures are Microsoft's, whose notice is kept too.
UPSTREAM_LICENCE = "LICENSE-microsoft"
ORIGINS = "ORIGINS.tsv"


def svg_path(art_dir, art):
    return os.path.join(art_dir, art + ".svg")


@functools.lru_cache(maxsize=256)
def _rendered(path, side):
    png = subprocess.run(["rsvg-convert", "--width", str(side), "--height", str(side),
                          "--format", "png", path], check=True, capture_output=True).stdout
    with Image.open(io.BytesIO(png)) as img:
        return img.convert("RGBA")


# A few things the set lacks (a xylophone, an x-ray fish) are drawn here instead, under
# picture names starting "kit-"; they have no SVG and no line in the origins table.
DRAWN_PREFIX = "kit-"


def is_drawn(art):
    """Whether the picture `art` is drawn here rather than rendered from the set's SVGs."""
    return art.startswith(DRAWN_PREFIX)


def _xylophone(side, art_dir):
    # Seven bars, long to short, on two rails, with a mallet resting across them.
    img, d = K.canvas(side, side)
    s = side / 100
    for y in (38, 70):
        d.line((8 * s, y * s, 92 * s, (y - 6 + (y - 38) * 0.3) * s), fill=(150, 95, 50, 255),
               width=max(2, round(4 * s)))
    for i in range(7):
        x = (10 + i * 11.5) * s
        half = (30 - i * 3) * s
        mid = (55 - i * 1.2) * s
        K.rounded(d, (x, mid - half, x + 9 * s, mid + half), max(1, round(2 * s)),
                  K.hsv(i / 7, 0.75, 0.95), K.INK, max(1, round(1.5 * s)))
    d.line((30 * s, 12 * s, 70 * s, 40 * s), fill=(150, 95, 50, 255), width=max(2, round(3 * s)))
    K.ellipse(d, 30 * s, 12 * s, 6 * s, 6 * s, (230, 70, 60, 255), K.INK, max(1, round(1.5 * s)))
    return img


def _x_ray_fish(side, art_dir):
    # The see-through fish: the set's fish as a pale glow on a dark x-ray film, its bones
    # showing through in white.
    img, d = K.canvas(side, side)
    K.rounded(d, (2, 2, side - 3, side - 3), side // 10, (25, 40, 70, 255), K.INK,
              max(1, side // 60))
    fish = _rendered(svg_path(art_dir, "fish"), int(side * 0.8)).copy()
    alpha = fish.getchannel("A")
    glow = Image.new("RGBA", fish.size, (170, 220, 255, 255))
    glow.putalpha(alpha.point(lambda a: a * 110 // 255))
    bones, b = K.canvas(*fish.size)
    w, h = fish.size
    white = (245, 250, 255, 255)
    width = max(1, w // 45)
    b.line((w * 0.2, h * 0.52, w * 0.78, h * 0.5), fill=white, width=width)
    for i in range(7):
        x = w * (0.28 + i * 0.07)
        b.line((x, h * 0.3, x + w * 0.03, h * 0.51), fill=white, width=width)
        b.line((x, h * 0.72, x + w * 0.03, h * 0.51), fill=white, width=width)
    K.ellipse(b, w * 0.78, h * 0.44, w * 0.04, w * 0.04, white)
    bones.putalpha(ImageChops.multiply(bones.getchannel("A"), alpha))
    glow.alpha_composite(bones)
    img.alpha_composite(glow, ((side - w) // 2, (side - h) // 2))
    return img


DRAWN = {"kit-xylophone": _xylophone, "kit-x-ray-fish": _x_ray_fish}


def render(art, side, art_dir=ART_DIR):
    """The word picture `art` as a side x side RGBA picture, see-through round its shape."""
    if is_drawn(art):
        return DRAWN[art](int(side), art_dir)
    return _rendered(svg_path(art_dir, art), int(side)).copy()


def check(words_path, art_dir):
    """Problems with the kept pictures: a word without its SVG, or an SVG no word uses."""
    art = kitmanifest.read_word_art(words_path)
    problems = ["%s %d has no picture name in the word list" % (chr(64 + n), k)
                for (n, k) in sorted(kitmanifest.read_words(words_path)) if (n, k) not in art]
    problems += ["%s is drawn by no one here" % a for a in sorted(set(art.values()))
                 if is_drawn(a) and a not in DRAWN]
    wanted = {a for a in art.values() if not is_drawn(a)} | {"fish"}  # the x-ray fish's too
    problems += ["missing %s.svg" % a for a in sorted(wanted)
                 if not os.path.isfile(svg_path(art_dir, a))]
    kept = {f[:-4] for f in os.listdir(art_dir) if f.endswith(".svg")} if os.path.isdir(art_dir) \
        else set()
    problems += ["%s.svg is kept but no word uses it" % a for a in sorted(kept - wanted)]
    for name in (LICENCE, UPSTREAM_LICENCE, ORIGINS):
        if not os.path.isfile(os.path.join(art_dir, name)):
            problems.append("missing " + name)
    return problems


def fetch(words_path, art_dir):
    wanted = sorted({a for a in kitmanifest.read_word_art(words_path).values() if not is_drawn(a)})
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["npm", "install", "--prefix", work, "--no-save", "--ignore-scripts",
                        "--no-audit", "--no-fund", "%s@%s" % (PACKAGE, VERSION)], check=True)
        package = os.path.join(work, "node_modules", PACKAGE)
        source = os.path.join(package, STYLE)
        missing = [a for a in wanted if not os.path.isfile(svg_path(source, a))]
        if missing:
            raise SystemExit("kitart: %s %s has no %s" % (PACKAGE, VERSION, ", ".join(missing)))
        os.makedirs(art_dir, exist_ok=True)
        for f in os.listdir(art_dir):
            if f.endswith(".svg") and f[:-4] not in wanted:
                os.remove(os.path.join(art_dir, f))
        for a in wanted:
            shutil.copyfile(svg_path(source, a), svg_path(art_dir, a))
        shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(art_dir, LICENCE))
    with open(os.path.join(art_dir, ORIGINS), "w", encoding="utf-8") as f:
        f.write("file\tpackage\tversion\tfile in the package\n")
        for a in wanted:
            f.write("%s.svg\t%s\t%s\t%s/%s.svg\n" % (a, PACKAGE, VERSION, STYLE, a))
    print("kitart: %d pictures from %s %s in %s" % (len(wanted), PACKAGE, VERSION, art_dir))


def main():
    parser = argparse.ArgumentParser(description="The asset kit's word pictures.")
    parser.add_argument("mode", choices=["fetch", "check"])
    parser.add_argument("--words", default=WORDS)
    parser.add_argument("--art", default=ART_DIR)
    args = parser.parse_args()
    if args.mode == "fetch":
        fetch(args.words, args.art)
        return 0
    problems = check(args.words, args.art)
    for problem in problems:
        print("kitart: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
