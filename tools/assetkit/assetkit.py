#!/usr/bin/python3
"""Generates the open asset kit's pictures, particle effects, fonts and skeletons from the
manifest, and the contact sheets people look at. The same inputs give the same bytes; a file
whose bytes did not change is not rewritten.

  assetkit.py build GROUP --manifest DIR --words W --art DIR --game-data JSON --out DIR
                         [--jobs N] [--labels]
  assetkit.py contact --manifest DIR --out DIR --sheets DIR
  assetkit.py verify GROUP... (the build's options)   a fresh build, byte for byte

GROUP is one of pictures, particles, fonts, skeletons (the manifest file of that name). The
word pictures come from the SVGs in --art, the game's tables from the JSON letterdump writes.
--labels draws each placeholder picture's file name in its corner, for an artist who wants to
see which file is which on screen.
"""

import argparse
import importlib
import io
import json
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kitart  # noqa: E402
import kitfiles  # noqa: E402
import kitlicences  # noqa: E402
import kitmanifest  # noqa: E402
import kitpictures  # noqa: E402

# Each group is made by the module kit<group>.py.
GROUPS = ["pictures", "particles", "fonts", "skeletons"]


def png_bytes(img):
    # No metadata chunks: the same drawing always gives the same bytes.
    out = io.BytesIO()
    img.save(out, format="PNG", compress_level=6)
    return out.getvalue()


_CONTEXT = None


def _init(ctx):
    global _CONTEXT
    _CONTEXT = ctx


def _draw(entry):
    return entry.name, png_bytes(kitpictures.draw_picture(entry, _CONTEXT))


def generate(group, entries, ctx, jobs):
    """{file name: bytes} of every entry of the group, drawn with the kitpictures.Context."""
    if group == "pictures":
        with multiprocessing.Pool(jobs, initializer=_init, initargs=(ctx,)) as pool:
            # Big backgrounds first, so the pool ends with the small tiles.
            order = sorted(entries, key=lambda e: -(e.width * e.height))
            return dict(pool.imap_unordered(_draw, order, chunksize=8))
    files = importlib.import_module("kit" + group).generate(entries, ctx.words)
    return {name: data if isinstance(data, bytes) else png_bytes(data)
            for name, data in files.items()}


def stamp_path(out, group):
    return os.path.join(out, "." + group + ".stamp")


def build(group, manifest, ctx, out, jobs):
    started = time.monotonic()
    entries = kitmanifest.read_manifest(manifest, [group])[group]
    files = generate(group, entries, ctx, jobs)
    missing = [e.name for e in entries if e.name not in files]
    if missing:
        raise ValueError("%s: nothing made for %s" % (group, ", ".join(missing[:5])))
    os.makedirs(out, exist_ok=True)
    written = sum(kitfiles.write_if_changed(os.path.join(out, name), data)
                  for name, data in files.items())
    if group == "pictures":
        written += kitlicences.ship(out)
    kitfiles.update_stamp(stamp_path(out, group), sorted(files))
    print("%s: %d files, %d written, %.1f s" % (group, len(files), written,
                                                 time.monotonic() - started))


def verify(groups, manifest, ctx, out, jobs):
    """Names whose fresh bytes differ from the built ones (or that are not built)."""
    differ = []
    listed = kitmanifest.read_manifest(manifest, groups)
    for group in groups:
        for name, data in sorted(generate(group, listed[group], ctx, jobs).items()):
            path = os.path.join(out, name)
            if not os.path.exists(path):
                differ.append(name)
                continue
            with open(path, "rb") as f:
                if f.read() != data:
                    differ.append(name)
    return differ


def context(args):
    """The drawing context from the command line's --words, --art, --game-data and --labels."""
    words = kitmanifest.read_words(args.words) if args.words else {}
    art = kitmanifest.read_word_art(args.words) if args.words else {}
    game = {}
    if args.game_data:
        with open(args.game_data, encoding="utf-8") as f:
            game = json.load(f)["game"]
    return kitpictures.Context(words, game, art, args.art, args.labels)


def main():
    parser = argparse.ArgumentParser(description="Generates the asset kit's pictures.")
    parser.add_argument("mode", choices=["build", "contact", "verify"])
    parser.add_argument("groups", nargs="*")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--words")
    parser.add_argument("--art", default=kitart.ART_DIR)
    parser.add_argument("--game-data")
    parser.add_argument("--labels", action="store_true")
    parser.add_argument("--out", required=True)
    parser.add_argument("--sheets")
    parser.add_argument("--jobs", type=int, default=min(6, os.cpu_count() or 2))
    args = parser.parse_args()
    unknown = [g for g in args.groups if g not in GROUPS]
    if unknown:
        parser.error("unknown group %s" % unknown[0])
    try:
        ctx = context(args)
        if args.mode == "build":
            for group in args.groups:
                build(group, args.manifest, ctx, args.out, args.jobs)
        elif args.mode == "contact":
            importlib.import_module("kitcontact").write_sheets(args.manifest, args.out,
                                                               args.sheets)
        else:
            differ = verify(args.groups, args.manifest, ctx, args.out, args.jobs)
            for name in differ:
                print("assetkit: not repeatable: " + name, file=sys.stderr)
            return 1 if differ else 0
    except (OSError, ValueError) as error:
        print("assetkit: %s" % error, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
