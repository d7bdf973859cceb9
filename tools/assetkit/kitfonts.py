"""The kit's fonts: two AngelCode bitmap fonts (text layout) with one page picture each, drawn
from DejaVu Sans Bold in colour with an outline, and "ARLRDBD.TTF", a copy of DejaVu Sans Bold
under the name the game asks for."""

import os

from PIL import Image, ImageDraw, ImageFont

import kitdraw as K

CHARS = [32] + list(range(33, 127))
SPACING = 2

# name -> (pixel size, fill, outline, outline width)
FONTS = {
    "font_1": (112, (250, 150, 40, 255), K.INK, 5),
    "font_2": (112, (60, 120, 220, 255), K.INK, 5),
}


def build_font(name, page_size):
    """(fnt text, page picture) of one bitmap font."""
    px, fill, outline, sw = FONTS[name]
    f = ImageFont.truetype(K.FONT_PATH, px)
    ascent, descent = f.getmetrics()
    page = Image.new("RGBA", page_size, (0, 0, 0, 0))
    d = ImageDraw.Draw(page)
    chars, x, y, shelf = [], SPACING, SPACING, 0
    line_height, base = ascent + descent + 2 * sw, ascent + sw
    for code in CHARS:
        c = chr(code)
        advance = round(f.getlength(c)) + sw
        if code == 32:
            chars.append((code, 0, 0, 0, 0, 0, 0, advance))
            continue
        left, top, right, bottom = f.getbbox(c, stroke_width=sw)
        w, h = right - left, bottom - top
        if x + w + SPACING > page_size[0]:
            x, y, shelf = SPACING, y + shelf + SPACING, 0
        if y + h + SPACING > page_size[1]:
            raise ValueError("%s: the glyphs do not fit a %dx%d page" % ((name,) + page_size))
        d.text((x - left, y - top), c, font=f, fill=fill, stroke_width=sw, stroke_fill=outline)
        # The line's top lies sw above the font's ascent, so outlines never poke out of it.
        chars.append((code, x, y, w, h, left, top + sw, advance))
        x += w + SPACING
        shelf = max(shelf, h)
    lines = ['info face="DejaVu Sans Bold" size=%d bold=1 italic=0 charset="" unicode=1 '
             'stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=%d,%d outline=%d'
             % (px, SPACING, SPACING, sw),
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0"
             % ((line_height, base) + page_size),
             'page id=0 file="%s.png"' % name,
             "chars count=%d" % len(chars)]
    for code, gx, gy, w, h, xo, yo, adv in chars:
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d "
                     "xadvance=%d page=0 chnl=15" % (code, gx, gy, w, h, xo, yo, adv))
    return "\n".join(lines) + "\n", page


def generate(entries, words):
    sizes = {e.name: (e.width, e.height) for e in entries}
    files = {}
    for name in FONTS:
        text, page = build_font(name, sizes.get(name + ".png") or (1024, 1024))
        files[name + ".fnt"] = text.encode("utf-8")
        files[name + ".png"] = page
    with open(K.FONT_PATH, "rb") as f:
        files["ARLRDBD.TTF"] = f.read()
    return {n: data for n, data in files.items() if n in sizes}


def read_fnt(path):
    """{"common": {...}, "chars": {id: {...}}} of a text-layout .fnt."""
    font = {"chars": {}}
    with open(path, encoding="utf-8") as f:
        for line in f:
            tag, *pairs = line.split()
            fields = dict(p.split("=", 1) for p in pairs if "=" in p)
            if tag == "char":
                font["chars"][int(fields["id"])] = {k: int(v) for k, v in fields.items()}
            elif tag in ("common", "page"):
                font[tag] = fields
    return font


def render_text(fnt_path, text):
    """Lays text out with the .fnt's own numbers (as the game's reader would)."""
    font = read_fnt(fnt_path)
    with Image.open(os.path.join(os.path.dirname(fnt_path),
                                 font["page"]["file"].strip('"'))) as page:
        page = page.convert("RGBA")
    chars = font["chars"]
    width = sum(chars[ord(c)]["xadvance"] for c in text) + 20
    img = Image.new("RGBA", (width, int(font["common"]["lineHeight"]) + 10), (0, 0, 0, 0))
    pen = 10
    for c in text:
        g = chars[ord(c)]
        if g["width"]:
            glyph = page.crop((g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"]))
            img.alpha_composite(glyph, (pen + g["xoffset"], 5 + g["yoffset"]))
        pen += g["xadvance"]
    return img


def preview(entry, out, size):
    path = os.path.join(out, entry.name)
    if not os.path.isfile(path):
        return None
    if entry.name.endswith(".fnt"):
        return render_text(path, "Ag Qz")
    if entry.name.endswith(".TTF"):
        img, d = K.canvas(size * 2, size, (255, 255, 255, 255))
        d.text((size, size / 2), "Aa Bb", font=ImageFont.truetype(path, size // 3), fill=K.INK,
               anchor="mm")
        return img
    with Image.open(path) as img:
        return img.convert("RGBA")
