#!/usr/bin/python3
"""Checks the kit's manifest reader and the built pictures, particles, fonts and skeletons:
every listed file is there in its size, sprites are see-through outside their shape, the
jigsaw masks tile the picture, and building again gives the same bytes.

  assetkit_test.py --manifest DIR --words W --art DIR --game-data JSON --out DIR [unittest options]
"""

import argparse
import hashlib
import json
import os
import plistlib
import sys
import tempfile
import unittest

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import assetkit  # noqa: E402
import kitart  # noqa: E402
import kitlicences  # noqa: E402
import kitmanifest  # noqa: E402
import kitpictures  # noqa: E402
import kittest  # noqa: E402

KIT = {}


def needs_kit(cls):
    original = cls.setUpClass

    @classmethod
    def setUpClass(inner):
        if not KIT:
            raise unittest.SkipTest("needs --manifest, --words and --out of a built kit")
        inner.listed = kitmanifest.read_manifest(KIT["manifest"])
        original.__func__(inner)
    cls.setUpClass = setUpClass
    return cls


def kit_context():
    """The drawing context the build used, from the test's command line."""
    return assetkit.context(argparse.Namespace(words=KIT["words"], art=KIT["art"],
                                               game_data=KIT["game_data"], labels=False))


def picture(name):
    with Image.open(os.path.join(KIT["out"], name)) as img:
        return img.convert("RGBA")


class ManifestTest(unittest.TestCase):
    def test_lines_expand_with_size_hint_and_section(self):
        text = "\n".join([
            "# Title screen",
            "btn_play.png\t260x130 play button",
            "pictures_%d_ (%d).png 1..2 4..5\t250x250 word picture",
            "",
            "# Jigsaw (pieces tile the picture)",
            "jigsaw_piece_%d.png 6..6\tmask of a piece",
            "Lets Play  Learn.mp3",
        ])
        got = [(e.name, e.width, e.height, e.hint, e.section)
               for e in kitmanifest.parse_group("g", text)]
        self.assertEqual(got, [
            ("btn_play.png", 260, 130, "play button", "Title screen"),
            ("pictures_1_ (4).png", 250, 250, "word picture", "Title screen"),
            ("pictures_1_ (5).png", 250, 250, "word picture", "Title screen"),
            ("pictures_2_ (4).png", 250, 250, "word picture", "Title screen"),
            ("pictures_2_ (5).png", 250, 250, "word picture", "Title screen"),
            ("jigsaw_piece_6.png", 0, 0, "mask of a piece", "Jigsaw"),
            ("Lets Play  Learn.mp3", 0, 0, "", "Jigsaw"),
        ])

    def test_bad_ranges_are_refused(self):
        for line in ("a_%d.png", "a.png 1..2", "a_%d.png 3..1", "a_%d_%d.png 1..2"):
            with self.subTest(line=line):
                with self.assertRaises(ValueError):
                    kitmanifest.parse_group("g", line)

    def test_word_list_lines(self):
        words = kitmanifest.parse_words("# five words\nA 1 apple\nI 2 ice cream\n")
        self.assertEqual(words, {(1, 1): "apple", (9, 2): "ice cream"})
        with self.assertRaises(kitmanifest.ManifestError):
            kitmanifest.parse_words("A apple\n")

    def test_the_real_manifest_names_each_file_once(self):
        here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "manifest")
        names = [e.name for entries in kitmanifest.read_manifest(here).values() for e in entries]
        self.assertEqual(len(names), len(set(names)))


@needs_kit
class KitCompleteTest(unittest.TestCase):
    def test_every_file_of_every_group_is_in_the_kit(self):
        # The same question the runner's asset check asks, sounds and all.
        missing = [e.name for entries in self.listed.values() for e in entries
                   if not os.path.isfile(os.path.join(KIT["out"], e.name))]
        self.assertEqual(missing[:10], [])


@needs_kit
class BuiltPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entries = cls.listed["pictures"]

    def test_every_picture_is_there_in_its_size(self):
        wrong = []
        for e in self.entries:
            path = os.path.join(KIT["out"], e.name)
            if not os.path.isfile(path):
                wrong.append("missing " + e.name)
                continue
            with Image.open(path) as img:
                if e.width and img.size != (e.width, e.height):
                    wrong.append("%s is %dx%d, not %dx%d" % (e.name, *img.size, e.width, e.height))
        self.assertEqual(wrong, [])

    def test_sprites_are_clear_outside_their_shape_and_backgrounds_opaque(self):
        # The world map hit-tests its objects pixel by pixel; a sprite drawn on an opaque box
        # would catch touches meant for what lies behind it.
        sprites = [e.name for e in self.entries if e.name.startswith(("world_obj", "world_sun",
                                                                      "world_moon", "world_1",
                                                                      "world_5", "world_8",
                                                                      "world_title", "baloon_"))]
        self.assertGreater(len(sprites), 60)
        for name in sprites:
            with self.subTest(name=name):
                alpha = picture(name).getchannel("A")
                low, high = alpha.getextrema()
                self.assertEqual(low, 0)
                self.assertEqual(alpha.getpixel((0, 0)), 0)
        for name in ("bg_default.png", "world_sky_bg_day.png", "bg_jigsaw.png", "bg_car_ride.png"):
            with self.subTest(name=name):
                self.assertEqual(picture(name).getchannel("A").getextrema(), (255, 255))

    def test_jigsaw_masks_tile_the_picture_around_their_targets(self):
        (cx, cy), (w, h) = kitpictures.JIGSAW_CENTRE, kitpictures.JIGSAW_SIZE
        # Cover counts over the board with a margin, in screen pixels (y down).
        margin = 60
        left, top = cx - w / 2 - margin, (768 - cy) - h / 2 - margin
        cover = [[0] * (w + 2 * margin) for _ in range(h + 2 * margin)]
        for k, (tx, ty) in enumerate(kit_context().game["jigsawTargets"], 1):
            mask = picture("jigsaw_piece_%d.png" % k).getchannel("A")
            front = picture("jigsaw_piece_%d_front.png" % k)
            self.assertEqual(front.size, mask.size)
            x0 = tx - mask.width / 2 - left
            y0 = (768 - ty) - mask.height / 2 - top
            self.assertEqual((x0 % 1, y0 % 1), (0, 0), "piece %d off the pixel grid" % k)
            x0, y0 = int(x0), int(y0)
            data = mask.load()
            for y in range(mask.height):
                for x in range(mask.width):
                    if data[x, y] > 127:
                        cover[y0 + y][x0 + x] += 1
        # The targets are whole points, so each mask lands on whole pixels: the placed pieces
        # cover every pixel of the picture exactly once, tab tips included, and nothing else.
        self.assertEqual([tx % 1 or ty % 1 for tx, ty in kit_context().game["jigsawTargets"]],
                         [0] * 6)
        outside, holes, overlaps = 0, [], []
        for y, row in enumerate(cover):
            for x, count in enumerate(row):
                if not (margin <= x < margin + w and margin <= y < margin + h):
                    outside += count != 0
                elif count == 0:
                    holes.append((x - margin, y - margin))
                elif count > 1:
                    overlaps.append((x - margin, y - margin))
        self.assertEqual(outside, 0)
        self.assertEqual(holes[:5], [])
        self.assertEqual(overlaps[:5], [])

    def test_touch_the_letters_banner_shows_round_its_letter_inside_the_screen(self):
        # The banner hangs at (512, 755.5) with the letter at (611, 713): what shows of it,
        # the rows below the screen's top, is painted round the letter with the letter in
        # its middle, and its edge never cuts through the letter.
        img = picture("touch_letter_top_panel.png")
        w, h = img.size
        left, top = 512 - w / 2, 755.537 + h / 2
        screen_top = round(top - 768)
        shown = img.crop((0, screen_top, w, h)).getchannel("A").getbbox()
        self.assertIsNotNone(shown)
        x0, y0, x1, y1 = shown
        letter_x, letter_y = 611 - left, top - 713 - screen_top
        self.assertAlmostEqual((x0 + x1) / 2, letter_x, delta=3)
        self.assertEqual(y0, 0, "it reaches up out of the screen")
        self.assertAlmostEqual((y0 + y1) / 2, letter_y, delta=3)
        self.assertGreater(y1 - letter_y, 45 + 5, "the letter's lower half is on the banner")

    def test_every_piece_of_every_jigsaw_picture_shows_something_to_place_it_by(self):
        # A piece that is mostly bare sky or grass cannot be placed by looking: at least a
        # third of each piece's pixels differ from the bare land under the picture.
        (cx, cy), (w, h) = kitpictures.JIGSAW_CENTRE, kitpictures.JIGSAW_SIZE
        left, top = cx - w / 2, (768 - cy) - h / 2
        masks = [picture("jigsaw_piece_%d.png" % k).getchannel("A") for k in range(1, 7)]
        bare = []
        for n in range(1, 27):
            shown = picture("jigsaw_%d.png" % n).load()
            ground = kitpictures.jigsaw_ground(w, h, n)[0].load()
            for k, ((tx, ty), mask) in enumerate(zip(kit_context().game["jigsawTargets"], masks), 1):
                x0, y0 = int(tx - mask.width / 2 - left), int((768 - ty) - mask.height / 2 - top)
                inside = away = 0
                data = mask.load()
                for y in range(mask.height):
                    for x in range(mask.width):
                        if data[x, y] > 127:
                            a, g = shown[x0 + x, y0 + y], ground[x0 + x, y0 + y]
                            inside += 1
                            away += sum(abs(a[i] - g[i]) for i in range(3)) > 40
                if away * 3 < inside:
                    bare.append((n, k, round(away / inside, 2)))
        self.assertEqual(bare, [])

    def test_the_parental_check_is_dark_where_its_white_sum_and_answer_are_written(self):
        panel = picture("bg_check.png")
        left, top = 512 - panel.width / 2, 402.739 + panel.height / 2
        # Operand A, the sign, operand B and both digits of a two-digit answer.
        for x, y in ((364.478, 568), (447.479, 563), (525.205, 568), (648, 568), (680, 568)):
            for dx, dy in ((0, 0), (-14, -20), (14, 20)):
                with self.subTest(at=(x + dx, y + dy)):
                    r, g, b, a = panel.getpixel((round(x + dx - left), round(top - y - dy)))
                    self.assertEqual(a, 255)
                    self.assertLess(0.3 * r + 0.59 * g + 0.11 * b, 110)

    def test_file_names_are_drawn_only_for_an_artist_who_asks(self):
        entry = next(e for e in self.entries if e.name == "bg_default.png")
        ctx = kit_context()
        plain = assetkit.png_bytes(kitpictures.draw_picture(entry, ctx))
        ctx.labels = True
        labelled = assetkit.png_bytes(kitpictures.draw_picture(entry, ctx))
        with open(os.path.join(KIT["out"], entry.name), "rb") as f:
            self.assertEqual(f.read(), plain)
        self.assertNotEqual(labelled, plain)

    def test_each_word_has_its_own_picture(self):
        digests = {}
        for n in range(1, 27):
            for k in range(1, 6):
                name = "pictures_%d_ (%d).png" % (n, k)
                with open(os.path.join(KIT["out"], name), "rb") as f:
                    digests.setdefault(hashlib.sha256(f.read()).digest(), []).append(name)
        self.assertEqual([names for names in digests.values() if len(names) > 1], [])

    def test_building_again_gives_the_same_bytes(self):
        groups = [g for g in assetkit.GROUPS if g in self.listed
                  and os.path.exists(assetkit.stamp_path(KIT["out"], g))]
        self.assertEqual(assetkit.verify(groups, KIT["manifest"], kit_context(), KIT["out"], 4), [])


@needs_kit
class WordPicturesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.ctx = kit_context()

    def test_every_word_has_its_picture_and_its_clip(self):
        self.assertEqual(kitart.check(KIT["words"], KIT["art"]), [])
        self.assertEqual(len(self.ctx.words), 26 * 5)
        absent = [name for n, k in sorted(self.ctx.words)
                  for name in ("pictures_%d_ (%d).png" % (n, k), "pic_%d_ (%d).png" % (n, k),
                               "%d_%d_touchlater.mp3" % (n, k))
                  if not os.path.isfile(os.path.join(KIT["out"], name))]
        self.assertEqual(absent, [])

    def test_the_games_tables_pick_words_that_have_pictures(self):
        for table in ("endPanelWord", "memoryWord", "jigsawWord"):
            with self.subTest(table=table):
                picks = self.ctx.game[table]
                self.assertEqual(len(picks), 26)
                self.assertEqual([(n, k) for n, k in enumerate(picks, 1)
                                  if (n, k) not in self.ctx.art], [])

    def test_every_word_begins_with_its_letter_and_the_game_knows_its_other_names(self):
        # The word a picture teaches starts with its letter; every other plain name a child
        # may give the picture is known to the game by its first letter, so find the pictures
        # never offers it as a wrong answer for that letter.
        names = kitmanifest.read_plain_names(KIT["words"])
        self.assertEqual([(chr(64 + n), w) for (n, k), w in sorted(self.ctx.words.items())
                          if w[0].upper() != chr(64 + n)], [])
        told = self.ctx.game["alsoNamedWith"]
        for (n, k), plain in sorted(names.items()):
            with self.subTest(word=plain[0]):
                initials = "".join(sorted({p[0].upper() for p in plain} - {chr(64 + n)}))
                self.assertEqual(told[n - 1][k - 1], initials)
        # Every letter keeps, for every other letter, a picture that letter cannot name.
        stuck = [(chr(64 + n), chr(64 + t)) for n in range(1, 27) for t in range(1, 27)
                 if t != n and all(chr(64 + t) in told[n - 1][k] for k in range(5))]
        self.assertEqual(stuck, [])

    def test_the_pictures_show_the_thing_and_text_only_where_the_game_wants_it(self):
        # Word k of letter n drawn alone, at the find game's size: the alphabet picture adds
        # its word beneath and the memory card its capital, the find picture adds nothing.
        n, k = 1, 1
        art = kitart.render(self.ctx.art[(n, k)], 64, KIT["art"])
        self.assertGreater(sum(a > 0 for a in art.getchannel("A").getdata()), 64 * 64 // 3)
        find = picture("pic_%d_ (%d).png" % (n, k))
        lower = find.crop((30, int(find.height * 0.9), find.width - 30, find.height - 10))
        alphabet = picture("pictures_%d_ (%d).png" % (n, k))
        caption = alphabet.crop((30, int(alphabet.height * 0.76), alphabet.width - 30,
                                 alphabet.height - 10))
        dark = lambda img: sum(sum(p[:3]) < 200 for p in img.getdata())
        self.assertEqual(dark(lower), 0)
        self.assertGreater(dark(caption), 50)

    def test_every_borrowed_texts_ship_with_the_kit(self):
        folder = os.path.join(KIT["out"], "licences")
        self.assertEqual(sorted(os.listdir(folder)),
                         sorted(["README.md"] + [e.folder for e in kitlicences.BORROWED]))
        with open(os.path.join(folder, "README.md"), encoding="utf-8") as f:
            index = f.read()
        for entry in kitlicences.BORROWED:
            self.assertIn("## %s/" % entry.folder, index)
            self.assertEqual(sorted(os.listdir(os.path.join(folder, entry.folder))),
                             sorted(entry.texts))
            for name, source in entry.texts.items():
                with open(os.path.join(folder, entry.folder, name), "rb") as shipped, \
                        open(os.path.join(kitlicences.HERE, source), "rb") as kept:
                    self.assertEqual(shipped.read(), kept.read(), name)
        emoji = os.path.join(folder, kitart.PACKAGE)
        for name, owner in ((kitart.LICENCE, "Mohammad Abu Mattar"),
                            (kitart.UPSTREAM_LICENCE, "Microsoft Corporation")):
            with open(os.path.join(emoji, name), encoding="utf-8") as f:
                self.assertIn(owner, f.read())
        with open(os.path.join(emoji, kitart.ORIGINS), encoding="utf-8") as f:
            origins = f.read().splitlines()
        from_the_set = {a for a in self.ctx.art.values() if not kitart.is_drawn(a)}
        self.assertEqual(len(origins) - 1, len(from_the_set))
        with open(os.path.join(folder, "dejavu-fonts", "copyright"), encoding="utf-8") as f:
            self.assertIn("Bitstream Vera", f.read())
        with open(os.path.join(KIT["out"], "ARLRDBD.TTF"), "rb") as shipped, \
                open(os.path.join(kitlicences.DEJAVU_DIR, "DejaVuSans-Bold.ttf"), "rb") as font:
            self.assertEqual(shipped.read(), font.read())


class LicenceEntriesTest(unittest.TestCase):
    def test_everything_the_kit_takes_from_others_has_an_entry(self):
        self.assertEqual(kitlicences.unlicensed(), [])

    def test_a_file_from_outside_without_an_entry_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            files = {"kitsounds.py": 'CLICK = "/usr/share/sounds/alsa/Front_Center.wav"\n'
                                     'FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"\n',
                     "wordart/cat.svg": "<svg/>", "wordart/LICENSE": "MIT",
                     "music/theme.ogg": "", "words.txt": "A 1 apple\tred-apple\n"}
            for name, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(text)
            borrowed = [e._replace(texts={"LICENSE": "wordart/LICENSE"})
                        for e in kitlicences.BORROWED]
            self.assertEqual(kitlicences.unlicensed(root, borrowed), [
                "kitsounds.py names /usr/share/sounds/alsa/Front_Center.wav, which has no "
                "licence entry",
                "music/theme.ogg is not ours and has no licence entry"])


@needs_kit
class BuiltParticlesTest(unittest.TestCase):
    # Effects the game shows and hides for as long as it likes; every other one is added to
    # remove itself when finished, so it must stop emitting.
    ENDLESS = {"Fountain1.plist", "Fountain2.plist", "Fountain3.plist", "TrainSmoke.plist"}

    def test_every_effect_reads_names_its_texture_and_shows_particles(self):
        import kitparticles
        plists = [e.name for e in self.listed["particles"] if e.name.endswith(".plist")]
        self.assertEqual(len(plists), 10)
        for name in plists:
            with self.subTest(name=name):
                with open(os.path.join(KIT["out"], name), "rb") as f:
                    effect = plistlib.load(f)
                self.assertEqual(effect["emitterType"], 0)
                self.assertTrue(os.path.isfile(os.path.join(KIT["out"], effect["textureFileName"])))
                if name in self.ENDLESS:
                    self.assertEqual(effect["duration"], -1)
                else:
                    self.assertGreater(effect["duration"], 0)
                alive = kitparticles.simulate(effect, 0.5)
                self.assertGreater(len(alive), 5)
                self.assertTrue(any(colour[3] > 100 and size > 4 for _, _, size, colour in alive))


@needs_kit
class BuiltFontsTest(unittest.TestCase):
    def test_bitmap_fonts_hold_every_printable_glyph_on_their_page(self):
        import kitfonts
        for stem in ("font_1", "font_2"):
            with self.subTest(stem=stem):
                font = kitfonts.read_fnt(os.path.join(KIT["out"], stem + ".fnt"))
                page = picture(font["page"]["file"].strip('"'))
                common = font["common"]
                self.assertEqual(page.size, (int(common["scaleW"]), int(common["scaleH"])))
                self.assertEqual(sorted(font["chars"]), list(range(32, 127)))
                boxes = []
                for code, g in font["chars"].items():
                    if code == 32:
                        continue
                    box = (g["x"], g["y"], g["x"] + g["width"], g["y"] + g["height"])
                    self.assertTrue(box[2] <= page.width and box[3] <= page.height, chr(code))
                    self.assertIsNotNone(page.crop(box).getchannel("A").getbbox(), chr(code))
                    # The glyph stays inside its line: no outline pokes above or below it.
                    self.assertGreaterEqual(g["yoffset"], 0, chr(code))
                    self.assertLessEqual(g["yoffset"] + g["height"], int(common["lineHeight"]))
                    boxes.append(box)
                boxes.sort()
                for a, b in zip(boxes, boxes[1:]):
                    overlap = a[2] > b[0] and a[0] < b[2] and a[3] > b[1] and a[1] < b[3]
                    self.assertFalse(overlap, (a, b))

    def test_the_label_font_is_a_font(self):
        from PIL import ImageFont
        font = ImageFont.truetype(os.path.join(KIT["out"], "ARLRDBD.TTF"), 40)
        self.assertGreater(font.getlength("Parents"), 100)


# Every animation name the game sets or queues on the guide.
GUIDE_ANIMATIONS = (["still_%d" % i for i in range(1, 6)] + ["happy_%d" % i for i in range(1, 8)] +
                    ["hand_right_2_talk", "hand_right_4_talk", "talk", "hand_right_3",
                     "hand_right_4", "no"])


def read_atlas(path):
    """{region: (x, y, w, h)} and the page size of a one-page 3.x atlas."""
    regions, page, name = {}, None, None
    with open(path, encoding="utf-8") as f:
        for line in (raw.strip() for raw in f):
            if not line:
                continue
            if ":" not in line:
                name = line if page else None
                page = page or line
                continue
            key, value = (part.strip() for part in line.split(":", 1))
            numbers = [int(v) for v in value.split(",")] if key in ("xy", "size") else None
            if name is None and key == "size":
                page_size = tuple(numbers)
            elif name and key == "xy":
                regions[name] = tuple(numbers)
            elif name and key == "size":
                regions[name] += tuple(numbers)
    return page, page_size, regions


@needs_kit
class BuiltSkeletonsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.skeletons = {}
        for stem in ("ilvora", "ilvora_char_leg"):
            with open(os.path.join(KIT["out"], stem + ".json"), encoding="utf-8") as f:
                cls.skeletons[stem] = json.load(f)

    def test_attachments_find_their_regions_on_the_page(self):
        for stem, data in self.skeletons.items():
            page, page_size, regions = read_atlas(os.path.join(KIT["out"], stem + ".atlas"))
            with self.subTest(stem=stem):
                self.assertEqual(page, stem + ".png")
                self.assertEqual(picture(page).size, page_size)
                for x, y, w, h in regions.values():
                    self.assertLessEqual(x + w, page_size[0])
                    self.assertLessEqual(y + h, page_size[1])
                bones = {b["name"] for b in data["bones"]}
                for slot in data["slots"]:
                    self.assertIn(slot["bone"], bones)
                for slot, atts in data["skins"][0]["attachments"].items():
                    for key, att in atts.items():
                        self.assertIn(att.get("path", key), regions, (slot, key))

    def test_every_animation_is_there_and_each_moves_differently(self):
        for stem, data in self.skeletons.items():
            anims = data["animations"]
            with self.subTest(stem=stem):
                self.assertEqual(sorted(set(GUIDE_ANIMATIONS) - set(anims)), [])
                motions = {}
                for name in GUIDE_ANIMATIONS:
                    motion = json.dumps(anims[name], sort_keys=True)
                    self.assertNotIn(motion, motions, "%s moves like %s" % (name, motions.get(motion)))
                    motions[motion] = name

    def test_talking_moves_the_mouth_no_shakes_the_head_and_dances_leave_the_ground(self):
        anims = self.skeletons["ilvora"]["animations"]
        for name in ("talk", "hand_right_2_talk", "hand_right_4_talk"):
            mouth = {k["name"] for k in anims[name]["slots"]["mouth"]["attachment"]}
            self.assertEqual(mouth, {"mouth_open", "mouth_closed"}, name)
        for name in ("hand_right_2_talk", "hand_right_4_talk"):
            self.assertIn("arm_r", anims[name]["bones"], name)
        head = [k["angle"] for k in anims["no"]["bones"]["head"]["rotate"]]
        self.assertLess(min(head), -10)
        self.assertGreater(max(head), 10)
        for i in range(1, 8):
            bones = anims["happy_%d" % i]["bones"]
            jump = max((k.get("y", 0) for b in ("root", "hip")
                        for k in bones.get(b, {}).get("translate", [])), default=0)
            turn = any(k.get("x", 1) < 0 for k in bones.get("root", {}).get("scale", []))
            spin = any(abs(k["angle"]) >= 270 for b in ("root", "hip")
                       for k in bones.get(b, {}).get("rotate", []))
            self.assertTrue(jump >= 40 or turn or spin, "happy_%d stays put" % i)


if __name__ == "__main__":
    kittest.main(KIT)
