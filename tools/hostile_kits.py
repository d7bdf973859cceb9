#!/usr/bin/env python3
"""Plays the tour over asset kits made hostile with ordinary file-system and format tricks.

Each kit is a copy of the built kit in a temporary folder with every file of some kinds
replaced: by a directory, a FIFO, a link to /dev/zero, a dangling link, a sparse 3 GB file, an
SVG, GIF, BMP or WEBP header claiming a huge picture, a PNG whose chunk claims more bytes than
the file holds, a PNG whose pixels do not inflate (the backgrounds only), an empty file, or a
4096 x 4096 canvas with little or nothing visible. The tour must play to its end on each
within the time and memory limits, and a canvas kit's peak memory must stay within twice that
of the same drawing without the canvas (a plain 512 x 512 picture in each place, or the kit as
built). A kit with every file replaced keeps one sound as
it was, so that the folder still holds some of the kit and the game plays it.

    tools/hostile_kits.py [--runner build/platform/desktop/ilvora] [--assets build/assets]
                          [--kits NAME,NAME] [--keep] [--make KIT DIR]

Prints one line per kit: exit status, wall seconds, peak RSS in MB. Exits 1 when a kit fails.
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIMIT_SECONDS = 180
LIMIT_MB = 3 * 1024
EVERY_KIND = (".png", ".fnt", ".json", ".atlas", ".mp3", ".plist", ".ttf")
TEXT_KINDS = (".fnt", ".json", ".atlas", ".plist")


def png(width, height, rows):
    """A PNG of `width` x `height` RGBA from a function giving each row's bytes."""

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    raw = b"".join(b"\0" + rows(y) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
            + chunk(b"IEND", b""))


def square(side):
    """`side` x `side`, all of it the canvases' colour: what a canvas holds, without the canvas."""
    return png(side, side, lambda y: b"\xc8\x50\x28\xff" * side)


def canvas(visible):
    """4096 x 4096, transparent but for a `visible` x `visible` square in the middle."""
    side = 4096
    start = (side - visible) // 2
    clear = b"\0" * (side * 4)
    shown = b"\0" * (start * 4) + b"\xc8\x50\x28\xff" * visible + b"\0" * ((side - start - visible) * 4)
    return png(side, side, lambda y: shown if start <= y < start + visible else clear)


SVG = (b'<svg xmlns="http://www.w3.org/2000/svg" width="23200" height="23200">'
       b'<rect width="9" height="9"/></svg>\n')
GIF = b"GIF89a" + struct.pack("<HH", 20000, 20000) + b"\x00\x00\x00" + b"\x2c" + b"\0" * 8
BMP = b"BM" + struct.pack("<IHHIIiiHH", 54 + 20000 * 20000 * 3, 0, 0, 54, 40, 20000, 20000, 1, 24)
WEBP = b"RIFF" + struct.pack("<I", 30) + b"WEBPVP8 " + b"\0" * 18
# A PNG whose chunks are all whole but whose pixels do not inflate: refused only by the decoder.
BAD_PIXELS_PNG = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR"
                  + struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0)
                  + struct.pack(">I", zlib.crc32(b"IHDR" + struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0)))
                  + struct.pack(">I", 8) + b"IDAT" + b"\xde\xad\xbe\xef" * 2
                  + struct.pack(">I", zlib.crc32(b"IDAT" + b"\xde\xad\xbe\xef" * 2))
                  + struct.pack(">I", 0) + b"IEND" + struct.pack(">I", zlib.crc32(b"IEND")))
LYING_PNG = (b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + b"IHDR"
             + struct.pack(">IIBBBBB", 4, 4, 8, 6, 0, 0, 0) + b"\0" * 4
             + struct.pack(">I", 0x7FFFFFF0) + b"IDAT" + b"\0" * 16)


def replace_all(kit, kinds, make, prefix=""):
    names = sorted(os.listdir(kit))
    kept = next((name for name in names if name.endswith(".mp3")), None) if kinds == EVERY_KIND else None
    for name in names:
        path = os.path.join(kit, name)
        if (name.startswith(".") or not name.lower().endswith(kinds) or name == kept
                or not name.startswith(prefix)):
            continue
        os.remove(path)
        make(path)


def with_bytes(data):
    def make(path):
        with open(path, "wb") as out:
            out.write(data)
    return make


def sparse(size):
    def make(path):
        with open(path, "wb") as out:
            out.truncate(size)
    return make


KITS = {
    "plain": (EVERY_KIND, None),
    "directories": (EVERY_KIND, os.mkdir),
    "fifos": (EVERY_KIND, lambda path: os.mkfifo(path, 0o600)),
    "dev-zero": (EVERY_KIND, lambda path: os.symlink("/dev/zero", path)),
    "dangling": (EVERY_KIND, lambda path: os.symlink(path + ".gone", path)),
    "3gb-text": (TEXT_KINDS, sparse(3 << 30)),
    "3gb-all": (EVERY_KIND, sparse(3 << 30)),
    "empty": (EVERY_KIND, with_bytes(b"")),
    "svg": ((".png",), with_bytes(SVG)),
    "gif": ((".png",), with_bytes(GIF)),
    "bmp": ((".png",), with_bytes(BMP)),
    "webp": ((".png",), with_bytes(WEBP)),
    "lying-png": ((".png",), with_bytes(LYING_PNG)),
    # Only the backgrounds, so that every screen can still be reached by random play.
    "bad-backgrounds": ((".png",), with_bytes(BAD_PIXELS_PNG), "bg_"),
    "square-512": ((".png",), "square-512"),
    "canvas-512": ((".png",), "canvas-512"),
    "canvas-none": ((".png",), "canvas-none"),
}


def build(kit, name, assets):
    shutil.copytree(assets, kit, symlinks=True)
    kinds, make, *prefix = KITS[name]
    if make is None:
        return
    if isinstance(make, str):
        # One picture, linked under every picture's name: the reader follows the links.
        picture = os.path.join(os.path.dirname(kit), make + ".png")
        if not os.path.exists(picture):
            with open(picture, "wb") as out:
                out.write(square(512) if make == "square-512"
                          else canvas(512 if make == "canvas-512" else 0))
        make = lambda path: os.link(picture, path)
    replace_all(kit, kinds, make, *prefix)


def play(runner, kit, shots, script):
    command = ["/usr/bin/time", "-f", "%M %e", runner, "--headless", "--seed", "1", "--script",
               script, "--assets", kit, "--shots", shots]
    start = time.monotonic()
    try:
        done = subprocess.run(command, capture_output=True, text=True, timeout=LIMIT_SECONDS + 30)
    except subprocess.TimeoutExpired:
        return None, time.monotonic() - start, 0, "timed out"
    last = done.stderr.strip().splitlines()
    rss_kb, wall = last[-1].split() if last else ("0", "0")
    said = " / ".join(line for line in last[:-1] if line.startswith("ilvora"))[:200]
    return done.returncode, float(wall), int(rss_kb) // 1024, said


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runner", default=os.path.join(ROOT, "build/platform/desktop/ilvora"))
    parser.add_argument("--assets", default=os.path.join(ROOT, "build/assets"))
    parser.add_argument("--kits", default=",".join(KITS))
    parser.add_argument("--keep", action="store_true", help="keep the kits in the temp folder")
    parser.add_argument("--make", nargs=2, metavar=("KIT", "DIR"),
                        help="only build KIT (replacing DIR) for another run to play")
    args = parser.parse_args()
    if args.make:
        name, kit = args.make
        shutil.rmtree(kit, ignore_errors=True)
        os.makedirs(os.path.dirname(os.path.abspath(kit)), exist_ok=True)
        build(kit, name, args.assets)
        return 0
    work = tempfile.mkdtemp(prefix="ilvora-hostile-kits-")
    failed = False
    peaks = {}
    # Over a broken kit the tour's checks cannot hold (a button with no picture takes no tap):
    # there it must only play every line to the end.
    tour = os.path.join(ROOT, "scripts", "tour.txt")
    unchecked = os.path.join(work, "tour-unchecked.txt")
    with open(tour) as source, open(unchecked, "w") as out:
        out.writelines(line for line in source if not line.lstrip().startswith("expect "))
    try:
        for name in args.kits.split(","):
            kit = os.path.join(work, name)
            build(kit, name, args.assets)
            status, wall, rss, said = play(args.runner, kit, os.path.join(work, "shots-" + name),
                                           tour if name == "plain" else unchecked)
            peaks[name] = rss
            ok = status == 0 and wall <= LIMIT_SECONDS and rss <= LIMIT_MB
            failed |= not ok
            print(f"{name:12} {'ok  ' if ok else 'FAIL'} exit {status}, {wall:6.1f} s, {rss:5d} MB"
                  + (f"  {said}" if said else ""), flush=True)
        # A canvas costs at most twice what is drawn on it would without the canvas.
        for name, normal in (("canvas-512", "square-512"), ("canvas-none", "plain")):
            if name in peaks and normal in peaks and peaks[name] > 2 * peaks[normal]:
                print(f"{name}: peak {peaks[name]} MB is more than twice the {normal} kit's "
                      f"{peaks[normal]} MB")
                failed = True
    finally:
        if args.keep:
            print("kits kept in", work)
        else:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
