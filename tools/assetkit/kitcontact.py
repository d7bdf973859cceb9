"""Contact sheets: one PNG of labelled thumbnails per asset group (the picture manifest one per
section), so a person can see at a glance what every file shows and which ones are missing.
Transparent parts show over a checkerboard; a missing file shows as a red box."""

import os
import re

from PIL import Image, ImageDraw

import kitdraw as K
import kitfiles
import kitmanifest

THUMB = 128
LABEL_H = 30
PAD = 8
COLUMNS = 12
BOX = (THUMB, THUMB)
BACK = (235, 235, 240, 255)


def checker(w, h, step=8):
    img = Image.new("RGBA", (w, h), (255, 255, 255, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, step * 2):
            d.rectangle((x, y, x + step - 1, y + step - 1), fill=(205, 205, 210, 255))
    return img


def fit(img, bw, bh):
    w, h = img.size
    k = min(bw / w, bh / h)
    return img.resize((max(1, round(w * k)), max(1, round(h * k))), Image.LANCZOS)


def missing_tile():
    img, d = K.canvas(THUMB, THUMB, (255, 225, 225, 255))
    d.rectangle((0, 0, THUMB - 1, THUMB - 1), outline=(220, 40, 40, 255), width=3)
    K.text(d, (THUMB / 2, THUMB / 2), "missing", box=(THUMB - 16, 30), fill=(220, 40, 40, 255),
           outline=None)
    return img


def label_lines(text, width_px, f):
    """The text broken (at '_', ' ' or anywhere) into at most two lines that fit width_px."""
    if f.getlength(text) <= width_px:
        return [text]
    cut = len(text)
    while cut > 1 and f.getlength(text[:cut]) > width_px:
        cut -= 1
    breaks = [m.end() for m in re.finditer(r"[_ ]", text[:cut])]
    if breaks and breaks[-1] > cut // 2:
        cut = breaks[-1]
    rest = text[cut:]
    while rest and f.getlength(rest) > width_px:
        rest = rest[1:]
    return [text[:cut], rest]


def sheet(title, tiles, box=(THUMB, THUMB)):
    """tiles: [(label, picture or None)] laid out in rows of box-sized thumbnails."""
    bw, bh = box
    cols = min(max(1, COLUMNS * THUMB // bw), max(1, len(tiles)))
    rows = (len(tiles) + cols - 1) // cols
    cell_w, cell_h = bw + PAD, bh + LABEL_H + PAD
    head = 44
    title_w = int(K.font(22).getlength(title)) + 2 * PAD
    img = Image.new("RGBA", (max(cols * cell_w + PAD, title_w), head + rows * cell_h + PAD), BACK)
    d = ImageDraw.Draw(img)
    d.text((PAD, 10), title, font=K.font(22), fill=K.INK)
    small = K.font(11)
    for i, (label, pic) in enumerate(tiles):
        x = PAD + (i % cols) * cell_w
        y = head + (i // cols) * cell_h
        if pic is None:
            img.alpha_composite(missing_tile(), (x, y))
        else:
            thumb = fit(pic.convert("RGBA"), bw, bh)
            back = checker(thumb.width, thumb.height)
            back.alpha_composite(thumb)
            img.alpha_composite(back, (x + (bw - thumb.width) // 2, y + (bh - thumb.height) // 2))
        for k, line in enumerate(label_lines(label, bw, small)):
            d.text((x + bw / 2, y + bh + 3 + k * 13), line, font=small, fill=K.INK, anchor="ma")
    return img.convert("RGB")


def slug(text):
    return re.sub(r"[^a-z0-9]+", "-", text.lower()).strip("-")


def load(out, name):
    path = os.path.join(out, name)
    if not os.path.isfile(path):
        return None
    try:
        with Image.open(path) as img:
            return img.convert("RGBA")
    except OSError:
        return None


def group_tiles(group, entries, out):
    """[(sheet name, title, tiles, thumbnail box)] for one manifest group."""
    if group == "particles":
        import kitparticles
        return [("particles", "particles", [(e.name, kitparticles.preview(e, out, THUMB))
                                            for e in entries], BOX)]
    if group == "fonts":
        import kitfonts
        return [("fonts", "fonts", [(e.name, kitfonts.preview(e, out, THUMB)) for e in entries],
                 (256, 256))]
    if group == "skeletons":
        import kitskeletons
        return [("skeletons", "skeletons: every animation at three moments",
                 kitskeletons.preview_tiles(entries, out), kitskeletons.TILE)]
    pictures = [e for e in entries if e.name.endswith(".png")]
    if not pictures:
        return []
    if group != "pictures":
        return [(group, group, [(e.name, load(out, e.name)) for e in pictures], BOX)]
    sections = {}
    for e in pictures:
        sections.setdefault(e.section or "pictures", []).append(e)
    return [("pictures-" + slug(section), "pictures: " + section,
             [(e.name, load(out, e.name)) for e in es], BOX) for section, es in sections.items()]


# Groups whose generator draws its own sheet beside ours.
OWN_SHEETS = {"tracing"}


def write_sheets(manifest, out, sheets):
    os.makedirs(sheets, exist_ok=True)
    written = []
    for group, entries in kitmanifest.read_manifest(manifest).items():
        if group in OWN_SHEETS:
            continue
        for name, title, tiles, box in group_tiles(group, entries, out):
            missing = sum(1 for _, pic in tiles if pic is None)
            if missing:
                title += "  (%d missing)" % missing
            sheet(title, tiles, box).save(os.path.join(sheets, name + ".png"), compress_level=6)
            written.append(name)
    # Drops the sheets of sections that are gone.
    kitfiles.update_stamp(os.path.join(sheets, ".contact.stamp"), [n + ".png" for n in written])
    print("contact sheets: %d in %s" % (len(written), sheets))
