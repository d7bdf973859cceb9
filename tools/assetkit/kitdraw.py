"""Drawing helpers for the kit's placeholder pictures: one bold free font, letter colours,
outlined text that fits a box, and the few shapes every picture is built from."""

import colorsys
import functools
import math

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
INK = (40, 40, 60, 255)
CLEAR = (0, 0, 0, 0)


@functools.lru_cache(maxsize=None)
def font(size):
    return ImageFont.truetype(FONT_PATH, max(4, int(size)))


def hsv(h, s, v, a=255):
    r, g, b = colorsys.hsv_to_rgb(h % 1.0, s, v)
    return (int(r * 255), int(g * 255), int(b * 255), a)


def letter_colour(n, s=0.75, v=0.95):
    """A bright colour of its own for letter n (1..26), the same wherever the letter shows."""
    return hsv((n - 1) * 0.382, s, v)


def darker(c, f=0.6):
    return (int(c[0] * f), int(c[1] * f), int(c[2] * f), c[3] if len(c) > 3 else 255)


def lighter(c, f=0.5):
    return tuple(int(v + (255 - v) * f) for v in c[:3]) + ((c[3] if len(c) > 3 else 255),)


def canvas(w, h, fill=CLEAR):
    img = Image.new("RGBA", (w, h), fill)
    return img, ImageDraw.Draw(img)


def fit_font(text, max_w, max_h, start=None):
    """The largest font whose rendering of text fits max_w x max_h."""
    size = int(start or max_h)
    while size > 6:
        f = font(size)
        l, t, r, b = f.getbbox(text)
        if r - l <= max_w and b - t <= max_h:
            return f
        size = int(size * 0.9)
    return font(6)


def text(d, centre, s, size=None, box=None, fill=WHITE, outline=INK, stroke=None):
    """Draws s centred on centre; with box=(w, h) the font shrinks until it fits."""
    f = fit_font(s, box[0], box[1], size) if box else font(size)
    if stroke is None:
        stroke = max(1, f.size // 14) if outline else 0
    d.text(centre, s, font=f, fill=fill, anchor="mm", stroke_width=stroke,
           stroke_fill=outline if outline else None)
    return f


def rounded(d, box, r, fill, outline=None, width=3):
    d.rounded_rectangle(box, radius=r, fill=fill, outline=outline, width=width)


def ellipse(d, cx, cy, rx, ry, fill, outline=None, width=3):
    d.ellipse((cx - rx, cy - ry, cx + rx, cy + ry), fill=fill, outline=outline, width=width)


def star_points(cx, cy, r_out, r_in, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def arrow(d, box, direction, fill, outline=INK):
    """A fat arrow inside box pointing 'left', 'right' or 'up'."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    if direction in ("left", "right"):
        pts = [(0, 0.35), (0.5, 0.35), (0.5, 0.1), (1, 0.5), (0.5, 0.9), (0.5, 0.65), (0, 0.65)]
        if direction == "left":
            pts = [(1 - x, y) for x, y in pts]
    else:
        pts = [(0.35, 1), (0.35, 0.5), (0.1, 0.5), (0.5, 0), (0.9, 0.5), (0.65, 0.5), (0.65, 1)]
    d.polygon([(x0 + x * w, y0 + y * h) for x, y in pts], fill=fill, outline=outline)


def gradient(w, h, top, bottom):
    """Opaque vertical gradient from top colour to bottom colour."""
    column = Image.new("RGBA", (1, h))
    for y in range(h):
        t = y / max(1, h - 1)
        column.putpixel((0, y), tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(3)) + (255,))
    return column.resize((w, h))
