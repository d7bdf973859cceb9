#!/usr/bin/python3
"""Draws the tracing pictures of all 52 letters from the stroke data letterdump writes.

  tracing.py build --game-data JSON --manifest FILE --out DIR --sheet PNG [--jobs N]
  tracing.py manifest --game-data JSON           (prints the manifest group for the data)

For each letter: the whole letter, one picture per stroke, one per piece (transparent but
for its band: the pieces of a stroke are consecutive equal lengths of its path, in writing
order) and the overlay. All pictures of a letter share one size and are placed centred on
the same point, so they register with each other and with the hint paths. The contact
sheet shows every picture as a labelled thumbnail, one row per letter in writing order.

The same data and script give the same bytes; a stamp holding their hash lets a rerun with
nothing changed finish at once, and a picture whose bytes come out the same is not rewritten.
"""

import argparse
import hashlib
import io
import json
import math
import multiprocessing
import os
import re
import sys

import PIL
from PIL import Image, ImageDraw, ImageFont

import kitfiles
import kitmanifest

SUPERSAMPLE = 2  # drawn at twice the size, then averaged down for smooth edges
RIM = 8  # design units of outline round the letter band
RIM_COLOUR = (70, 80, 120, 255)
BODY_COLOUR = (255, 255, 255, 255)
GUIDE_COLOUR = (255, 232, 150, 255)
GUIDE_DOT_COLOUR = (240, 150, 30, 255)
START_COLOUR = (60, 180, 75, 255)
PIECE_COLOUR = {"capital": (232, 72, 72, 255), "small": (52, 120, 220, 255)}
FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
STAMP = ".tracing.stamp"

# Every name this generator may write; anything else in the output directory is left alone.
OWN_NAMES = re.compile(
    r"^(capital_\d+|small_\d+|line_\d+_[12]_\d+|character_\d+_[12]_\d+"
    r"|write_letter_stroke_(1_)?\d+)\.png$")

# Contact sheet: thumbnails are the pictures reduced by THUMB_REDUCE.
THUMB_REDUCE = 8
CELL_PAD = 8
LABEL_HEIGHT = 24
ROW_HEAD = 44
SHEET_TOP = 46
SHEET_BACK = (250, 250, 252)
TILE_BACK = (226, 230, 240, 255)
INK = (40, 44, 60)


def font(name, size):
    try:
        return ImageFont.truetype(FONT_DIR + name, size)
    except OSError:
        return ImageFont.load_default()


class Canvas:
    """A transparent picture in design units (origin bottom left), drawn supersampled."""

    def __init__(self, data):
        self.size = data["pictureSize"]
        self.centre = data["letterCentre"]
        self.image = Image.new("RGBA", (self.size * SUPERSAMPLE,) * 2, (0, 0, 0, 0))
        self.draw = ImageDraw.Draw(self.image)

    def pixel(self, point):
        x = (point[0] - self.centre[0] + self.size / 2) * SUPERSAMPLE
        y = (self.centre[1] + self.size / 2 - point[1]) * SUPERSAMPLE
        return (x, y)

    def disc(self, point, radius, colour):
        x, y = self.pixel(point)
        r = radius * SUPERSAMPLE
        self.draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)

    def band(self, points, width, colour):
        """A thick line along the points with round joins and ends."""
        pixels = [self.pixel(p) for p in points]
        if len(pixels) > 1:
            self.draw.line(pixels, fill=colour, width=round(width * SUPERSAMPLE), joint="curve")
        for end in (points[0], points[-1]):
            self.disc(end, width / 2, colour)

    def polygon(self, points, colour):
        self.draw.polygon([self.pixel(p) for p in points], fill=colour)

    def text(self, point, label, text_font, colour):
        self.draw.text(self.pixel(point), label, fill=colour, font=text_font, anchor="mm")

    def finish(self):
        """The picture at its real size; averaging with premultiplied alpha keeps the
        edges of a band from taking on the colour of the transparent black round it."""
        return self.image.convert("RGBa").reduce(SUPERSAMPLE).convert("RGBA")


def png(image):
    out = io.BytesIO()
    image.save(out, "PNG", optimize=False, compress_level=6)
    return out.getvalue()


def path_length(path):
    return sum(math.dist(a, b) for a, b in zip(path, path[1:]))


def sub_path(path, start, end):
    """The part of the polyline between arc lengths start and end."""
    out = []
    walked = 0.0
    for a, b in zip(path, path[1:]):
        length = math.dist(a, b)
        if length == 0:
            continue
        lo, hi = walked, walked + length
        if hi >= start and lo <= end:
            for at in (max(start, lo), min(end, hi)):
                t = (at - lo) / length
                point = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                if not out or out[-1] != point:
                    out.append(point)
        walked = hi
    return out or [path[0]]


def point_at(path, at):
    return sub_path(path, at, at)[0]


def dots_along(path, spacing):
    total = path_length(path)
    count = max(1, int(total // spacing))
    return [point_at(path, total * i / count) for i in range(count + 1)]


def arrow_head(path, size):
    """A triangle at the end of the path pointing the way it is written."""
    total = path_length(path)
    tip = path[-1]
    back = point_at(path, max(0.0, total - size))
    dx, dy = tip[0] - back[0], tip[1] - back[1]
    length = math.hypot(dx, dy) or 1.0
    dx, dy = dx / length, dy / length
    point = (tip[0] + dx * size, tip[1] + dy * size)
    left = (tip[0] - dy * size * 0.8, tip[1] + dx * size * 0.8)
    right = (tip[0] + dy * size * 0.8, tip[1] - dx * size * 0.8)
    return [point, left, right]


def draw_letter(job):
    """Every picture of one letter, in contact-sheet order: [(name, PNG bytes, tile)]."""
    data, case, letter = job
    width = data["lineWidth"]
    strokes = letter["strokes"]
    paths = [[tuple(p) for p in stroke["path"]] for stroke in strokes]
    pictures = []

    whole = Canvas(data)
    for path in paths:
        whole.band(path, width + 2 * RIM, RIM_COLOUR)
    for path in paths:
        whole.band(path, width, BODY_COLOUR)
    letter_image = whole.finish()
    pictures.append((letter["letterPicture"], letter_image))

    overlay = Canvas(data)
    for path in paths:
        overlay.band(path, width + 2 * RIM, RIM_COLOUR)
    for path in paths:
        overlay.band(path, width, (0, 0, 0, 0))  # keep only the rim
    number_font = font("DejaVuSans-Bold.ttf", 20 * SUPERSAMPLE)
    for number, path in enumerate(paths, start=1):
        overlay.disc(path[0], 15, RIM_COLOUR)
        overlay.text(path[0], str(number), number_font, BODY_COLOUR)
    pictures.append((letter["overlayPicture"], overlay.finish()))

    for stroke, path in zip(strokes, paths):
        guide = Canvas(data)
        guide.band(path, width - 12, GUIDE_COLOUR)
        for dot in dots_along(path, 22):
            guide.disc(dot, 4, GUIDE_DOT_COLOUR)
        guide.polygon(arrow_head(path, 14), GUIDE_DOT_COLOUR)
        guide.disc(path[0], 12, START_COLOUR)
        pictures.append((stroke["picture"], guide.finish()))

        total = path_length(path)
        names = stroke["pieces"]
        for i, name in enumerate(names):
            piece = Canvas(data)
            part = sub_path(path, total * i / len(names), total * (i + 1) / len(names))
            piece.band(part, width, PIECE_COLOUR[case])
            pictures.append((name, piece.finish()))

    # Thumbnails for the contact sheet: the strokes and pieces over a ghost of the letter,
    # so a person sees where each one lies.
    ghost = letter_image.reduce(THUMB_REDUCE)
    ghost.putalpha(ghost.getchannel("A").point(lambda a: a * 2 // 5))
    out = []
    for index, (name, image) in enumerate(pictures):
        thumb = image.reduce(THUMB_REDUCE)
        tile = Image.new("RGBA", thumb.size, TILE_BACK)
        if index >= 2:
            tile.alpha_composite(ghost)
        tile.alpha_composite(thumb)
        out.append((name, png(image), tile.convert("RGB").tobytes()))
    return out


def label_lines(text, width, text_font):
    """The label on one line, or broken after an underscore into two that fit."""
    if text_font.getlength(text) <= width:
        return [text]
    cuts = [m.end() for m in re.finditer("_", text) if text_font.getlength(text[:m.end()]) <= width]
    cut = cuts[-1] if cuts else len(text) // 2
    return [text[:cut], text[cut:]]


def contact_sheet(data, rows, tile_size):
    """rows: one [(name, tile bytes)] per letter, capitals first."""
    columns = max(len(row) for row in rows)
    cell_w = tile_size + CELL_PAD
    cell_h = tile_size + LABEL_HEIGHT + CELL_PAD
    gap = cell_h // 3  # between the capital and the small letters
    sheet = Image.new("RGB", (ROW_HEAD + columns * cell_w + CELL_PAD,
                              SHEET_TOP + len(rows) * cell_h + gap), SHEET_BACK)
    draw = ImageDraw.Draw(sheet)
    count = sum(len(row) for row in rows)
    draw.text((CELL_PAD, 12), "tracing: %d pictures, one row per letter: letter, overlay, then "
              "each stroke followed by its pieces in writing order" % count,
              font=font("DejaVuSans.ttf", 20), fill=INK)
    head_font = font("DejaVuSans-Bold.ttf", 30)
    label_font = font("DejaVuSansCondensed.ttf", 10)
    letters = [(letter_set["case"], letter["n"])
               for letter_set in data["sets"] for letter in letter_set["letters"]]
    for r, (row, (case, n)) in enumerate(zip(rows, letters)):
        y = SHEET_TOP + r * cell_h + (gap if case == "small" else 0)
        draw.text((ROW_HEAD // 2, y + tile_size // 2), letter_glyph(case, n), font=head_font, fill=INK,
                  anchor="mm")
        for c, (name, tile) in enumerate(row):
            x = ROW_HEAD + c * cell_w
            sheet.paste(Image.frombytes("RGB", (tile_size, tile_size), tile), (x, y))
            label = name[:-len(".png")]
            for k, line in enumerate(label_lines(label, cell_w - 2, label_font)):
                draw.text((x + tile_size // 2, y + tile_size + 2 + 11 * k), line,
                          font=label_font, fill=INK, anchor="ma")
    return sheet


def family(first_name):
    """The manifest pattern of a numbered family from the name of its first member."""
    return re.sub(r"_1\.png$", "_%d.png", first_name)


def letter_glyph(case, n):
    return chr((ord("A") if case == "capital" else ord("a")) + n - 1)


def manifest_lines(data):
    """The manifest group of the tracing pictures, one family per line."""
    size = "%dx%d" % (data["pictureSize"], data["pictureSize"])
    lines = [
        "# Tracing pictures, drawn by tracing.py from the game's stroke data. Rewrite this file",
        "# with: tracing.py manifest --game-data build/assetkit/gamedata.json > tracing.txt",
        "# One name a line;",
        "# \"%d\" takes each value of the range after the name. After a tab: the size in pixels,",
        "# then what the picture shows. Every picture of a letter has the same size and is placed",
        "# centred on the letter centre; a piece is transparent outside its own band.",
    ]
    for letter_set in data["sets"]:
        case = letter_set["case"]
        letters = letter_set["letters"]
        lines += ["", "# %s letters" % case.capitalize()]
        lines.append("%s 1..%d\t%s whole %s letter, white band with a dark rim"
                     % (family(letters[0]["letterPicture"]), len(letters), size, case))
        lines.append("%s 1..%d\t%s outline drawn over the letter, stroke numbers at the starts"
                     % (family(letters[0]["overlayPicture"]), len(letters), size))
        for letter in letters:
            glyph = letter_glyph(case, letter["n"])
            strokes = letter["strokes"]
            pieces = [name for stroke in strokes for name in stroke["pieces"]]
            lines.append("%s 1..%d\t%s %s: stroke to write, dotted, arrow at the end, green start"
                         % (family(strokes[0]["picture"]), len(strokes), size, glyph))
            lines.append("%s 1..%d\t%s %s: piece in writing order, coloured band"
                         % (family(pieces[0]), len(pieces), size, glyph))
    return lines


def picture_names(data):
    names = []
    for letter_set in data["sets"]:
        for letter in letter_set["letters"]:
            names += [letter["letterPicture"], letter["overlayPicture"]]
            for stroke in letter["strokes"]:
                names.append(stroke["picture"])
                names += stroke["pieces"]
    return names


def draw_all(data, jobs):
    """[(name, PNG bytes, tile)] of every letter, one list per letter, capitals first."""
    work = [(data, letter_set["case"], letter)
            for letter_set in data["sets"] for letter in letter_set["letters"]]
    if jobs <= 1:
        return [draw_letter(job) for job in work]
    with multiprocessing.Pool(jobs) as pool:
        return pool.map(draw_letter, work, chunksize=1)


def build(args, raw, data):
    names = picture_names(data)
    with open(args.manifest, encoding="utf-8") as f:
        listed = [e.name for e in kitmanifest.parse_group("tracing", f.read())]
    if sorted(listed) != sorted(names):
        missing = sorted(set(names) - set(listed))
        extra = sorted(set(listed) - set(names))
        print("tracing: %s does not match the stroke data (not listed %s, listed but not drawn "
              "%s); write it with: tracing.py manifest" % (args.manifest, missing[:5], extra[:5]),
              file=sys.stderr)
        return 1

    with open(__file__, "rb") as f:
        key = hashlib.sha256(raw + f.read() + PIL.__version__.encode()).hexdigest()
    stamp = os.path.join(args.out, STAMP)
    try:
        with open(stamp, encoding="utf-8") as f:
            unchanged = f.read().strip() == key
    except OSError:
        unchanged = False
    present = all(os.path.exists(os.path.join(args.out, n)) for n in names + [args.sheet])
    if unchanged and present:
        # The build reruns this whenever letterdump is relinked; a fresh stamp tells it the
        # pictures are up to date, or it would come back on every build after.
        os.utime(stamp)
        return 0

    os.makedirs(args.out, exist_ok=True)
    os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
    letters = draw_all(data, args.jobs)
    for pictures in letters:
        for name, content, _ in pictures:
            kitfiles.write_if_changed(os.path.join(args.out, name), content)
    wanted = set(names)
    for name in os.listdir(args.out):
        if OWN_NAMES.match(name) and name not in wanted:
            os.remove(os.path.join(args.out, name))
    tile_size = data["pictureSize"] // THUMB_REDUCE
    rows = [[(name, tile) for name, _, tile in pictures] for pictures in letters]
    kitfiles.write_if_changed(args.sheet, png(contact_sheet(data, rows, tile_size)))
    with open(stamp, "w", encoding="utf-8") as f:
        f.write(key + "\n")
    print("tracing: %d pictures in %s, contact sheet %s" % (len(names), args.out, args.sheet))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["build", "manifest"])
    parser.add_argument("--game-data", required=True, help="the game's data written by letterdump")
    parser.add_argument("--manifest", help="the tracing group of the asset manifest")
    parser.add_argument("--out", help="directory the pictures are written into")
    parser.add_argument("--sheet", help="where the contact sheet PNG goes")
    parser.add_argument("--jobs", type=int, default=min(len(os.sched_getaffinity(0)), 4))
    args = parser.parse_args()

    with open(args.game_data, "rb") as f:
        data = json.load(f)
    # Only what the letters are drawn from: a change to the game's other tables redraws nothing.
    raw = json.dumps({k: v for k, v in data.items() if k != "game"}, sort_keys=True).encode()
    if args.mode == "manifest":
        print("\n".join(manifest_lines(data)))
        return 0
    if not (args.out and args.manifest and args.sheet):
        parser.error("build needs --manifest, --out and --sheet")
    return build(args, raw, data)


if __name__ == "__main__":
    sys.exit(main())
