"""The kit's placeholder pictures: one drawing rule per family of names, each picture sized
from the manifest, simple shapes and colours with the letter or label it stands for, and the
word pictures drawn from the SVGs in wordart/. Sprites are transparent outside their shape;
backgrounds are opaque. Where the game places things the pictures must fit (the world disc,
the fountain jets, the train wheels, the tracing wheel, the car ride's finish board, the
parents' sliders, the jigsaw targets), which word each game shows and what each station's
board says come from the game's own data (ctx.game), never from copies here."""

import math
import random
import re

from PIL import Image, ImageChops, ImageDraw, ImageFilter

import kitart
import kitdraw as K
from kitdraw import CLEAR, INK, WHITE

BALLOON_COLOURS = [(230, 50, 50), (250, 150, 30), (240, 210, 40), (60, 180, 75), (50, 120, 230),
                   (170, 80, 210)]

STATION_SIGNS = {"1_ABC_write": "ABC", "2_abc_write": "abc", "3_A_a_connect": "A-a",
                 "4_alphabet_pictures": "A is", "5_find_pictures": "Find", "6_touch_letter": "Tap A",
                 "7_balloon_pop": "Pop!", "8_memory_card": "Pairs", "9_jigsaw": "Puzzle",
                 "10_car_ride": "Ride"}

# The jigsaw picture as the game places it (centre and size); the pieces' targets are the
# game's (ctx.game["jigsawTargets"]).
JIGSAW_CENTRE = (612.0, 467.0)
JIGSAW_SIZE = (600, 420)

RULES = []


def rule(pattern):
    def register(fn):
        RULES.append((re.compile("^" + pattern + "$"), fn))
        return fn
    return register


class Context:
    """What the pictures are drawn from besides the manifest: the word list {(n, k): word},
    the game's tables (letterdump's "game"), each word's picture name in art_dir, and whether
    to draw file names on the placeholders for an artist."""

    def __init__(self, words, game=None, art=None, art_dir=kitart.ART_DIR, labels=False):
        self.words = words
        self.game = game or {}
        self.art = art or {}
        self.art_dir = art_dir
        self.labels = labels

    def word_of(self, table, n):
        """(word number, word) that the game's table (say "endPanelWord") picks for letter n."""
        k = self.game[table][n - 1]
        return k, self.words[(n, k)]


def draw_picture(entry, ctx):
    for rx, fn in RULES:
        m = rx.match(entry.name)
        if m:
            return fn(entry, m, ctx)
    return labelled_box(entry)


def rng(name):
    return random.Random(name)


def size(entry, default=(128, 128)):
    return (entry.width or default[0], entry.height or default[1])


def labelled_box(entry):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    c = K.hsv(rng(entry.name).random(), 0.5, 0.9)
    K.rounded(d, (2, 2, w - 3, h - 3), min(w, h) // 6, c, INK, 3)
    K.text(d, (w / 2, h / 2), entry.hint, box=(w - 12, h / 3))
    return img


def caption(img, label):
    """A small faint name in the bottom-left corner of a background, for an artist."""
    # Drawn on its own layer and blended in: drawing straight onto the picture would punch
    # the text's half alpha through an opaque background.
    layer, d = K.canvas(img.width, img.height)
    d.text((8, img.height - 8), label, font=K.font(14), fill=(255, 255, 255, 150), anchor="ls",
           stroke_width=1, stroke_fill=(0, 0, 0, 120))
    img.alpha_composite(layer)


# ---------------------------------------------------------------- backgrounds

BACKGROUNDS = {
    "bg_default": ((120, 200, 255), (255, 240, 200), "hills"),
    "loading_bg": ((90, 160, 240), (200, 230, 255), "hills"),
    "world_sky_bg_day": ((70, 160, 250), (190, 230, 255), "sky"),
    "world_sky_bg_night": ((10, 15, 60), (40, 50, 110), "stars"),
    "bg_aplphabet_pictures_letter_select": ((250, 220, 120), (250, 170, 90), "dots"),
    "bg_abc_write_3": ((110, 190, 250), (220, 240, 255), "sky"),
    "bg_connect_letters": ((150, 220, 170), (80, 170, 120), "dots"),
    "bg_aplphabet_pictures": ((255, 230, 180), (240, 190, 140), "room"),
    "bg_find_pictures": ((240, 220, 190), (200, 160, 120), "room"),
    "bg_balloon": ((100, 190, 255), (210, 240, 255), "sky"),
    "bg_memory_card": ((190, 160, 230), (120, 90, 190), "dots"),
    "bg_jigsaw": ((170, 220, 240), (100, 170, 210), "dots"),
    "bg_car_ride": ((110, 200, 250), (230, 245, 255), "seaside"),
    "bg_car_ride_finish": ((255, 220, 150), (240, 160, 90), "dots"),
}


@rule(r"(" + "|".join(BACKGROUNDS) + r")\.png")
def background(entry, m, ctx):
    w, h = size(entry, (1024, 768))
    top, bottom, kind = BACKGROUNDS[m.group(1)]
    # Drawn in RGB so that the see-through clouds blend into the sky instead of replacing it.
    img = K.gradient(w, h, top, bottom).convert("RGB")
    d = ImageDraw.Draw(img, "RGBA")
    r = rng(entry.name)
    if kind == "hills":
        for i, c in enumerate([(120, 200, 110), (90, 170, 90)]):
            y = h * (0.7 + 0.1 * i)
            d.ellipse((-w * 0.3 + i * w * 0.4, y - 120, w * 0.9 + i * w * 0.4, y + 400), fill=c)
    elif kind in ("sky", "seaside"):
        for _ in range(6):
            x, y = r.uniform(0, w), r.uniform(20, h * (0.16 if kind == "seaside" else 0.45))
            cloud(d, x, y, r.uniform(50, 90), (255, 255, 255, 200))
        if kind == "seaside":
            seaside_road(d, w, h)
    elif kind == "stars":
        for _ in range(120):
            x, y, s = r.uniform(0, w), r.uniform(0, h * 0.8), r.choice([1, 1, 2, 3])
            d.ellipse((x - s, y - s, x + s, y + s), fill=(255, 255, 220))
    elif kind == "dots":
        for _ in range(40):
            x, y, s = r.uniform(0, w), r.uniform(0, h), r.uniform(10, 40)
            d.ellipse((x - s, y - s, x + s, y + s), fill=K.lighter(top, 0.35)[:3] + (255,))
    elif kind == "room":
        d.rectangle((0, h * 0.72, w, h), fill=(170, 120, 80))
        for x in range(0, w, 64):
            d.line((x, h * 0.72, x - 40, h), fill=(140, 95, 60), width=3)
    img = img.convert("RGBA")
    if ctx.labels:
        caption(img, entry.name)
    return img


# The car ride's road, laid out in the ride's own points (y up): it starts at the horizon,
# where the letters appear, and widens to the band the car steers in. The picture is wider
# than the screen by what the ride's 0.85 squeeze takes off, so it still fills the screen.
RIDE_HORIZON = 590


def ride_point(w, h, x, y):
    return ((w - 1024) / 2 + x, h - y)


def seaside_road(d, w, h):
    at = lambda x, y: ride_point(w, h, x, y)
    d.rectangle((0, h - RIDE_HORIZON - 40, w, h - RIDE_HORIZON), fill=(40, 120, 200))
    d.rectangle((0, h - RIDE_HORIZON, w, h), fill=(120, 190, 90))
    d.polygon([at(40, 0), at(470, RIDE_HORIZON), at(555, RIDE_HORIZON), at(985, 0)],
              fill=(110, 110, 120))
    for x in (699.123, 898.375):  # the lighthouses carry the two lights
        left, _ = at(x - 14, 0)
        right, _ = at(x + 14, 0)
        d.rectangle((left, h - 684, right, h - RIDE_HORIZON - 20), fill=(245, 245, 245),
                    outline=INK, width=2)
        for y in range(600, 680, 24):
            d.rectangle((left, h - y - 12, right, h - y), fill=(220, 50, 50))
        d.rectangle((left - 6, h - 712, right + 6, h - 684), fill=(60, 60, 70))


def cloud(d, x, y, s, fill):
    for dx, dy, k in ((-0.9, 0.1, 0.6), (0, -0.2, 0.8), (0.9, 0.1, 0.6), (0.3, 0.25, 0.6),
                      (-0.4, 0.25, 0.6)):
        K.ellipse(d, x + dx * s, y + dy * s, s * k * 1.2, s * k, fill)


@rule(r"overlay\.png")
def overlay(entry, m, ctx):
    w, h = size(entry, (1024, 768))
    return Image.new("RGBA", (w, h), (0, 0, 0, 150))


@rule(r"world_ground_bg\.png")
def world_ground(entry, m, ctx):
    # The planet top: the discs turn round (512, -1174) with their rim about 1420 out. The
    # ground is widened 1.25 while the discs are not, hence the narrower horizontal radius.
    w, h = size(entry, (1024, 768))
    img, d = K.canvas(w, h)
    cx, cy, ry = 512, h - ctx.game["worldDiscPosition"][1], 1420
    rx = ry * 0.8
    d.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=(110, 190, 90, 255))
    d.ellipse((cx - rx + 30, cy - ry + 30, cx + rx - 30, cy + ry - 30), fill=(150, 110, 70, 255))
    d.ellipse((cx - rx + 70, cy - ry + 70, cx + rx - 70, cy + ry - 70), fill=(120, 85, 55, 255))
    return img


@rule(r"bg_abc_write_2\.png")
def fair_meadow(entry, m, ctx):
    w, h = size(entry, (1024, 768))
    img, d = K.canvas(w, h)
    d.ellipse((-300, h - 420, w + 300, h + 500), fill=(120, 200, 100, 255))
    d.ellipse((-200, h - 300, w * 0.6, h + 300), fill=(100, 180, 85, 255))
    return img


@rule(r"bg_abc_write_1\.png")
def fair_front(entry, m, ctx):
    w, h = size(entry, (1024, 768))
    img, d = K.canvas(w, h)
    d.rectangle((0, h - 60, w, h), fill=(90, 160, 70, 255))
    for i, x in enumerate(range(0, w, 64)):  # bunting along the top
        d.polygon([(x, 0), (x + 64, 0), (x + 32, 46)], fill=K.letter_colour(i + 1))
    d.line((0, 2, w, 2), fill=INK, width=4)
    return img


@rule(r"bg_car_ride_front\.png")
def car_ride_front(entry, m, ctx):
    # The road's middle line; the ride blinks it, so the road seems to rush by.
    w, h = size(entry, (1024, 768))
    img, d = K.canvas(w, h)
    at = lambda x, y: ride_point(w, h, x, y)
    y = 0.0
    while y < RIDE_HORIZON - 20:
        near = 1 - y / RIDE_HORIZON  # dashes shrink toward the horizon
        length, half = 70 * near + 8, 10 * near + 1.5
        d.polygon([at(512.5 - half, y), at(512.5 - half * 0.8, y + length),
                   at(512.5 + half * 0.8, y + length), at(512.5 + half, y)],
                  fill=(250, 250, 250, 255))
        y += length * 2
    return img


# ---------------------------------------------------------------- buttons and controls

def disc_button(w, h, colour, draw_icon):
    img, d = K.canvas(w, h)
    r = min(w, h) / 2 - 3
    K.ellipse(d, w / 2, h / 2, r, r, colour, INK, 4)
    K.ellipse(d, w / 2, h / 2 - r * 0.1, r * 0.8, r * 0.75, K.lighter(colour, 0.25))
    draw_icon(d, w, h, r)
    return img


@rule(r"btn_(next|back)\.png")
def btn_next_back(entry, m, ctx):
    w, h = size(entry, (110, 110))
    way = "right" if m.group(1) == "next" else "left"
    return disc_button(w, h, (60, 180, 80, 255) if way == "right" else (240, 150, 40, 255),
                       lambda d, w, h, r: K.arrow(d, (w / 2 - r * 0.6, h / 2 - r * 0.55,
                                                     w / 2 + r * 0.6, h / 2 + r * 0.55),
                                                  way, WHITE))


@rule(r"btn_home\.png")
def btn_home(entry, m, ctx):
    w, h = size(entry, (90, 90))

    def house(d, w, h, r):
        s = r * 0.55
        d.polygon([(w / 2 - s * 1.2, h / 2), (w / 2, h / 2 - s * 1.1), (w / 2 + s * 1.2, h / 2)],
                  fill=WHITE, outline=INK)
        d.rectangle((w / 2 - s * 0.8, h / 2, w / 2 + s * 0.8, h / 2 + s), fill=WHITE, outline=INK)
    return disc_button(w, h, (50, 130, 230, 255), house)


@rule(r"close_button\.png")
def close_button(entry, m, ctx):
    w, h = size(entry, (80, 80))

    def cross(d, w, h, r):
        s = r * 0.45
        for a, b in (((-s, -s), (s, s)), ((-s, s), (s, -s))):
            d.line((w / 2 + a[0], h / 2 + a[1], w / 2 + b[0], h / 2 + b[1]), fill=WHITE,
                   width=max(3, int(r / 4)))
    return disc_button(w, h, (220, 60, 60, 255), cross)


def pill_button(entry, colour, label, icon=None):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    K.rounded(d, (3, 3, w - 4, h - 4), h // 2 - 3, colour, INK, 4)
    K.rounded(d, (10, 8, w - 11, h // 2), h // 4, K.lighter(colour, 0.3))
    if icon:
        icon(d, w, h)
    else:
        K.text(d, (w / 2, h / 2), label, box=(w * 0.8, h * 0.55))
    return img


@rule(r"btn_play\.png")
def btn_play(entry, m, ctx):
    def triangle(d, w, h):
        d.polygon([(w * 0.4, h * 0.22), (w * 0.4, h * 0.78), (w * 0.64, h * 0.5)], fill=WHITE,
                  outline=INK)
    return pill_button(entry, (60, 190, 80, 255), "", triangle)


@rule(r"btn_(for_parents|more|rate|share|clear_progress)\.png")
def btn_labelled(entry, m, ctx):
    label, colour = {"for_parents": ("Parents", (120, 120, 200, 255)),
                     "clear_progress": ("Clear progress", (220, 90, 70, 255)),
                     "more": ("More", (240, 150, 40, 255)),
                     "rate": ("Rate", (240, 190, 40, 255)),
                     "share": ("Share", (60, 160, 230, 255))}[m.group(1)]
    return pill_button(entry, colour, label)


@rule(r"progress_star\.png")
def progress_star(entry, m, ctx):
    w, h = size(entry, (52, 52))
    img, d = K.canvas(w, h)
    d.polygon(K.star_points(w / 2, h / 2 + 1, w / 2 - 2, w / 4.6), fill=(255, 205, 40, 255),
              outline=INK, width=2)
    return img


@rule(r"progress_(tile|key)(_traced)?\.png")
def progress_tile(entry, m, ctx):
    """A letter's tile on the progress page: pale until traced, then green. The game writes the
    letter in its upper part and the times traced in its lower part. The keys are the same
    tiles, smaller, in the page's legend."""
    w, h = size(entry, (40, 76))
    img, d = K.canvas(w, h)
    colour = (60, 170, 90, 255) if m.group(2) else (225, 230, 240, 255)
    K.rounded(d, (1, 1, w - 2, h - 2), w // 4, colour, K.darker(colour, 0.7), 2)
    return img


@rule(r"progress_(key_)?wrong\.png")
def progress_wrong(entry, m, ctx):
    w, h = size(entry, (30, 30))
    img, d = K.canvas(w, h)
    K.ellipse(d, w / 2, h / 2, w / 2 - 2, h / 2 - 2, (225, 50, 50, 255), INK, 2)
    K.text(d, (w / 2, h / 2), "!", box=(w * 0.5, h * 0.7), fill=WHITE, outline=None)
    return img


@rule(r"btn_progress\.png")
def btn_progress(entry, m, ctx):
    """The parents' page's progress line: the game writes the line on it; the arrow at its end
    says that it opens the progress page."""
    def arrow(d, w, h):
        K.arrow(d, (w - h * 0.95, h * 0.22, w - h * 0.35, h * 0.78), "right", (60, 120, 200, 255))
    return pill_button(entry, (255, 240, 190, 255), "", arrow)


@rule(r"btn_hold_for_(\d)\.png")
def btn_hold(entry, m, ctx):
    w, h = size(entry, (200, 200))
    img, d = K.canvas(w, h)
    K.ellipse(d, w / 2, h / 2, w / 2 - 4, h / 2 - 4, (255, 255, 255, 230), INK, 5)
    K.text(d, (w / 2, h * 0.45), m.group(1), box=(w * 0.5, h * 0.5), fill=(230, 80, 60, 255))
    K.text(d, (w / 2, h * 0.8), "hold", box=(w * 0.5, h * 0.13), fill=INK, outline=None)
    return img


@rule(r"btn_(\d+)\.png")
def btn_key(entry, m, ctx):
    n = int(m.group(1))
    w, h = size(entry, (96, 96))
    img, d = K.canvas(w, h)
    colour = (70, 150, 230, 255) if n <= 10 else ((230, 90, 70, 255) if n == 11 else
                                                   (70, 190, 90, 255))
    K.rounded(d, (3, 3, w - 4, h - 4), w // 5, colour, INK, 4)
    label = str(n % 10) if n <= 10 else ("C" if n == 11 else "OK")
    K.text(d, (w / 2, h / 2), label, box=(w * 0.65, h * 0.6))
    return img


@rule(r"close_arrow\.png")
def close_arrow(entry, m, ctx):
    w, h = size(entry, (700, 60))
    img, d = K.canvas(w, h)
    for x in range(0, w - h, h):
        K.arrow(d, (x + 6, 6, x + h - 6, h - 6), "right", (255, 255, 255, 200), None)
    K.arrow(d, (w - h * 1.4, 0, w - 1, h - 1), "right", WHITE)
    return img


@rule(r"(loading_empty|loding_full|sound_slider_empty|sound_slider_full)\.png")
def bar(entry, m, ctx):
    w, h = size(entry, (620, 50))
    img, d = K.canvas(w, h)
    full = "full" in m.group(1)
    colour = (80, 200, 90, 255) if full else (230, 230, 230, 255)
    K.rounded(d, (1, 1, w - 2, h - 2), h // 2 - 1, colour, INK, 3)
    if full:
        K.rounded(d, (6, 4, w - 7, h // 2), h // 4, K.lighter(colour, 0.4))
    return img


@rule(r"sound_slider_btn\.png")
def slider_thumb(entry, m, ctx):
    w, h = size(entry, (56, 56))
    img, d = K.canvas(w, h)
    K.ellipse(d, w / 2, h / 2, w / 2 - 3, h / 2 - 3, (250, 200, 50, 255), INK, 4)
    return img


# ---------------------------------------------------------------- letters

def capital(n):
    return chr(64 + n)


def letter_tile(entry, s, colour, shape="rounded", outline=INK, back=None):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    if shape == "rounded":
        K.rounded(d, (3, 3, w - 4, h - 4), min(w, h) // 5, back or K.lighter(colour, 0.75), INK, 4)
    elif shape == "circle":
        K.ellipse(d, w / 2, h / 2, w / 2 - 3, h / 2 - 3, back or K.lighter(colour, 0.75), INK, 4)
    K.text(d, (w / 2, h / 2), s, box=(w * 0.72, h * 0.72), fill=colour, outline=outline)
    return img


@rule(r"btn_alphabet_pictures_select_(\d+)\.png")
def picker_capital(entry, m, ctx):
    n = int(m.group(1))
    return letter_tile(entry, capital(n), K.letter_colour(n))


@rule(r"btn_letter_small_(\d+)\.png")
def picker_small(entry, m, ctx):
    n = int(m.group(1))
    return letter_tile(entry, capital(n).lower(), K.letter_colour(n))


@rule(r"(Top_balloon_capital|balloon_capital)_(\d+)\.png")
def bare_letter(entry, m, ctx):
    n = int(m.group(2))
    return letter_tile(entry, capital(n), WHITE if m.group(1) == "balloon_capital" else
                       K.letter_colour(n), shape=None)


@rule(r"connect_letter_(\d)_(\d+)\.png")
def connect_letter(entry, m, ctx):
    style, n = int(m.group(1)), int(m.group(2))
    s = capital(n) if style <= 2 else capital(n).lower()
    colour = [(220, 60, 60, 255), (50, 110, 220, 255), (50, 110, 220, 255),
              (220, 60, 60, 255)][style - 1]
    return letter_tile(entry, s, colour, shape=None)


@rule(r"letter_bar_(empty|fill)_(\d+)\.png")
def letter_bar(entry, m, ctx):
    n = int(m.group(2))
    if m.group(1) == "empty":
        return letter_tile(entry, capital(n), (200, 200, 200, 255), back=(250, 250, 250, 160),
                           outline=(150, 150, 150, 255))
    return letter_tile(entry, capital(n), K.letter_colour(n), back=(255, 250, 200, 255))


@rule(r"letter_collect_(\d+)\.png")
def letter_collect(entry, m, ctx):
    n = int(m.group(1))
    w, h = size(entry, (150, 150))
    img, d = K.canvas(w, h)
    d.polygon(K.star_points(w / 2, h / 2, w / 2 - 3, w / 3.2, 8), fill=(255, 230, 80, 255),
              outline=INK)
    K.text(d, (w / 2, h / 2), capital(n), box=(w * 0.45, h * 0.45), fill=K.letter_colour(n))
    return img


@rule(r"letter_finish_fill_(\d+)\.png")
def letter_finish(entry, m, ctx):
    n = int(m.group(1))
    return letter_tile(entry, capital(n), K.letter_colour(n), shape="circle", back=WHITE)


# ---------------------------------------------------------------- word pictures

def word_card(w, h, n, k, frame=True):
    """The soft card a word picture stands on: framed, or filling the picture to its edges."""
    back = K.lighter(K.hsv((n - 1) * 0.382 + k * 0.07, 0.4, 1.0), 0.45)
    if frame:
        img, d = K.canvas(w, h)
        K.rounded(d, (3, 3, w - 4, h - 4), min(w, h) // 8, back, INK, 4)
    else:
        img = K.gradient(w, h, K.lighter(back, 0.5), back)
        d = ImageDraw.Draw(img)
    return img, d


def word_art(img, ctx, n, k, centre, side):
    """Draws word k of letter n's picture, side x side, centred on centre."""
    side = int(side)
    art = kitart.render(ctx.art[(n, k)], side, ctx.art_dir)
    img.alpha_composite(art, (round(centre[0] - side / 2), round(centre[1] - side / 2)))


@rule(r"pictures_(\d+)_ \((\d)\)\.png")
def alphabet_picture(entry, m, ctx):
    # The alphabet pictures game shows the thing and its word beneath it.
    n, k = int(m.group(1)), int(m.group(2))
    w, h = size(entry)
    img, d = word_card(w, h, n, k)
    word_art(img, ctx, n, k, (w / 2, h * 0.42), min(w, h) * 0.62)
    K.text(d, (w / 2, h * 0.84), ctx.words[(n, k)], box=(w * 0.86, h * 0.16), fill=INK,
           outline=WHITE)
    return img


def picture_alone(entry, ctx, n, k):
    w, h = size(entry)
    img, _ = word_card(w, h, n, k)
    word_art(img, ctx, n, k, (w / 2, h / 2), min(w, h) * 0.78)
    return img


@rule(r"pic_(\d+)_ \((\d)\)\.png")
def find_picture(entry, m, ctx):
    # The thing alone: a letter or a word on it would tell the child which drawer is right.
    return picture_alone(entry, ctx, int(m.group(1)), int(m.group(2)))


@rule(r"touch_letter_obj_(\d+)\.png")
def end_panel_picture(entry, m, ctx):
    n = int(m.group(1))
    return picture_alone(entry, ctx, n, ctx.word_of("endPanelWord", n)[0])


@rule(r"memory_card_(\d+)\.png")
def memory_card(entry, m, ctx):
    # A pair is a letter's card twice: its picture with its capital beneath.
    n = int(m.group(1))
    k, _ = ctx.word_of("memoryWord", n)
    w, h = size(entry)
    img, d = word_card(w, h, n, k)
    word_art(img, ctx, n, k, (w / 2, h * 0.38), min(w, h * 0.62))
    K.text(d, (w / 2, h * 0.8), capital(n), box=(w * 0.5, h * 0.26), fill=K.letter_colour(n))
    return img


def jigsaw_ground(w, h, n):
    """The bare land under a jigsaw picture: sky over a green hill, tinted by the letter."""
    sky = K.gradient(w, h, K.lighter(K.hsv(0.55 + (n % 5) * 0.02, 0.45, 1.0), 0.2),
                     K.lighter(K.hsv(0.55, 0.2, 1.0), 0.3))
    d = ImageDraw.Draw(sky)
    d.ellipse((-w * 0.4, h * 0.62, w * 1.4, h * 1.9), fill=(120, 200, 90, 255))
    return sky, d


@rule(r"jigsaw_(\d+)\.png")
def jigsaw_picture(entry, m, ctx):
    # A scene to its edges, since the pieces are cut from the whole of it: the sun and clouds
    # in the sky, flowers in the grass and the thing itself, cropped to fill the middle, so
    # every piece shows something a child can place it by.
    n = int(m.group(1))
    k, _ = ctx.word_of("jigsawWord", n)
    w, h = size(entry)
    img, d = jigsaw_ground(w, h, n)
    # A rainbow over the whole sky, the sun at its left foot and clouds at its right.
    for band, colour in enumerate([(230, 70, 60), (245, 150, 50), (250, 220, 70), (90, 190, 90),
                                   (70, 140, 230), (140, 90, 200)]):
        r = w * 0.62 - band * 22
        d.ellipse((w / 2 - r, h * 0.95 - r, w / 2 + r, h * 0.95 + r), fill=colour + (255,))
    r = w * 0.62 - 6 * 22
    d.ellipse((w / 2 - r, h * 0.95 - r, w / 2 + r, h * 0.95 + r), fill=K.lighter(K.hsv(0.55, 0.35, 1.0), 0.3))
    d.ellipse((-w * 0.4, h * 0.62, w * 1.4, h * 1.9), fill=(120, 200, 90, 255))
    K.ellipse(d, w * 0.1, h * 0.14, h * 0.13, h * 0.13, (255, 215, 70, 255), (240, 160, 40, 255), 4)
    for cx, cy, r in ((w * 0.86, h * 0.12, h * 0.07), (w * 0.93, h * 0.2, h * 0.06),
                      (w * 0.8, h * 0.2, h * 0.06)):
        K.ellipse(d, cx, cy, r * 1.4, r, WHITE)
    # A row of flowers along the bottom.
    for i in range(12):
        fx, fy = w * (0.04 + i * 0.084), h * (0.8 + 0.09 * (i % 2))
        d.line((fx, fy, fx, fy + h * 0.12), fill=(60, 140, 50, 255), width=5)
        for a in range(5):
            ang = a * 2 * math.pi / 5
            K.ellipse(d, fx + math.cos(ang) * 15, fy + math.sin(ang) * 15, 11, 11,
                      K.hsv((n * 0.13 + i * 0.17) % 1, 0.6, 1.0))
        K.ellipse(d, fx, fy, 8, 8, (255, 220, 60, 255))
    word_art(img, ctx, n, k, (w / 2, h / 2), h * 1.12)
    return img


@rule(r"touch_letter_label_(\d+)\.png")
def end_panel_label(entry, m, ctx):
    n = int(m.group(1))
    w, h = size(entry, (420, 90))
    img, d = K.canvas(w, h)
    _, word = ctx.word_of("endPanelWord", n)
    K.text(d, (w / 2, h / 2), f"{capital(n)} is for {word}", box=(w - 10, h * 0.7),
           fill=K.letter_colour(n))
    return img


@rule(r"memory_card_back\.png")
def memory_back(entry, m, ctx):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    K.rounded(d, (3, 3, w - 4, h - 4), min(w, h) // 8, (90, 60, 170, 255), INK, 4)
    K.rounded(d, (14, 14, w - 15, h - 15), min(w, h) // 10, None, (255, 220, 90, 255), 4)
    K.text(d, (w / 2, h / 2), "?", box=(w * 0.5, h * 0.5), fill=(255, 220, 90, 255))
    return img


# ---------------------------------------------------------------- balloons

@rule(r"baloon_(\d)_(\d)\.png")
def balloon(entry, m, ctx):
    c, frame = int(m.group(1)), int(m.group(2))
    w, h = size(entry, (220, 230))
    img, d = K.canvas(w, h)
    colour = BALLOON_COLOURS[(c - 1) % 6] + (255,)
    # Balloon pop bounces the balloons as discs a quarter of the picture's width in radius,
    # round its centre, so the balloon fills about that disc and sits near the middle.
    cx, cy, rx, ry = w / 2, h * 0.45, w * 0.3, h * 0.34
    if frame == 1:
        d.line((cx, cy + ry, cx + 8, h * 0.9, cx - 4, h - 2), fill=INK, width=2)
        d.polygon([(cx - 8, cy + ry + 8), (cx + 8, cy + ry + 8), (cx, cy + ry - 4)], fill=colour)
        K.ellipse(d, cx, cy, rx, ry, colour, INK, 3)
        K.ellipse(d, cx - rx * 0.4, cy - ry * 0.45, rx * 0.18, ry * 0.25, K.lighter(colour, 0.7))
        return img
    # Popping: the skin flies apart in bits that grow outwards and fade.
    t = (frame - 1) / 5
    r = rng(entry.name)
    alpha = int(255 * (1 - t * 0.8))
    for i in range(14):
        a = i * 2 * math.pi / 14 + r.uniform(-0.2, 0.2)
        dist = rx * (0.5 + 1.0 * t)
        px, py = cx + dist * math.cos(a), cy + dist * math.sin(a) * ry / rx
        s = rx * 0.22 * (1 - t * 0.5)
        d.polygon([(px + s * math.cos(a + b), py + s * math.sin(a + b)) for b in (0, 2.2, 4.2)],
                  fill=colour[:3] + (alpha,))
    return img


# ---------------------------------------------------------------- panels and cards

def panel(entry, colour, title=None, default=(400, 300)):
    w, h = size(entry, default)
    img, d = K.canvas(w, h)
    K.rounded(d, (3, 3, w - 4, h - 4), min(w, h) // 10, colour, INK, 5)
    K.rounded(d, (16, 16, w - 17, h - 17), min(w, h) // 12, None, K.lighter(colour, 0.5), 3)
    if title:
        K.text(d, (w / 2, h * 0.12), title, box=(w * 0.7, h * 0.12))
    return img, d


@rule(r"bg_check\.png")
def check_panel(entry, m, ctx):
    img, d = panel(entry, (250, 230, 190, 255), None, (640, 560))
    w, h = img.size
    # The sum's labels sit at y 568 (design), the panel's centre at (512, 402.7). The game
    # writes them in white, so a dark band lies behind the sum and the answer slot.
    left, top = 512 - w / 2, 402.739 + h / 2
    at = lambda x, y: (x - left, top - y)
    K.text(d, at(512, 640), "Parents only: solve", box=(w * 0.8, 34), fill=INK, outline=None)
    x0, y0 = at(318, 612)
    x1, y1 = at(728, 524)
    K.rounded(d, (x0, y0, x1, y1), 22, (55, 65, 110, 255), INK, 3)
    K.text(d, at(594, 566), "=", size=56, fill=WHITE, outline=None)
    x, y = at(663.5, 568)
    K.rounded(d, (x - 52, y - 36, x + 52, y + 36), 12, (35, 40, 75, 255), (255, 220, 90, 255), 3)
    return img


@rule(r"bg_for_parents\.png")
def parents_panel(entry, m, ctx):
    img, d = panel(entry, (200, 230, 250, 255), "For parents", (760, 580))
    w, h = img.size
    page = ctx.game["parentsPage"]
    left, top = page["panel"][0] - w / 2, page["panel"][1] + h / 2
    # Each label stands left of its slider, whose track starts near x = 367.
    for label, slider in (("Music", "musicSlider"), ("Sound", "soundSlider")):
        K.text(d, (250 - left, top - page[slider][1]), label, box=(170, 40), fill=INK,
               outline=None)
    return img


@rule(r"bg_progress\.png")
def progress_panel(entry, m, ctx):
    """The progress page: wider than the design width, as the title it lies on is squeezed
    for wide screens; a band behind the two rows of letter tiles."""
    img, d = panel(entry, (235, 245, 255, 255), None, (1140, 720))
    w, h = img.size
    left, top = 512 - w / 2, 384 + h / 2
    K.rounded(d, (40, top - 668, w - 41, top - 466), 24, (205, 220, 240, 255))
    return img


@rule(r"bg_panel_touch_letter\.png")
def touch_panel(entry, m, ctx):
    return panel(entry, (255, 245, 210, 255), None, (720, 560))[0]


@rule(r"bg_car_ride_letters\.png")
def finish_board(entry, m, ctx):
    img, d = panel(entry, (120, 80, 50, 255), None, (720, 560))
    w, h = img.size
    board = ctx.game["carRideBoard"]
    left, top = board["x"] - w / 2, 384 + h / 2
    n = 1
    for row in board["rows"]:
        y = row["y"]
        for x in row["x"]:
            K.ellipse(d, x - left, top - y, 40, 40, (90, 60, 40, 255), (160, 120, 90, 255), 2)
            K.text(d, (x - left, top - y), capital(n), size=40, fill=(140, 100, 70, 255),
                   outline=None)
            n += 1
    return img


# Where touch the letter hangs its banner and puts the letter asked for (the game layer's
# points); the banner stands mostly above the screen.
TOUCH_BANNER_CENTRE = (512, 755.537)
TOUCH_LETTER_CENTRE = (611, 713)
TOUCH_LETTER_SIDE = 90  # "Top_balloon_capital_%d.png", 100 points, at scale 0.9


def touch_banner_box(w, h):
    """The part of the banner that shows, in the picture's pixels: from above the screen's top
    down to as far below the letter's centre as the screen's top is above it, and as wide
    round the letter, so the letter stands in its middle."""
    left = TOUCH_BANNER_CENTRE[0] - w / 2
    top = TOUCH_BANNER_CENTRE[1] + h / 2
    cx, cy = TOUCH_LETTER_CENTRE[0] - left, top - TOUCH_LETTER_CENTRE[1]
    screen_top = top - 768
    return (cx - 150, screen_top - 40, cx + 150, 2 * cy - screen_top)


@rule(r"touch_letter_top_panel\.png")
def top_panel(entry, m, ctx):
    w, h = size(entry, (560, 260))
    img, d = K.canvas(w, h)
    box = touch_banner_box(w, h)
    colour = (255, 240, 160, 255)
    K.rounded(d, box, 24, colour, INK, 5)
    x0, y0, x1, y1 = box
    K.rounded(d, (x0 + 13, y0 + 13, x1 - 13, y1 - 13), 20, None, K.lighter(colour, 0.5), 3)
    return img


@rule(r"board\.png")
def board(entry, m, ctx):
    return panel(entry, (255, 230, 150, 255), None, (420, 200))[0]


@rule(r"car_ride_bottom_panel\.png")
def bottom_panel(entry, m, ctx):
    w, h = size(entry, (1024, 76))
    img, d = K.canvas(w, h)
    d.rectangle((0, 0, w, h), fill=(90, 60, 40, 230))
    d.line((0, 2, w, 2), fill=(200, 160, 100, 255), width=4)
    return img


@rule(r"(default_title|select_letter_title)\.png")
def title_banner(entry, m, ctx):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    if m.group(1) == "default_title":
        K.rounded(d, (4, 4, w - 5, h - 5), h // 4, (255, 250, 230, 230), INK, 5)
        K.text(d, (w / 2, h * 0.42), "Ilvora", box=(w * 0.8, h * 0.42), fill=(230, 80, 60, 255))
        x = w * 0.3
        for i, ch in enumerate("ABC"):
            K.text(d, (x + i * w * 0.2, h * 0.78), ch, box=(w * 0.18, h * 0.3),
                   fill=K.letter_colour(i + 1))
    else:
        # Hangs from above the screen: only its lower part shows.
        K.rounded(d, (4, -40, w - 5, h - 5), 30, (230, 90, 70, 255), INK, 5)
        K.text(d, (w / 2, h * 0.79), "Select a letter", box=(w * 0.8, h * 0.2))
    return img


@rule(r"(connect_bg|connected_bg)\.png")
def connect_card(entry, m, ctx):
    w, h = size(entry, (150, 180))
    img, d = K.canvas(w, h)
    colour = (255, 255, 255, 255) if m.group(1) == "connect_bg" else (170, 240, 170, 255)
    K.rounded(d, (3, 3, w - 4, h - 4), 18, colour, INK, 4)
    return img


@rule(r"connect_lines_(\d)\.png")
def connect_line(entry, m, ctx):
    w, h = size(entry, (100, 18))
    img, d = K.canvas(w, h)
    d.rectangle((0, h * 0.25, w, h * 0.75), fill=(255, 255, 255, 255))
    shift = 0 if m.group(1) == "1" else 12
    for x in range(-24 + shift, w, 24):
        d.rectangle((x, h * 0.25, x + 12, h * 0.75), fill=(240, 120, 30, 255))
    d.line((0, h * 0.25, w, h * 0.25), fill=INK, width=2)
    d.line((0, h * 0.75, w, h * 0.75), fill=INK, width=2)
    return img


@rule(r"find_picture_(right|cross)\.png")
def tick_cross(entry, m, ctx):
    w, h = size(entry, (110, 110))
    img, d = K.canvas(w, h)
    wide = max(8, w // 8)
    if m.group(1) == "right":
        pts = [(w * 0.18, h * 0.52), (w * 0.42, h * 0.78), (w * 0.84, h * 0.22)]
        d.line(pts, fill=INK, width=wide + 6, joint="curve")
        d.line(pts, fill=(60, 200, 80, 255), width=wide, joint="curve")
    else:
        for a, b in (((0.2, 0.2), (0.8, 0.8)), ((0.2, 0.8), (0.8, 0.2))):
            line = (w * a[0], h * a[1], w * b[0], h * b[1])
            d.line(line, fill=INK, width=wide + 6)
            d.line(line, fill=(230, 50, 50, 255), width=wide)
    return img


@rule(r"drawer_1_(close|open)\.png")
def drawer(entry, m, ctx):
    w, h = size(entry, (230, 250))
    img, d = K.canvas(w, h)
    wood, dark = (190, 130, 70, 255), (120, 80, 40, 255)
    K.rounded(d, (3, 3, w - 4, h - 4), 14, wood, INK, 4)
    if m.group(1) == "close":
        K.rounded(d, (18, 18, w - 19, h - 19), 10, (210, 150, 90, 255), dark, 3)
        K.ellipse(d, w / 2, h / 2, 14, 14, (240, 210, 90, 255), INK, 3)
    else:
        # The word picture lies behind: the opening shows it.
        d.rounded_rectangle((18, 18, w - 19, h - 19), 10, fill=CLEAR, outline=dark, width=4)
    return img


@rule(r"window_(\d)\.png")
def room_window(entry, m, ctx):
    w, h = size(entry, (200, 220))
    img, d = K.canvas(w, h)
    K.rounded(d, (3, 3, w - 4, h - 4), 10, (240, 240, 240, 255), INK, 4)
    d.rectangle((14, 14, w - 15, h - 15), fill=(150, 210, 250, 255))
    if m.group(1) == "1":
        d.line((w / 2, 14, w / 2, h - 15), fill=INK, width=5)
        d.line((14, h / 2, w - 15, h / 2), fill=INK, width=5)
    else:
        for x0, x1 in ((14, 40), (w - 41, w - 15)):
            d.rectangle((x0, 14, x1, h - 15), fill=(220, 230, 240, 255), outline=INK, width=3)
        cloud(d, w / 2, h * 0.4, 26, (255, 255, 255, 255))
    return img


@rule(r"tree_frame\.png")
def tree_frame(entry, m, ctx):
    w, h = size(entry, (220, 330))
    img, d = K.canvas(w, h)
    d.line((w / 2, 0, w / 2, h * 0.2), fill=INK, width=4)
    K.rounded(d, (10, h * 0.2, w - 11, h - 4), 12, (150, 100, 60, 255), INK, 4)
    d.rectangle((26, h * 0.2 + 16, w - 27, h - 20), fill=(230, 245, 230, 255))
    d.rectangle((w / 2 - 8, h * 0.6, w / 2 + 8, h - 30), fill=(120, 80, 40, 255))
    K.ellipse(d, w / 2, h * 0.5, w * 0.3, h * 0.16, (70, 170, 70, 255), INK, 2)
    return img


@rule(r"dummyChar\.png")
def dummy_char(entry, m, ctx):
    # Drawn at opacity 0 by the game; it only gives the guide's spot a body.
    w, h = size(entry, (300, 560))
    img, d = K.canvas(w, h)
    K.rounded(d, (2, 2, w - 3, h - 3), 40, (200, 200, 200, 120), INK, 2)
    return img


@rule(r"abc_write_hand\.png")
def hint_hand(entry, m, ctx):
    # A pointing hand: index finger up, thumb out, the other fingers curled over the palm,
    # drawn upright on a roomy canvas, leant to point up and to the right, then framed so
    # that the fingertip is the picture's top-right corner: the game hangs the hand from
    # that corner on the path the child is shown.
    w, h = size(entry, (100, 120))
    W, H = w * 2, h * 2
    big, d = K.canvas(W * 2, H * 2)
    ox, oy = W / 2, H / 2  # the upright hand's box inside the roomy canvas
    skin, line = (255, 210, 170, 255), 5

    def box(x0, y0, x1, y1):
        return (ox + W * x0, oy + H * y0, ox + W * x1, oy + H * y1)

    K.rounded(d, box(0.38, 0.04, 0.56, 0.62), W * 0.09, skin, INK, line)  # index
    K.rounded(d, box(0.12, 0.5, 0.4, 0.66), H * 0.08, skin, INK, line)  # thumb
    K.rounded(d, box(0.26, 0.46, 0.86, 0.96), W * 0.16, skin, INK, line)  # palm
    K.rounded(d, box(0.38, 0.04, 0.56, 0.5), W * 0.09, skin)  # finger over palm
    d.arc(box(0.38, 0.02, 0.56, 0.2), 180, 360, fill=INK, width=line)
    d.line(box(0.38, 0.1, 0.38, 0.5), fill=INK, width=line)
    d.line(box(0.56, 0.1, 0.56, 0.5), fill=INK, width=line)
    for x in (0.56, 0.71):  # knuckles of the curled fingers
        K.rounded(d, box(x, 0.46, x + 0.15, 0.62), W * 0.07, skin, INK, line)
    d.ellipse(box(0.43, 0.06, 0.51, 0.14), fill=(255, 235, 215, 255))  # nail
    # Lean 35 degrees clockwise about the palm and follow where the fingertip goes.
    degrees = -35
    cx, cy = ox + W * 0.56, oy + H * 0.7
    big = big.rotate(degrees, resample=Image.BICUBIC, center=(cx, cy))
    a = math.radians(degrees)
    dx, dy = ox + W * 0.47 - cx, oy + H * 0.03 - cy
    tip_x = cx + dx * math.cos(a) + dy * math.sin(a)
    tip_y = cy - dx * math.sin(a) + dy * math.cos(a)
    # The smallest frame of the picture's shape that ends at the fingertip and holds the hand.
    left, _, _, bottom = big.getchannel("A").getbbox()
    frame_w = max(tip_x - left, (bottom - tip_y) * w / h) + 6
    frame = (round(tip_x + 3 - frame_w), round(tip_y - 3),
             round(tip_x + 3), round(tip_y - 3 + frame_w * h / w))
    return big.crop(frame).resize((w, h), Image.LANCZOS)


@rule(r"touchImgae\.png")
def touch_marker(entry, m, ctx):
    w, h = size(entry, (60, 60))
    img, d = K.canvas(w, h)
    K.ellipse(d, w / 2, h / 2, w / 2 - 3, h / 2 - 3, (255, 255, 255, 120), (255, 120, 0, 255), 4)
    return img


# ---------------------------------------------------------------- world map

@rule(r"world_(sun|moon)\.png")
def sun_moon(entry, m, ctx):
    w, h = size(entry, (140, 140))
    img, d = K.canvas(w, h)
    r = min(w, h) / 2
    if m.group(1) == "sun":
        d.polygon(K.star_points(w / 2, h / 2, r - 2, r * 0.72, 12), fill=(255, 180, 30, 255))
        K.ellipse(d, w / 2, h / 2, r * 0.62, r * 0.62, (255, 220, 60, 255), (230, 140, 20, 255), 3)
    else:
        K.ellipse(d, w / 2, h / 2, r * 0.8, r * 0.8, (240, 240, 210, 255))
        K.ellipse(d, w / 2 + r * 0.4, h / 2 - r * 0.25, r * 0.7, r * 0.7, CLEAR)
    return img


@rule(r"(world_cloud|abcbg_cloud)_(\d)\.png")
def cloud_picture(entry, m, ctx):
    w, h = size(entry, (260, 120))
    img, d = K.canvas(w, h)
    cloud(d, w / 2, h * 0.55, h * 0.45, (255, 255, 255, 240))
    return img


def house(w, h, r, lit=False):
    img, d = K.canvas(w, h)
    wall = K.hsv(r.random(), 0.35, 0.95)
    roof = K.hsv(r.random(), 0.7, 0.75)
    top = h * 0.42
    if r.random() < 0.6:  # a chimney behind the roof
        x = w * r.uniform(0.6, 0.72)
        d.rectangle((x, h * 0.1, x + w * 0.1, top), fill=(150, 80, 60, 255), outline=INK, width=2)
    d.rectangle((w * 0.15, top, w * 0.85, h - 1), fill=wall, outline=INK, width=3)
    d.polygon([(w * 0.05, top + 4), (w / 2, h * 0.06), (w * 0.95, top + 4)], fill=roof,
              outline=INK)
    d.rectangle((w * 0.42, h * 0.68, w * 0.58, h - 1), fill=(140, 90, 50, 255), outline=INK,
                width=2)
    glass = (255, 230, 90, 255) if lit else (170, 220, 250, 255)
    K.ellipse(d, w / 2, h * 0.3, w * 0.06, w * 0.06, glass, INK, 2)  # attic window
    for x in (0.22, 0.64):
        d.rectangle((w * x, h * 0.5, w * (x + 0.14), h * 0.62), fill=glass, outline=INK, width=2)
    return img, d


@rule(r"world_obj_(\d+)(?:_(\d))?\.png")
def world_object(entry, m, ctx):
    n, frame = int(m.group(1)), int(m.group(2) or 0)
    w, h = size(entry, (200, 230))
    r = rng(f"world_obj_{n}")
    if n == 8:
        return rocket(w, h, frame)
    if n in (11, 12, 28, 29):
        img, d = K.canvas(w, h)
        c = K.hsv(0.6 + r.uniform(-0.05, 0.05), 0.3, 0.6 + r.uniform(0, 0.2))
        d.polygon([(0, h - 1), (w * r.uniform(0.35, 0.6), 4), (w - 1, h - 1)], fill=c, outline=INK)
        d.polygon([(w * 0.38, h * 0.25), (w * r.uniform(0.35, 0.6), 4), (w * 0.62, h * 0.25)],
                  fill=WHITE)
        return img
    if 14 <= n <= 27:
        img, d = K.canvas(w, h)
        if n % 2:
            d.rectangle((w * 0.44, h * 0.5, w * 0.56, h - 1), fill=(130, 85, 45, 255), outline=INK)
            K.ellipse(d, w / 2, h * 0.35, w * 0.42, h * 0.33, K.hsv(0.3 + r.uniform(-0.05, 0.08),
                                                                    0.7, 0.7), INK, 3)
        else:
            d.pieslice((0, h * 0.3, w - 1, h * 1.7), 180, 360, fill=(100, 180, 80, 255),
                       outline=INK)
        return img
    if n == 1:  # windmill: a tower with four sails that turn between the two frames
        img, d = K.canvas(w, h)
        cx, hub = w / 2, h * 0.4
        d.polygon([(w * 0.28, h - 1), (w * 0.38, hub), (w * 0.62, hub), (w * 0.72, h - 1)],
                  fill=(235, 225, 200, 255), outline=INK)
        d.polygon([(w * 0.33, hub + 4), (cx, hub - h * 0.12), (w * 0.67, hub + 4)],
                  fill=(200, 70, 60, 255), outline=INK)
        d.rectangle((w * 0.44, h * 0.82, w * 0.56, h - 1), fill=(140, 90, 50, 255), outline=INK)
        for i in range(4):
            a = math.radians(i * 90 + (45 if frame == 2 else 0))
            c, s_ = math.cos(a), math.sin(a)
            length, near, half = w * 0.42, w * 0.08, w * 0.07
            # each sail: a slim frame from the hub outwards, offset to one side of its arm
            pts = [(cx + c * near, hub + s_ * near), (cx + c * length, hub + s_ * length),
                   (cx + c * length - s_ * half * 2, hub + s_ * length + c * half * 2),
                   (cx + c * near - s_ * half * 2, hub + s_ * near + c * half * 2)]
            d.polygon(pts, fill=(250, 250, 245, 255), outline=INK)
            d.line((cx, hub, cx + c * length, hub + s_ * length), fill=(110, 70, 40, 255), width=5)
        K.ellipse(d, cx, hub, 9, 9, (200, 60, 60, 255), INK, 2)
        return img
    if n == 2 and frame == 2:  # lit windows blinking over the house
        img, d = K.canvas(w, h)
        for x in (0.22, 0.64):
            d.rectangle((w * x, h * 0.5, w * (x + 0.14), h * 0.62), fill=(255, 230, 90, 255),
                        outline=INK, width=2)
        return img
    if n == 7:
        return fountain(w, h, ctx.game["fountainJets"])
    img, d = house(w, h, r)
    if n == 3:  # flower house: flowers sway between the frames
        for i in range(4):
            x = w * (0.2 + i * 0.2) + (4 if frame == 2 else -4)
            d.line((w * (0.2 + i * 0.2), h - 1, x, h * 0.82), fill=(40, 140, 40, 255), width=3)
            K.ellipse(d, x, h * 0.8, 9, 9, K.hsv(i * 0.25, 0.8, 1.0), INK, 2)
    return img


def fountain(w, h, jets):
    """The fountain with a spout under each of the world map's water jets (x, y up from the
    picture's bottom left)."""
    img, d = K.canvas(w, h)
    stone, water = (170, 170, 190, 255), (90, 170, 240, 255)
    K.rounded(d, (6, h - 70, w - 7, h - 1), 16, stone, INK, 3)  # the basin
    d.rectangle((18, h - 62, w - 19, h - 44), fill=water)
    cx = w * 0.68
    d.rectangle((cx - 14, h - 372, cx + 14, h - 66), fill=stone, outline=INK, width=3)
    for x, y in jets:
        sx, sy = x, h - y
        d.line((cx, sy + 14, sx, sy + 14, sx, sy + 4), fill=INK, width=10)
        d.line((cx, sy + 14, sx, sy + 14, sx, sy + 4), fill=stone, width=6)
        K.ellipse(d, sx, sy + 14, 24, 8, stone, INK, 2)  # a small bowl under each spout
        K.ellipse(d, sx, sy, 6, 6, water, INK, 2)
    return img


def rocket(w, h, frame):
    img, d = K.canvas(w, h)
    if frame == 1:  # the launch pad
        d.rectangle((w * 0.1, h * 0.55, w * 0.9, h - 1), fill=(150, 150, 160, 255), outline=INK,
                    width=3)
        d.rectangle((w * 0.15, h * 0.1, w * 0.25, h * 0.55), fill=(200, 60, 60, 255), outline=INK)
        return img
    # Frames 2..9 carry the rocket up its tall picture, with a growing flame.
    lift = (frame - 2) / 7
    bottom = h - 1 - lift * (h - 220)
    rw = w * 0.5
    cx = w / 2
    if frame > 2:
        d.polygon([(cx - rw * 0.3, bottom - 30), (cx + rw * 0.3, bottom - 30),
                   (cx, bottom + 20 + 60 * lift)], fill=(255, 160, 30, 255))
    d.rectangle((cx - rw / 2, bottom - 150, cx + rw / 2, bottom - 30), fill=(240, 240, 250, 255),
                outline=INK, width=3)
    d.polygon([(cx - rw / 2, bottom - 150), (cx, bottom - 200), (cx + rw / 2, bottom - 150)],
              fill=(220, 50, 50, 255), outline=INK)
    for s in (-1, 1):
        d.polygon([(cx + s * rw / 2, bottom - 80), (cx + s * rw, bottom - 20),
                   (cx + s * rw / 2, bottom - 30)], fill=(220, 50, 50, 255), outline=INK)
    K.ellipse(d, cx, bottom - 110, rw * 0.22, rw * 0.22, (120, 200, 250, 255), INK, 3)
    return img


@rule(r"world_(\d+_[A-Za-z_]+?)(?:_(\d))?\.png")
def station(entry, m, ctx):
    key, frame = m.group(1), int(m.group(2) or 1)
    w, h = size(entry, (260, 280))
    if key == "5_find_pictures" and frame >= 3:  # the magnifying glass beside the station
        img, d = K.canvas(w, h)
        d.line((w * 0.5, h * 0.55, w * 0.5, h - 1), fill=(120, 80, 40, 255), width=14)
        K.ellipse(d, w / 2, h * 0.35, w * 0.3, w * 0.3, (180, 230, 250, 200 if frame == 3 else 255),
                  INK, 10)
        return img
    if key == "7_balloon_pop" and frame == 2:  # the bunch of balloons that swings
        img, d = K.canvas(w, h)
        for i, (x, y) in enumerate(((0.3, 0.2), (0.7, 0.22), (0.5, 0.35))):
            d.line((w * x, h * y + 30, w / 2, h - 1), fill=INK, width=2)
            K.ellipse(d, w * x, h * y, w * 0.2, h * 0.13, BALLOON_COLOURS[i] + (255,), INK, 3)
        return img
    if key == "8_memory_card" and frame in (1, 2):  # two cards leaning on the station
        img, d = K.canvas(w, h)
        x = w * (0.15 if frame == 1 else 0.55)
        K.rounded(d, (x, h * 0.55, x + w * 0.3, h - 2), 10,
                  (90, 60, 170, 255) if frame == 1 else (255, 230, 120, 255), INK, 3)
        return img
    number = int(key.split("_")[0])
    sign = STATION_SIGNS.get(key, key)
    img, d = K.canvas(w, h)
    colour = K.hsv(number * 0.1, 0.65, 0.95)
    roof = K.hsv(number * 0.1 + 0.5, 0.6, 0.9) if frame == 1 else K.lighter(colour, 0.2)
    d.rectangle((w * 0.12, h * 0.4, w * 0.88, h - 1), fill=colour, outline=INK, width=4)
    d.polygon([(2, h * 0.42), (w / 2, h * 0.08), (w - 3, h * 0.42)], fill=roof, outline=INK)
    K.rounded(d, (w * 0.2, h * 0.48, w * 0.8, h * 0.78), 14, WHITE, INK, 3)
    K.text(d, (w / 2, h * 0.63), sign, box=(w * 0.52, h * 0.2), fill=colour)
    # The number sits in the gable: the train passes in front of the station's foot.
    K.ellipse(d, w / 2, h * 0.3, h * 0.075, h * 0.075, WHITE, INK, 3)
    K.text(d, (w / 2, h * 0.3), str(number), box=(h * 0.11, h * 0.1), fill=INK, outline=None)
    return img


@rule(r"world_title_(\d+)\.png")
def station_board(entry, m, ctx):
    n = int(m.group(1))
    w, h = size(entry, (220, 90))
    img, d = K.canvas(w, h)
    d.rectangle((w * 0.46, h * 0.6, w * 0.54, h - 1), fill=(120, 80, 40, 255), outline=INK)
    K.rounded(d, (3, 3, w - 4, h * 0.66), 12, (250, 230, 170, 255), INK, 3)
    board = ctx.game["games"][n - 1]["stationBoard"]
    K.text(d, (w / 2, h * 0.34), board, box=(w * 0.86, h * 0.4), fill=INK, outline=None)
    return img


# ---------------------------------------------------------------- train

CAR_COLOURS = [(230, 70, 60, 255), (60, 150, 230, 255), (250, 190, 40, 255)]
ENGINE_GREEN = (60, 170, 90, 255)


def train_wheels(ctx):
    """The (left, right) wheels under each of the three cars and under the engine, in screen
    points as the world map places them: the train stands on the top of the planet, so it
    follows a gentle arch and every car leans to its own wheels."""
    def ends(prefix):
        xs = sorted(tuple(part["position"]) for part in ctx.game["trainParts"]
                    if part["picture"].startswith(prefix))
        return xs[0], xs[-1]
    return [ends("train_compartment_%d_" % c) for c in (1, 2, 3)], ends("train_engine_")


def train_canvas(w, h, ctx):
    """A train picture's canvas and the map from screen points to its pixels: the train's
    pictures all stand where the world map puts "train.png"."""
    img, d = K.canvas(w, h)
    x, y = next(part["position"] for part in ctx.game["trainParts"]
                if part["picture"] == "train.png")
    left, top = x - w / 2, y + h / 2
    return img, d, (lambda px, py: (px - left, top - py))


def leaning(at, wheels, centre_shift=0.0):
    """Maps (u, v) along and above the line through two wheels to picture pixels."""
    (ax, ay), (bx, by) = wheels
    angle = math.atan2(by - ay, bx - ax)
    mx, my = (ax + bx) / 2 + centre_shift, (ay + by) / 2
    c, s = math.cos(angle), math.sin(angle)
    return lambda u, v: at(mx + u * c - v * s, my + u * s + v * c)


def quad(d, place, u0, v0, u1, v1, **kw):
    d.polygon([place(u0, v0), place(u1, v0), place(u1, v1), place(u0, v1)], **kw)


@rule(r"train(_back|_front)?\.png")
def train_part(entry, m, ctx):
    # Drawn as it shows on screen (engine on the right), then mirrored: the game mirrors
    # every train picture back so the train faces right.
    w, h = size(entry, (760, 260))
    img, d, at = train_canvas(w, h, ctx)
    part = m.group(1) or ""
    car_wheels, engine_wheels = train_wheels(ctx)
    engine = leaning(at, engine_wheels, -8)
    if part == "_back":  # the seat backs the passengers sit against
        for wheels, c in zip(car_wheels, CAR_COLOURS):
            quad(d, leaning(at, wheels), -62, 40, 62, 108, fill=K.darker(c, 0.55), outline=INK)
        quad(d, engine, -66, 20, 6, 175, fill=(50, 50, 60, 255))  # inside the cab
    elif part == "":
        for wheels, c in zip(car_wheels, CAR_COLOURS):
            car = leaning(at, wheels)
            quad(d, car, -72, 4, 72, 68, fill=c, outline=INK, width=3)
            quad(d, car, -60, 24, 60, 46, fill=K.lighter(c, 0.4))
        quad(d, engine, -72, 4, 80, 100, fill=ENGINE_GREEN, outline=INK, width=3)  # boiler
        quad(d, engine, -72, 4, 10, 60, fill=ENGINE_GREEN, outline=INK, width=3)  # cab wall
        for u0, u1 in ((-72, -60), (-2, 10)):  # the cab: posts round an open window
            quad(d, engine, u0, 4, u1, 178, fill=ENGINE_GREEN, outline=INK, width=2)
        quad(d, engine, -80, 176, 18, 194, fill=(200, 60, 60, 255), outline=INK, width=2)
        quad(d, engine, 50, 100, 72, 150, fill=(60, 60, 70, 255), outline=INK, width=2)
        quad(d, engine, 44, 146, 78, 158, fill=(60, 60, 70, 255), outline=INK, width=2)
    else:
        d.polygon([engine(80, 40), engine(104, -6), engine(80, -6)], fill=(200, 60, 60, 255),
                  outline=INK)
        lx, ly = engine(84, 70)
        K.ellipse(d, lx, ly, 9, 9, (255, 240, 120, 255), INK, 2)
        cars = [leaning(at, wheels) for wheels in car_wheels]
        for front, back in ((engine, cars[0]), (cars[0], cars[1]), (cars[1], cars[2])):
            # a coupling bar from the back of one car to the front of the next
            d.line([back(72, 14), front(-72, 14)], fill=(70, 70, 80, 255), width=8)
    return img.transpose(Image.FLIP_LEFT_RIGHT)


@rule(r"train_(compartment_\d|engine)_wheel_(\d)\.png")
def train_wheel(entry, m, ctx):
    w, h = size(entry, (60, 60))
    img, d = K.canvas(w, h)
    r = min(w, h) / 2 - 2
    K.ellipse(d, w / 2, h / 2, r, r, (60, 60, 70, 255), INK, 2)
    K.ellipse(d, w / 2, h / 2, r * 0.7, r * 0.7, (200, 200, 210, 255))
    for i in range(3):  # spokes, so the turning shows
        a = math.radians(i * 60 + int(m.group(2)) * 15)
        d.line((w / 2 - math.cos(a) * r * 0.7, h / 2 - math.sin(a) * r * 0.7,
                w / 2 + math.cos(a) * r * 0.7, h / 2 + math.sin(a) * r * 0.7), fill=INK, width=3)
    return img


ANIMALS = {1: ((170, 120, 70), "dog"), 2: ((235, 235, 235), "rabbit"), 3: ((250, 160, 60), "cat")}


@rule(r"train_animals_(m_)?(\d)_(\d+)\.png")
def train_animal(entry, m, ctx):
    kind, frame = int(m.group(2)), int(m.group(3))
    tapped = bool(m.group(1))
    w, h = size(entry, (110, 110))
    img, d = K.canvas(w, h)
    fur, _ = ANIMALS[kind]
    fur = fur + (255,)
    tilt = math.sin(frame * math.pi / 5) * 6 if not tapped else (10 if frame == 1 else -10)
    cx, cy, r = w / 2 + tilt, h * 0.55, w * 0.32
    if kind == 1:  # floppy ears
        for s in (-1, 1):
            K.ellipse(d, cx + s * r * 0.95, cy, r * 0.3, r * 0.6, K.darker(fur), INK, 2)
    elif kind == 2:  # long ears
        for s in (-1, 1):
            K.ellipse(d, cx + s * r * 0.45, cy - r * 1.3, r * 0.22, r * 0.7, fur, INK, 2)
    else:  # pointed ears
        for s in (-1, 1):
            d.polygon([(cx + s * r * 0.9, cy - r * 0.3), (cx + s * r * 0.75, cy - r * 1.25),
                       (cx + s * r * 0.2, cy - r * 0.8)], fill=fur, outline=INK)
    K.ellipse(d, cx, cy, r, r, fur, INK, 3)
    blink = frame % 5 == 0
    for s in (-1, 1):
        if blink:
            d.line((cx + s * r * 0.45 - 6, cy - r * 0.2, cx + s * r * 0.45 + 6, cy - r * 0.2),
                   fill=INK, width=3)
        else:
            K.ellipse(d, cx + s * r * 0.4, cy - r * 0.2, 5, 6, INK)
    K.ellipse(d, cx, cy + r * 0.15, 6, 4, (60, 30, 30, 255))
    if tapped:
        K.ellipse(d, cx, cy + r * 0.5, r * 0.3, r * 0.2 * frame, (180, 40, 50, 255), INK, 2)
    return img.transpose(Image.FLIP_LEFT_RIGHT)


@rule(r"train_track_(\d)\.png")
def train_track(entry, m, ctx):
    # Centred at (526.7, 4.7) and mirrored like the train: the rails follow the arch the
    # wheels stand on, and the sleepers shift half a step between the two frames.
    w, h = size(entry, (1200, 320))
    img, d = K.canvas(w, h)
    left, top = 526.73 - w / 2, 4.724 + h / 2
    radius, peak_x, peak_y = 1900.0, 560.0, 162.0

    def rail_y(x):  # screen y of the rail top at screen x
        return peak_y - radius + math.sqrt(max(0.0, radius * radius - (x - peak_x) ** 2))

    xs = list(range(0, w + 1, 8))
    rail = [(x, top - rail_y(x + left)) for x in xs]
    d.polygon(rail + [(w, h), (0, h)], fill=(150, 120, 80, 255))
    shift = 0 if m.group(1) == "1" else 20
    for x in range(-40 + shift, w + 40, 40):
        y = top - rail_y(x + 9 + left)
        d.polygon([(x, y + 2), (x + 18, y + 2), (x + 18, y + 20), (x, y + 20)],
                  fill=(110, 75, 40, 255))
    d.line(rail, fill=(120, 120, 130, 255), width=8)
    d.line([(x, y - 4) for x, y in rail], fill=INK, width=2)
    return img.transpose(Image.FLIP_LEFT_RIGHT)


# ---------------------------------------------------------------- tracing fairground

@rule(r"(abcbg_tree_obj|bg_tree|tree)_(\d+)\.png")
def tree(entry, m, ctx):
    w, h = size(entry, (140, 240))
    img, d = K.canvas(w, h)
    r = rng(entry.name)
    d.rectangle((w * 0.42, h * 0.55, w * 0.58, h - 1), fill=(130, 85, 45, 255), outline=INK,
                width=2)
    green = K.hsv(0.28 + r.uniform(-0.04, 0.06), 0.7, 0.75)
    if r.random() < 0.5:
        d.polygon([(w * 0.05, h * 0.7), (w / 2, 3), (w * 0.95, h * 0.7)], fill=green, outline=INK)
    else:
        K.ellipse(d, w / 2, h * 0.35, w * 0.46, h * 0.32, green, INK, 3)
    return img


@rule(r"abcbg_merry_go_wheel_(back|front)\.png")
def big_wheel(entry, m, ctx):
    # The seats hang from the hooks measured on this picture (x, H - y from the top).
    w, h = size(entry, (376, 380))
    img, d = K.canvas(w, h)
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 12
    if m.group(1) == "back":
        K.ellipse(d, cx, cy, r, r, None, (200, 60, 60, 255), 10)
        for x, y in ctx.game["tracingWheel"]["hooks"]:
            K.ellipse(d, x, y, 6, 6, (80, 80, 90, 255))
    else:
        for x, y in ctx.game["tracingWheel"]["hooks"]:
            d.line((cx, cy, x, y), fill=(240, 240, 250, 255), width=5)
        K.ellipse(d, cx, cy, 22, 22, (250, 200, 50, 255), INK, 3)
    return img


@rule(r"abcbg_merry_go_(back|front)\.png")
def wheel_stand(entry, m, ctx):
    # The stand's top meets the wheel's hub; its feet are on the ground.
    w, h = size(entry, (440, 460))
    img, d = K.canvas(w, h)
    wheel = ctx.game["tracingWheel"]
    (stand_x, stand_y), (hub_x, hub_y) = wheel["stand"], wheel["centre"]
    left, top = stand_x - w / 2, stand_y + h / 2
    hub = (hub_x - left, top - hub_y)
    spread = 0.3 if m.group(1) == "back" else 0.42
    colour = (120, 120, 140, 255) if m.group(1) == "back" else (90, 90, 110, 255)
    for s in (-1, 1):
        d.line((hub[0], hub[1], w / 2 + s * w * spread, h - 4), fill=colour, width=14)
    if m.group(1) == "front":
        d.rectangle((w * 0.05, h - 24, w * 0.95, h - 1), fill=(150, 100, 60, 255), outline=INK)
    return img


@rule(r"abcbg_merry_go_obj_(\d+)\.png")
def wheel_seat(entry, m, ctx):
    n = int(m.group(1))
    w, h = size(entry, (56, 64))
    img, d = K.canvas(w, h)
    d.line((w / 2, 0, w / 2, h * 0.4), fill=INK, width=3)
    K.rounded(d, (3, h * 0.35, w - 4, h - 3), 10, K.letter_colour(n * 2), INK, 3)
    return img


@rule(r"abcbg_flag_(\d)\.png")
def flag(entry, m, ctx):
    w, h = size(entry, (90, 70))
    img, d = K.canvas(w, h)
    d.line((4, 0, 4, h - 1), fill=INK, width=4)
    wave = 8 if m.group(1) == "1" else -8
    d.polygon([(6, 4), (w / 2, 4 + wave), (w - 2, 4), (w - 2, h * 0.6), (w / 2, h * 0.6 + wave),
               (6, h * 0.6)], fill=(230, 60, 60, 255), outline=INK)
    return img


@rule(r"abcbg_obj_1\.png")
def lamp_post(entry, m, ctx):
    w, h = size(entry, (160, 320))
    img, d = K.canvas(w, h)
    d.rectangle((w * 0.45, h * 0.2, w * 0.55, h - 1), fill=(70, 70, 90, 255), outline=INK)
    K.ellipse(d, w / 2, h * 0.15, w * 0.3, h * 0.1, (255, 230, 120, 255), INK, 3)
    return img


# ---------------------------------------------------------------- toys

def toy_canvas(entry):
    w, h = size(entry)
    img, d = K.canvas(w, h)
    return img, d, w, h


@rule(r"alphabet_picture_toy_(\d)_(\d+)\.png")
def alphabet_toy(entry, m, ctx):
    toy, frame = int(m.group(1)), int(m.group(2))
    img, d, w, h = toy_canvas(entry)
    if toy == 1:  # jack-in-the-box: the clown rises frame by frame
        rise = (frame - 1) / 5
        head_y = h * (0.55 - 0.4 * rise)
        d.line((w / 2, h * 0.6, w / 2, head_y), fill=INK, width=4)
        K.ellipse(d, w / 2, head_y, w * 0.16, w * 0.16, (255, 210, 170, 255), INK, 3)
        K.rounded(d, (w * 0.15, h * 0.55, w * 0.85, h - 3), 8, (230, 70, 60, 255), INK, 3)
        d.polygon([(w * 0.15, h * 0.55), (w * 0.85, h * 0.55), (w * 0.95, h * 0.55 - 30 * rise)],
                  fill=(250, 200, 60, 255), outline=INK)
    elif toy == 2:  # cymbals: apart and together
        gap = abs(math.sin(frame * math.pi / 5)) * w * 0.3
        for s in (-1, 1):
            K.ellipse(d, w / 2 + s * (gap / 2 + 12), h / 2, 12, h * 0.4, (240, 200, 60, 255), INK, 3)
    elif toy == 3:  # aeroplane on its stand
        d.line((w / 2, h * 0.6, w / 2, h - 1), fill=INK, width=4)
        K.ellipse(d, w / 2, h * 0.45, w * 0.42, h * 0.14, (70, 140, 230, 255), INK, 3)
        d.polygon([(w * 0.4, h * 0.45), (w * 0.55, h * 0.05), (w * 0.62, h * 0.45)],
                  fill=(230, 70, 60, 255), outline=INK)
        d.polygon([(w * 0.1, h * 0.45), (w * 0.05, h * 0.2), (w * 0.2, h * 0.42)],
                  fill=(230, 70, 60, 255), outline=INK)
    elif toy == 4 and frame == 2:  # the car's wheel
        K.ellipse(d, w / 2, h / 2, w / 2 - 3, h / 2 - 3, (50, 50, 60, 255), INK, 2)
        K.ellipse(d, w / 2, h / 2, w / 5, h / 5, (200, 200, 210, 255))
    elif toy == 4:  # the car; its wheels (children) sit at y 122 from the bottom
        axle = h - 122.7
        K.rounded(d, (10, axle - 60, w - 10, axle + 10), 18, (230, 60, 60, 255), INK, 3)
        K.rounded(d, (50, axle - 110, w - 70, axle - 55), 14, (170, 220, 250, 255), INK, 3)
    elif toy == 5:  # alien ship: its lights run round
        K.ellipse(d, w / 2, h * 0.42, w * 0.2, h * 0.25, (170, 230, 250, 230), INK, 3)
        K.ellipse(d, w / 2, h * 0.6, w * 0.47, h * 0.18, (140, 200, 90, 255), INK, 3)
        for i in range(5):
            on = (i + frame) % 3 == 0
            K.ellipse(d, w * (0.2 + i * 0.15), h * 0.62, 6, 6,
                      (255, 240, 80, 255) if on else (90, 110, 60, 255))
    elif toy == 6:  # xylophone: one bar lights per frame
        for i in range(7):
            x = w * 0.08 + i * w * 0.12
            bh = h * (0.85 - i * 0.06)
            c = K.hsv(i / 7, 0.75, 1.0 if i == frame - 1 else 0.75)
            K.rounded(d, (x, (h - bh) / 2, x + w * 0.1, (h + bh) / 2), 4, c, INK, 2)
    elif toy == 7:  # dog: wags its tail
        fur = (170, 120, 70, 255)
        a = math.radians(-60 + 30 * math.sin(frame * math.pi / 4))
        d.line((w * 0.2, h * 0.5, w * 0.2 - math.cos(a) * 30, h * 0.5 + math.sin(a) * 30),
               fill=INK, width=6)
        K.ellipse(d, w * 0.45, h * 0.6, w * 0.28, h * 0.2, fur, INK, 3)
        K.ellipse(d, w * 0.75, h * 0.38, w * 0.17, h * 0.18, fur, INK, 3)
        K.ellipse(d, w * 0.8, h * 0.34, 4, 4, INK)
        for x in (0.3, 0.6):
            d.line((w * x, h * 0.75, w * x, h - 3), fill=INK, width=6)
    return img


FIND_TOYS = {1: "top", 2: "skate", 3: "maracas", 4: "car", 5: "drum", 6: "teddy", 7: "car",
             8: "boat", 9: "boat", 10: "ball"}


@rule(r"find_pictures_toy_(\d+)\.png")
def find_toy(entry, m, ctx):
    n = int(m.group(1))
    kind = FIND_TOYS.get(n, "ball")
    img, d, w, h = toy_canvas(entry)
    c = K.hsv(n * 0.13, 0.7, 0.95)
    if kind == "top":
        d.polygon([(w * 0.15, h * 0.4), (w * 0.85, h * 0.4), (w / 2, h - 3)], fill=c, outline=INK)
        d.line((w / 2, 3, w / 2, h * 0.4), fill=INK, width=5)
    elif kind == "skate":
        K.rounded(d, (5, h * 0.45, w - 6, h * 0.62), 10, c, INK, 3)
        for x in (0.25, 0.75):
            K.ellipse(d, w * x, h * 0.72, 9, 9, INK)
    elif kind == "maracas":
        for s in (-1, 1):
            d.line((w / 2 + s * 12, h * 0.55, w / 2 + s * 28, h - 5), fill=(120, 80, 40, 255),
                   width=6)
            K.ellipse(d, w / 2 + s * 12, h * 0.35, w * 0.18, h * 0.24, c, INK, 3)
    elif kind == "car":
        K.rounded(d, (5, h * 0.4, w - 6, h * 0.72), 12, c, INK, 3)
        for x in (0.27, 0.73):
            K.ellipse(d, w * x, h * 0.75, 11, 11, INK)
    elif kind == "drum":
        d.rectangle((w * 0.15, h * 0.35, w * 0.85, h * 0.85), fill=c, outline=INK, width=3)
        K.ellipse(d, w / 2, h * 0.35, w * 0.35, h * 0.1, (250, 250, 240, 255), INK, 3)
    elif kind == "teddy":
        for s in (-1, 1):
            K.ellipse(d, w / 2 + s * w * 0.22, h * 0.2, 12, 12, (170, 120, 70, 255), INK, 2)
        K.ellipse(d, w / 2, h * 0.35, w * 0.25, h * 0.22, (170, 120, 70, 255), INK, 3)
        K.ellipse(d, w / 2, h * 0.72, w * 0.3, h * 0.25, (170, 120, 70, 255), INK, 3)
    elif kind == "boat":
        d.polygon([(5, h * 0.6), (w - 6, h * 0.6), (w * 0.8, h * 0.85), (w * 0.2, h * 0.85)],
                  fill=c, outline=INK)
        d.polygon([(w / 2, h * 0.1), (w / 2, h * 0.55), (w * 0.85, h * 0.55)], fill=WHITE,
                  outline=INK)
    else:
        K.ellipse(d, w / 2, h / 2, w * 0.42, h * 0.42, c, INK, 3)
        d.arc((w * 0.08, h * 0.3, w * 0.92, h * 0.7), 0, 180, fill=WHITE, width=5)
    return img


# ---------------------------------------------------------------- car ride

def car_body(w, h, d, part):
    if part == "back":
        K.rounded(d, (w * 0.15, h * 0.15, w * 0.85, h * 0.6), 24, (250, 200, 60, 255), INK, 4)
    else:
        K.rounded(d, (6, h * 0.45, w - 7, h * 0.8), 26, (230, 60, 60, 255), INK, 4)
        K.ellipse(d, w - 26, h * 0.58, 10, 10, (255, 240, 120, 255), INK, 2)


@rule(r"car_wheel_(\d)\.png")
def car_wheels(entry, m, ctx):
    w, h = size(entry, (320, 220))
    img, d = K.canvas(w, h)
    for x in (0.25, 0.75):
        cx, cy, r = w * x, h * 0.8, h * 0.18
        K.ellipse(d, cx, cy, r, r, (50, 50, 60, 255), INK, 2)
        a = math.radians(0 if m.group(1) == "1" else 45)
        d.line((cx - math.cos(a) * r * 0.7, cy - math.sin(a) * r * 0.7,
                cx + math.cos(a) * r * 0.7, cy + math.sin(a) * r * 0.7), fill=(200, 200, 210, 255),
               width=4)
    return img


@rule(r"(finish_)?car_(back|front)\.png")
def car_part(entry, m, ctx):
    w, h = size(entry, (320, 220))
    img, d = K.canvas(w, h)
    car_body(w, h, d, m.group(2))
    if m.group(1) and m.group(2) == "front":
        for x in (0.25, 0.75):
            K.ellipse(d, w * x, h * 0.82, h * 0.16, h * 0.16, (50, 50, 60, 255), INK, 2)
    return img


@rule(r"char_car_ride\.png")
def car_rider(entry, m, ctx):
    w, h = size(entry, (120, 150))
    img, d = K.canvas(w, h)
    K.rounded(d, (w * 0.2, h * 0.45, w * 0.8, h - 2), 20, (120, 90, 200, 255), INK, 3)
    K.ellipse(d, w / 2, h * 0.3, w * 0.28, w * 0.28, (255, 210, 170, 255), INK, 3)
    for s in (-1, 1):
        K.ellipse(d, w / 2 + s * w * 0.1, h * 0.28, 4, 5, INK)
    return img


@rule(r"light_house_light_(\d)\.png")
def lighthouse_light(entry, m, ctx):
    w, h = size(entry, (70, 70))
    img, d = K.canvas(w, h)
    for i, a in enumerate((60, 120, 255)):
        r = w / 2 - 2 - i * w / 8
        K.ellipse(d, w / 2, h / 2, r, r, (255, 240, 130, a))
    return img


# ---------------------------------------------------------------- jigsaw

def jigsaw_cells():
    """The six piece shapes in design coordinates: a 3 x 2 grid over the picture, with a round
    tab on every inside edge so the pieces interlock and tile the picture exactly."""
    (cx, cy), (w, h) = JIGSAW_CENTRE, JIGSAW_SIZE
    xs = [cx - w / 2 + i * w / 3 for i in range(4)]
    ys = [cy + h / 2 - j * h / 2 for j in range(3)]  # top to bottom, y up
    cells = []
    for j in range(2):
        for i in range(3):
            cells.append((xs[i], ys[j + 1], xs[i + 1], ys[j]))
    return cells


def jigsaw_masks(targets):
    """Per piece: (mask image, its centre = the target). A vertical edge between columns i and
    i+1 carries a tab owned by the left piece when (i + row) is even; horizontal edges
    alternate likewise, so every pixel of the picture belongs to exactly one piece."""
    cells = jigsaw_cells()
    tab = 40
    # Rasterise ownership on the design grid: 1 pixel = 1 point.
    (cx, cy), (w, h) = JIGSAW_CENTRE, JIGSAW_SIZE
    left, bottom = cx - w / 2, cy - h / 2
    owner = Image.new("L", (w, h), 0)
    od = ImageDraw.Draw(owner)
    img_y = lambda y: (cy + h / 2) - y
    for k, (x0, y0, x1, y1) in enumerate(cells, 1):
        od.rectangle((x0 - left, img_y(y1), x1 - left - 1, img_y(y0) - 1), fill=k)
    for k, (x0, y0, x1, y1) in enumerate(cells, 1):
        i, j = (k - 1) % 3, (k - 1) // 3
        if i < 2:  # right edge
            owner_k = k if (i + j) % 2 == 0 else k + 1
            ex, ey = x1 - left, img_y((y0 + y1) / 2)
            offset = tab * 0.3 if owner_k == k else -tab * 0.3
            od.ellipse((ex + offset - tab / 2, ey - tab / 2, ex + offset + tab / 2, ey + tab / 2),
                       fill=owner_k)
        if j == 0:  # bottom edge of the top row
            owner_k = k if i % 2 == 0 else k + 3
            ex, ey = (x0 + x1) / 2 - left, img_y(y0)
            offset = tab * 0.3 if owner_k == k else -tab * 0.3
            od.ellipse((ex - tab / 2, ey + offset - tab / 2, ex + tab / 2, ey + offset + tab / 2),
                       fill=owner_k)
    masks = []
    for k, target in enumerate(targets, 1):
        shape = owner.point(lambda v, k=k: 255 if v == k else 0)
        bx0, by0, bx1, by1 = shape.getbbox()
        # The mask is centred on the target: pad the shape's box symmetrically around it.
        tx, ty = target[0] - left, img_y(target[1])
        half_w = math.ceil(max(tx - bx0, bx1 - tx)) + 1
        half_h = math.ceil(max(ty - by0, by1 - ty)) + 1
        mask = Image.new("L", (2 * half_w, 2 * half_h), 0)
        mask.paste(shape, (round(half_w - tx), round(half_h - ty)))
        masks.append(mask)
    return masks


_MASKS = None


def jigsaw_mask(k, ctx):
    global _MASKS
    if _MASKS is None:
        _MASKS = jigsaw_masks(ctx.game["jigsawTargets"])
    return _MASKS[k - 1]


@rule(r"jigsaw_piece_(\d)\.png")
def jigsaw_piece(entry, m, ctx):
    mask = jigsaw_mask(int(m.group(1)), ctx)
    img = Image.new("RGBA", mask.size, (255, 255, 255, 255))
    img.putalpha(mask)
    return img


@rule(r"jigsaw_piece_(\d)_front\.png")
def jigsaw_front(entry, m, ctx):
    # The piece's outline, drawn over the cut piece so the shapes read while dragging.
    mask = jigsaw_mask(int(m.group(1)), ctx)
    inner = mask.filter(ImageFilter.MinFilter(7))
    edge = ImageChops.subtract(mask, inner)
    img = Image.new("RGBA", mask.size, (90, 60, 30, 255))
    img.putalpha(edge)
    return img
