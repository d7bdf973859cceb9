"""The guide figure as Spine skeletons (3.8 JSON, a 3.x atlas and one page picture): a girl in
a dress, drawn from a few parts, with every animation the game asks for by name. Talking moves
the mouth and a hand, "no" shakes the head, the dances jump, hop and spin. The same figure
with long legs is the second skeleton. The contact sheet poses each animation by evaluating the
same keys here."""

import json
import math

from PIL import Image

import kitdraw as K
from kitdraw import INK

PAGE = 512
SKIN = (255, 214, 180, 255)
HAIR = (120, 70, 40, 255)
DRESS = (150, 80, 200, 255)
SHOE = (70, 50, 90, 255)

# Parts of the figure: region name -> (width, height) in pixels on the page.
REGIONS = {
    "head": (170, 190), "torso": (180, 230), "leg": (50, 300), "upper_arm": (40, 130),
    "forearm": (44, 150), "mouth_closed": (60, 26), "mouth_open": (60, 44),
}


def draw_region(name):
    w, h = REGIONS[name]
    img, d = K.canvas(w, h)
    if name == "head":
        K.ellipse(d, w / 2, h * 0.44, w * 0.47, h * 0.42, HAIR, INK, 3)  # hair behind
        K.ellipse(d, w / 2, h * 0.56, w * 0.4, h * 0.4, SKIN, INK, 3)
        d.chord((w * 0.1, h * 0.08, w * 0.9, h * 0.6), 180, 360, fill=HAIR)  # fringe
        for s in (-1, 1):
            K.ellipse(d, w / 2 + s * w * 0.15, h * 0.55, 9, 12, WHITE_EYE, INK, 2)
            K.ellipse(d, w / 2 + s * w * 0.15, h * 0.57, 5, 7, INK)
            K.ellipse(d, w / 2 + s * w * 0.27, h * 0.7, 10, 6, (250, 160, 160, 255))
    elif name == "torso":
        d.polygon([(w * 0.3, 4), (w * 0.7, 4), (w - 4, h - 4), (4, h - 4)], fill=DRESS,
                  outline=INK)
        d.line((w * 0.3, h * 0.35, w * 0.7, h * 0.35), fill=(250, 220, 90, 255), width=8)
    elif name == "leg":
        K.rounded(d, (w * 0.25, 0, w * 0.75, h - 24), 10, SKIN, INK, 3)
        K.rounded(d, (2, h - 34, w - 3, h - 3), 12, SHOE, INK, 3)
    elif name == "upper_arm":
        K.rounded(d, (3, 3, w - 4, h - 4), w // 2 - 3, DRESS, INK, 3)
    elif name == "forearm":
        K.rounded(d, (w * 0.2, 3, w * 0.8, h - 36), 10, SKIN, INK, 3)
        K.ellipse(d, w / 2, h - 22, w / 2 - 3, 19, SKIN, INK, 3)  # the hand
    elif name == "mouth_closed":
        d.arc((6, -h, w - 7, h - 4), 20, 160, fill=(180, 40, 60, 255), width=5)
    elif name == "mouth_open":
        K.ellipse(d, w / 2, h / 2, w / 2 - 4, h / 2 - 4, (150, 30, 50, 255), INK, 3)
        K.ellipse(d, w / 2, h * 0.68, w * 0.25, h * 0.16, (240, 110, 120, 255))
    return img


WHITE_EYE = (255, 255, 255, 255)


def pack():
    """Region name -> (x, y) on the page, shelf by shelf, tallest first."""
    at, x, y, shelf = {}, 2, 2, 0
    for name in sorted(REGIONS, key=lambda n: (-REGIONS[n][1], n)):
        w, h = REGIONS[name]
        if x + w + 2 > PAGE:
            x, y, shelf = 2, y + shelf + 2, 0
        at[name] = (x, y)
        x += w + 2
        shelf = max(shelf, h)
    return at


# ------------------------------------------------------------------------------ the figure

def figure(leg_length):
    """Bones (parents first) and slots with their attachments, in skeleton units, y up."""
    bones = [
        {"name": "root"},
        {"name": "hip", "parent": "root", "y": leg_length},
        {"name": "torso", "parent": "hip", "length": 200},
        {"name": "head", "parent": "torso", "y": 205, "length": 180},
        {"name": "mouth", "parent": "head", "y": 40},
        {"name": "arm_r", "parent": "torso", "x": -62, "y": 185, "length": 120},
        {"name": "hand_r", "parent": "arm_r", "y": -118, "length": 140},
        {"name": "arm_l", "parent": "torso", "x": 62, "y": 185, "length": 120},
        {"name": "hand_l", "parent": "arm_l", "y": -118, "length": 140},
        {"name": "leg_r", "parent": "hip", "x": -34},
        {"name": "leg_l", "parent": "hip", "x": 34},
    ]
    leg = {"y": -leg_length / 2 + 8, "width": 50, "height": leg_length + 16, "path": "leg"}
    arm = {"y": -58, "width": 40, "height": 130, "path": "upper_arm"}
    hand = {"y": -66, "width": 44, "height": 150, "path": "forearm"}
    slots = [  # back to front
        ("leg_r", "leg_r", "leg", leg), ("leg_l", "leg_l", "leg", leg),
        ("arm_l", "arm_l", "upper_arm", arm), ("hand_l", "hand_l", "forearm", hand),
        ("torso", "torso", "torso", {"y": 105, "width": 180, "height": 230}),
        ("head", "head", "head", {"y": 88, "width": 170, "height": 190}),
        ("mouth", "mouth", "mouth_closed", {"width": 60, "height": 26}),
        ("arm_r", "arm_r", "upper_arm", arm), ("hand_r", "hand_r", "forearm", hand),
    ]
    attachments = {slot: {att: dict(shape)} for slot, _, att, shape in slots}
    attachments["mouth"]["mouth_open"] = {"width": 60, "height": 44}
    return bones, slots, attachments


# Animations: name -> (duration, {bone: {"rotate"|"translate"|"scale": [(t, value...)]}},
# mouth keys [(t, open?)]). Rotations in degrees counter-clockwise; an arm hangs down at 0,
# the right arm (on the viewer's left) rises through negative angles, the left one positive.

def talking_mouth(duration, step=0.15):
    keys, t, open_ = [], 0.0, False
    while t < duration - 1e-9:
        keys.append((round(t, 3), open_))
        open_ = not open_
        t += step
    return keys + [(duration, False)]


def wave(values, duration):
    """Evenly spaced keys over duration, ending where they began."""
    n = len(values)
    return [(round(duration * i / n, 3),) + tuple(v if isinstance(v, tuple) else (v,))
            for i, v in enumerate(values)] + [(duration,) + tuple(
                values[0] if isinstance(values[0], tuple) else (values[0],))]


def spin(duration, turns=1, start=0.0, parts=4):
    """A full turn in quarter steps (each key less than half a turn from the last)."""
    return [(round(start + duration * i / parts, 3), -360.0 * turns * i / parts)
            for i in range(parts + 1)]


def animations():
    a = {}
    a["still_1"] = (2.0, {"torso": {"scale": wave([(1, 1), (1, 1.025)], 2.0)},
                          "arm_r": {"rotate": wave([0, -4], 2.0)},
                          "arm_l": {"rotate": wave([0, 4], 2.0)}}, [])
    a["still_2"] = (2.0, {"head": {"rotate": wave([0, 12, 12, 0], 2.0)}}, [])
    a["still_3"] = (2.0, {"arm_l": {"rotate": wave([0, 35, 35], 2.0)},
                          "hand_l": {"rotate": wave([0, 100, 100], 2.0)}}, [])
    a["still_4"] = (2.0, {"head": {"rotate": wave([0, -10, 10], 2.0),
                                   "translate": wave([(0, 0), (0, 6), (0, 0)], 2.0)}}, [])
    a["still_5"] = (2.0, {"hip": {"translate": wave([(0, 0), (-14, -4), (0, 0), (14, -4)], 2.0)},
                          "torso": {"rotate": wave([0, 4, 0, -4], 2.0)}}, [])
    a["talk"] = (1.2, {"head": {"rotate": wave([0, 3, 0, -3], 1.2)}}, talking_mouth(1.2))
    a["hand_right_2_talk"] = (1.2, {"arm_r": {"rotate": wave([-100, -120], 1.2)},
                                    "hand_r": {"rotate": wave([-40, -80], 1.2)},
                                    "head": {"rotate": wave([0, -4], 1.2)}}, talking_mouth(1.2))
    a["hand_right_4_talk"] = (1.2, {"arm_r": {"rotate": wave([-55, -70], 1.2)},
                                    "arm_l": {"rotate": wave([55, 70], 1.2)},
                                    "hand_r": {"rotate": wave([-50, -30], 1.2)},
                                    "hand_l": {"rotate": wave([50, 30], 1.2)}},
                              talking_mouth(1.2, 0.2))
    a["hand_right_3"] = (1.0, {"arm_r": {"rotate": wave([-35, -38], 1.0)},
                               "hand_r": {"rotate": wave([115, 118], 1.0)}}, [])
    a["hand_right_4"] = (1.0, {"arm_r": {"rotate": [(0, 0), (0.2, -165), (0.5, -150), (0.8, -165),
                                                    (1.0, -160)]},
                               "arm_l": {"rotate": [(0, 0), (0.2, 165), (0.5, 150), (0.8, 165),
                                                    (1.0, 160)]},
                               "root": {"translate": [(0, 0, 0), (0.3, 0, 30), (0.6, 0, 0)]}},
                         [(0, True), (1.0, True)])
    a["no"] = (1.0, {"head": {"rotate": [(0, 0), (0.15, -16), (0.35, 16), (0.55, -16), (0.75, 16),
                                         (1.0, 0)]},
                     "arm_r": {"rotate": wave([0, 10], 1.0)}, "arm_l": {"rotate": wave([0, -10], 1.0)}},
               [])
    up = {"arm_r": {"rotate": [(0, -150)]}, "arm_l": {"rotate": [(0, 150)]}}
    a["happy_1"] = (1.6, dict(up, root={"translate": [(0, 0, 0), (0.4, 0, 110), (0.8, 0, 0),
                                                      (1.2, 0, 110), (1.6, 0, 0)]}), [])
    a["happy_2"] = (1.6, {"hip": {"rotate": spin(1.2, start=0.2)},
                          "root": {"translate": [(0, 0, 0), (0.2, 0, 60), (1.4, 0, 60),
                                                 (1.6, 0, 0)]},
                          "arm_r": {"rotate": [(0, -90)]}, "arm_l": {"rotate": [(0, 90)]}}, [])
    a["happy_3"] = (1.6, dict(up, root={"translate": [(0, 0, 0), (0.6, 0, 200), (1.2, 0, 0)]},
                              hip={"rotate": spin(0.8, start=0.2)}), [])
    a["happy_4"] = (1.6, {"root": {"translate": [(0, 0, 0), (0.2, -40, 50), (0.4, -80, 0),
                                                 (0.8, 0, 50), (1.2, 80, 0), (1.4, 40, 50),
                                                 (1.6, 0, 0)]},
                          "arm_r": {"rotate": wave([-150, -30], 1.6)},
                          "arm_l": {"rotate": wave([30, 150], 1.6)}}, [])
    a["happy_5"] = (1.6, dict(up, hip={"translate": [(0, 0, 0), (0.4, 0, -60), (0.8, 0, 40),
                                                     (1.2, 0, -60), (1.6, 0, 0)]},
                              hand_r={"rotate": wave([0, -60], 0.8)},
                              hand_l={"rotate": wave([0, 60], 0.8)}), [(0, True), (1.6, True)])
    a["happy_6"] = (2.0, {"root": {"scale": [(0, 1, 1), (0.25, -1, 1), (0.5, 1, 1), (0.75, -1, 1),
                                             (1.0, 1, 1)],
                                   "translate": [(0, 0, 0), (1.2, 0, 0), (1.5, 0, 140),
                                                 (1.8, 0, 0)]},
                          "arm_r": {"rotate": wave([-120, -170], 0.5)},
                          "arm_l": {"rotate": wave([120, 170], 0.5)}}, [(0, True), (2.0, True)])
    a["happy_7"] = (1.8, {"root": {"translate": [(0, 0, 0), (0.5, 0, 220), (1.0, 0, 0)]},
                          "leg_r": {"rotate": [(0, 0), (0.5, -35), (1.0, 0)]},
                          "leg_l": {"rotate": [(0, 0), (0.5, 35), (1.0, 0)]},
                          "arm_r": {"rotate": [(0, 0), (0.5, -140), (1.0, -60), (1.4, -140),
                                               (1.8, -60)]},
                          "arm_l": {"rotate": [(0, 0), (0.5, 140), (1.0, 60), (1.4, 140),
                                               (1.8, 60)]}}, [(0, True), (1.8, True)])
    return a


ANIMATION_NAMES = (["still_%d" % i for i in range(1, 6)] +
                   ["talk", "hand_right_2_talk", "hand_right_4_talk", "hand_right_3",
                    "hand_right_4", "no"] + ["happy_%d" % i for i in range(1, 8)])


def num(v):
    v = round(float(v), 3)
    return int(v) if v == int(v) else v


def skeleton_json(name, leg_length):
    bones, slots, attachments = figure(leg_length)
    anims = {}
    for anim, (duration, timelines, mouth) in sorted(animations().items()):
        out_bones = {}
        for bone, tl in sorted(timelines.items()):
            out = {}
            for kind, keys in sorted(tl.items()):
                if kind == "rotate":
                    out[kind] = [{"time": num(k[0]), "angle": num(k[1])} for k in keys]
                else:
                    out[kind] = [{"time": num(k[0]), "x": num(k[1]), "y": num(k[2])} for k in keys]
            out_bones[bone] = out
        entry = {"bones": out_bones}
        # Every animation ends with a key at its length, so loops last what they should.
        entry["slots"] = {"mouth": {"attachment": [
            {"time": num(t), "name": "mouth_open" if o else "mouth_closed"}
            for t, o in (mouth or [(0, False), (duration, False)])]}}
        anims[anim] = entry
    data = {
        "skeleton": {"hash": name, "spine": "3.8.99", "x": -120, "y": 0, "width": 240,
                     "height": num(leg_length + 410), "images": "./", "audio": ""},
        "bones": [{k: num(v) if isinstance(v, (int, float)) else v for k, v in b.items()}
                  for b in bones],
        "slots": [{"name": s, "bone": b, "attachment": att} for s, b, att, _ in slots],
        "skins": [{"name": "default", "attachments": {
            slot: {att: {k: num(v) if not isinstance(v, str) else v for k, v in shape.items()}
                   for att, shape in sorted(atts.items())}
            for slot, atts in sorted(attachments.items())}}],
        "animations": anims,
    }
    return json.dumps(data, indent=1, sort_keys=False).encode("utf-8") + b"\n"


def atlas_text(page_name):
    lines = ["", page_name, "size: %d,%d" % (PAGE, PAGE), "format: RGBA8888",
             "filter: Linear,Linear", "repeat: none"]
    for name, (x, y) in sorted(pack().items()):
        w, h = REGIONS[name]
        lines += [name, "  rotate: false", "  xy: %d, %d" % (x, y), "  size: %d, %d" % (w, h),
                  "  orig: %d, %d" % (w, h), "  offset: 0, 0", "  index: -1"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def page_picture():
    img = Image.new("RGBA", (PAGE, PAGE), (0, 0, 0, 0))
    for name, at in pack().items():
        img.alpha_composite(draw_region(name), at)
    return img


SKELETONS = {"ilvora": 300, "ilvora_char_leg": 560}  # name -> leg length


def generate(entries, words):
    files = {}
    page = page_picture()
    for name, legs in SKELETONS.items():
        files[name + ".json"] = skeleton_json(name, legs)
        files[name + ".atlas"] = atlas_text(name + ".png")
        files[name + ".png"] = page
    wanted = {e.name for e in entries}
    return {n: data for n, data in files.items() if n in wanted}


# ------------------------------------------------------------------------------ posing

def sample(keys, t):
    """The value of a list of (time, v...) keys at time t, linear between keys."""
    if t <= keys[0][0]:
        return keys[0][1:]
    for a, b in zip(keys, keys[1:]):
        if t < b[0]:
            f = (t - a[0]) / (b[0] - a[0])
            return tuple(x + (y - x) * f for x, y in zip(a[1:], b[1:]))
    return keys[-1][1:]


def pose(leg_length, anim, t):
    """[(region, 2x3 affine matrix from region pixels to skeleton space)] in draw order."""
    bones, slots, attachments = figure(leg_length)
    _, timelines, mouth = animations()[anim]
    world = {}
    for b in bones:
        tl = timelines.get(b["name"], {})
        rot = b.get("rotation", 0) + (sample(tl["rotate"], t)[0] if "rotate" in tl else 0)
        dx, dy = sample(tl["translate"], t) if "translate" in tl else (0, 0)
        sx, sy = sample(tl["scale"], t) if "scale" in tl else (1, 1)
        x, y = b.get("x", 0) + dx, b.get("y", 0) + dy
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        local = (c * sx, -s * sy, s * sx, c * sy)
        if "parent" in b:
            pa, pb, pc, pd, px, py = world[b["parent"]]
            la, lb, lc, ld = local
            world[b["name"]] = (pa * la + pb * lc, pa * lb + pb * ld, pc * la + pd * lc,
                                pc * lb + pd * ld, pa * x + pb * y + px, pc * x + pd * y + py)
        else:
            world[b["name"]] = local + (x, y)
    mouth_open = bool(mouth) and sample([(k[0], 1.0 if k[1] else 0.0) for k in mouth], t)[0] > 0.5
    placed = []
    for slot, bone, att, _ in slots:
        if slot == "mouth" and mouth_open:
            att = "mouth_open"
        shape = attachments[slot][att]
        region = shape.get("path", att)
        rw, rh = REGIONS[region]
        kx, ky = shape["width"] / rw, shape["height"] / rh
        a, b, c, d, x, y = world[bone]
        # region pixel (u, v), v down -> attachment space -> bone -> skeleton
        ax, ay = shape.get("x", 0) - shape["width"] / 2, shape.get("y", 0) + shape["height"] / 2
        placed.append((region, (a * kx, -b * ky, a * ax + b * ay + x,
                                c * kx, -d * ky, c * ax + d * ay + y)))
    return placed


def render_pose(leg_length, anim, t, w, h):
    """The figure in the pose of anim at t, fitted into a w x h picture, feet near the bottom."""
    k = h / (leg_length + 640)  # room above for jumps and raised arms
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    parts = {name: draw_region(name) for name in REGIONS}
    for region, (a, b, c, d, e, f) in pose(leg_length, anim, t):
        # screen = (w/2 + k*X, 0.95*h - k*Y) with (X, Y) = M (u, v, 1)
        sa, sb, sc = k * a, k * b, w / 2 + k * c
        sd, se, sf = -k * d, -k * e, h * 0.95 - k * f
        det = sa * se - sb * sd
        if abs(det) < 1e-9:
            continue
        inv = (se / det, -sb / det, (sb * sf - se * sc) / det,
               -sd / det, sa / det, (sd * sc - sa * sf) / det)
        img.alpha_composite(parts[region].transform((w, h), Image.AFFINE, inv,
                                                    resample=Image.BILINEAR))
    return img


TILE = (450, 200)


def preview_tiles(entries, out):
    """Tiles for the contact sheet (TILE sized): the atlas page, then each animation at three
    moments, side by side; the long-legged figure last."""
    tiles = [("ilvora.png page", page_picture())]
    w, h = TILE[0] // 3, TILE[1]
    for skeleton, names in (("ilvora", ANIMATION_NAMES),
                            ("ilvora_char_leg", ["still_1", "hand_right_2_talk"])):
        for anim in names:
            duration = animations()[anim][0]
            strip = Image.new("RGBA", TILE, (0, 0, 0, 0))
            for i, f in enumerate((0.0, 0.3, 0.6)):
                strip.alpha_composite(render_pose(SKELETONS[skeleton], anim, duration * f, w, h),
                                      (i * w, 0))
            tiles.append((anim if skeleton == "ilvora" else skeleton + ": " + anim, strip))
    return tiles
