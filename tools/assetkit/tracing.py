#!/usr/bin/python3
"""Draws the tracing pictures of all 52 letters from the stroke data letterdump writes.

  tracing.py build --game-data JSON --manifest FILE --out DIR --sheet PNG [--jobs N]
  tracing.py manifest --game-data JSON           (prints the manifest group for the data)

For each letter: the whole letter, one picture per stroke, one per piece (transparent but
for its band: the pieces of a stroke are consecutive equal lengths of its path, in writing
order, cut flat where they meet so that no spot belongs to two of them) and the overlay,
which numbers each stroke beside its green start dot. All pictures of a letter share one
size and are placed centred on the same point, so they register with each other and with
the hint paths. A band is the exact set of points within half its width of the path, so its
outline is smooth and its ends round. The contact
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
from PIL import Image, ImageChops, ImageDraw, ImageFont

import kitfiles
import kitmanifest

SUPERSAMPLE = 2  # drawn at twice the size, then averaged down for smooth edges
RIM = 8  # design units of outline round the letter band
RIM_COLOUR = (70, 80, 120, 255)
BODY_COLOUR = (255, 255, 255, 255)
GUIDE_COLOUR = (255, 232, 150, 255)
GUIDE_DOT_COLOUR = (240, 150, 30, 255)
START_COLOUR = (60, 180, 75, 255)
START_RADIUS = 12  # the green dot where a stroke begins, in its stroke picture
NUMBER_RADIUS = 15  # the disc of a stroke's number, in the overlay
NUMBER_GAP = 2  # design units kept clear round a number disc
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

    def blank(self):
        return Image.new("L", self.image.size, 0)

    def band_mask(self, points, radius):
        """Every pixel within radius of the polyline: a quad along each segment and a disc at
        each point, so joins and ends are round and the width never varies."""
        mask = self.blank()
        d = ImageDraw.Draw(mask)
        pixels = [self.pixel(p) for p in points]
        r = radius * SUPERSAMPLE
        for (ax, ay), (bx, by) in zip(pixels, pixels[1:]):
            length = math.hypot(bx - ax, by - ay)
            if length == 0:
                continue
            nx, ny = -(by - ay) / length * r, (bx - ax) / length * r
            d.polygon([(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny),
                       (ax - nx, ay - ny)], fill=255)
        for x, y in pixels:
            d.ellipse([x - r, y - r, x + r, y + r], fill=255)
        return mask

    def half_plane(self, point, direction):
        """The pixels on the side of the line through point, square to direction, that
        direction points to."""
        mask = self.blank()
        far = 4 * self.size
        dx, dy = direction
        nx, ny = -dy, dx
        x, y = point
        corners = [(x + nx * far, y + ny * far), (x + (nx + dx) * far, y + (ny + dy) * far),
                   (x + (dx - nx) * far, y + (dy - ny) * far), (x - nx * far, y - ny * far)]
        ImageDraw.Draw(mask).polygon([self.pixel(c) for c in corners], fill=255)
        return mask

    def fill(self, mask, colour):
        self.image.paste(colour, (0, 0) + self.image.size, mask)

    def band(self, points, width, colour):
        """A band of the given width along the points (see band_mask)."""
        self.fill(self.band_mask(points, width / 2), colour)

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


def smoothed(path, passes=3, corner_degrees=50):
    """The path with its bends rounded off by cutting each gentle corner at a quarter of its
    two segments, a few times over: the game's points are a coarse polyline, and a band drawn
    straight along them looks lumpy. Corners sharper than corner_degrees (the tip of an M, the
    foot of a V) and the two ends stay where they are."""
    points = [tuple(p) for p in path]
    for _ in range(passes):
        out = [points[0]]
        for u, v, w in zip(points, points[1:], points[2:]):
            a, b = math.atan2(v[1] - u[1], v[0] - u[0]), math.atan2(w[1] - v[1], w[0] - v[0])
            turn = abs((b - a + math.pi) % (2 * math.pi) - math.pi)
            if u == v or v == w or math.degrees(turn) > corner_degrees:
                out.append(v)
                continue
            out.append((v[0] + (u[0] - v[0]) / 4, v[1] + (u[1] - v[1]) / 4))
            out.append((v[0] + (w[0] - v[0]) / 4, v[1] + (w[1] - v[1]) / 4))
        out.append(points[-1])
        points = out
    return points


def tangent_at(path, at):
    """The unit direction of the path at arc length at; at a corner, halfway between the
    directions of the two segments that meet there."""
    walked, before = 0.0, None
    for a, b in zip(path, path[1:]):
        length = math.dist(a, b)
        if length == 0:
            continue
        here = ((b[0] - a[0]) / length, (b[1] - a[1]) / length)
        if before is not None and abs(at - walked) < 1e-6:
            x, y = before[0] + here[0], before[1] + here[1]
            norm = math.hypot(x, y)
            return (x / norm, y / norm) if norm > 1e-9 else here
        if at < walked + length - 1e-6:
            return here
        walked += length
        before = here
    return before or (1.0, 0.0)


def piece_masks(canvas, path, count, width):
    """The band of the path split into count pieces of equal length, as masks: each is cut
    square to the path where it meets its neighbours, and a pixel belongs to one piece only
    (where the path comes back over itself, to the piece written first)."""
    total = path_length(path)
    full = canvas.band_mask(path, width / 2)
    taken = canvas.blank()
    masks = []
    for i in range(count):
        lo, hi = total * i / count, total * (i + 1) / count
        region = canvas.band_mask(sub_path(path, lo, hi), width / 2)
        if i > 0:
            region = ImageChops.multiply(region, canvas.half_plane(point_at(path, lo),
                                                                   tangent_at(path, lo)))
        if i < count - 1:
            back = tangent_at(path, hi)
            region = ImageChops.multiply(region, canvas.half_plane(point_at(path, hi),
                                                                   (-back[0], -back[1])))
        region = ImageChops.subtract(region, taken)
        taken = ImageChops.lighter(taken, region)
        masks.append(ImageChops.multiply(full, region))
    return masks


def number_places(paths):
    """Where each stroke's number disc goes: along its stroke just past its start dot, and on
    along it as far as needed to keep clear of every start dot and of the numbers before. A
    stroke too short for that (the dot on an i) has its number beside its start instead."""
    starts = [path[0] for path in paths]
    places = []

    def clear(centre):
        return (all(math.dist(centre, p) >= 2 * NUMBER_RADIUS + NUMBER_GAP for p in places)
                and all(math.dist(centre, s) >= NUMBER_RADIUS + START_RADIUS + NUMBER_GAP
                        for s in starts))

    for path in paths:
        total = path_length(path)
        first = NUMBER_RADIUS + START_RADIUS + NUMBER_GAP
        along = [point_at(path, at) for at in range(first, int(total) + 1, 2)]
        # Round the start, from straight above it clockwise, further out each time round.
        beside = [(path[0][0] + r * math.sin(math.radians(a)),
                   path[0][1] + r * math.cos(math.radians(a)))
                  for r in range(first, 4 * first, 4) for a in range(0, 360, 30)]
        places.append(next((c for c in along + beside if clear(c)), along[0] if along
                           else beside[0]))
    return places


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
    paths = [smoothed(stroke["path"]) for stroke in strokes]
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
    # The first stroke's number last, so that it is on top should two ever touch.
    places = number_places(paths)
    for number in range(len(paths), 0, -1):
        overlay.disc(places[number - 1], NUMBER_RADIUS, RIM_COLOUR)
        overlay.text(places[number - 1], str(number), number_font, BODY_COLOUR)
    pictures.append((letter["overlayPicture"], overlay.finish()))

    for stroke, path in zip(strokes, paths):
        guide = Canvas(data)
        guide.band(path, width - 12, GUIDE_COLOUR)
        for dot in dots_along(path, 22):
            guide.disc(dot, 4, GUIDE_DOT_COLOUR)
        guide.polygon(arrow_head(path, 14), GUIDE_DOT_COLOUR)
        guide.disc(path[0], START_RADIUS, START_COLOUR)
        pictures.append((stroke["picture"], guide.finish()))

        names = stroke["pieces"]
        for name, mask in zip(names, piece_masks(Canvas(data), path, len(names), width)):
            piece = Canvas(data)
            piece.fill(mask, PIECE_COLOUR[case])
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
        lines.append("%s 1..%d\t%s outline drawn over the letter, each stroke's number beside "
                     "its start" % (family(letters[0]["overlayPicture"]), len(letters), size))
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
