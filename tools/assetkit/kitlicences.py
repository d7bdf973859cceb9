"""Everything the kit takes from others, with its licence texts and where it came from. The
built kit carries each entry's texts in licences/<folder>/ and an index, licences/README.md
(a folder, so the game's asset check never counts them). The kit's test fails when a
generator names a file outside this tree, or a file lies in this directory, that no entry
here covers."""

import ast
import fnmatch
import os
import re
from collections import namedtuple

import kitfiles

HERE = os.path.dirname(os.path.abspath(__file__))
DEJAVU_DIR = "/usr/share/fonts/truetype/dejavu/"

# folder: under licences/ in the kit; inputs: glob patterns of the files taken (absolute, or
# relative to this directory); texts: {name in the folder: file here, relative}.
Borrowed = namedtuple("Borrowed", "folder name origin inputs shipped_as texts")

BORROWED = (
    Borrowed(
        folder="fluentui-emoji",
        name="Fluent Emoji, flat style (MIT licence)",
        origin="the npm package fluentui-emoji 1.3.0 (Copyright (c) 2022 Mohammad Abu Mattar, "
               "LICENSE), which repackages Microsoft's Fluent Emoji "
               "(https://github.com/microsoft/fluentui-emoji, Copyright (c) Microsoft "
               "Corporation, LICENSE-microsoft); ORIGINS.tsv names each file's source",
        inputs=("wordart/*.svg",),
        shipped_as="the word pictures: pictures_N_ (K).png, pic_N_ (K).png, "
                   "touch_letter_obj_N.png, jigsaw_N.png and memory_card_N.png",
        texts={"LICENSE": "wordart/LICENSE", "LICENSE-microsoft": "wordart/LICENSE-microsoft",
               "ORIGINS.tsv": "wordart/ORIGINS.tsv"}),
    Borrowed(
        folder="dejavu-fonts",
        name="DejaVu fonts 2.37 (Bitstream Vera licence; the DejaVu changes are in the public "
             "domain)",
        origin="Debian 12's fonts-dejavu-core 2.37-6 (" + DEJAVU_DIR + "); copyright is that "
               "package's copyright file, unchanged",
        inputs=(DEJAVU_DIR + "*.ttf",),
        shipped_as="ARLRDBD.TTF, which is DejaVuSans-Bold.ttf unchanged under the file name the "
                   "game asks for (the font inside keeps its DejaVu name), and the letters "
                   "drawn with it: the pages of font_1 and font_2, the tracing pictures' "
                   "numbers and the letters and words on the pictures",
        texts={"copyright": "licences/dejavu-fonts/copyright"}),
)

# This directory's own files: code, the names, the words and the docs. Anything else kept here
# was taken from someone and needs an entry.
OWN_FILES = ("*.py", "*.cmake", "*.cpp", "*.md", "CMakeLists.txt", "manifest/*.txt",
             "words.txt")
# A path outside the tree, as a generator would write one.
OUTSIDE = re.compile(r"^/(usr|opt|etc|var|srv|home|tmp)/[^/\s]")


def _absolute(pattern, root):
    return pattern if os.path.isabs(pattern) else os.path.join(root, pattern)


def covering(path, root=HERE, borrowed=BORROWED):
    """The entry whose inputs or texts hold `path` (a file, or a folder its patterns lie in),
    else None."""
    path = os.path.normpath(_absolute(path, root))
    for entry in borrowed:
        patterns = [_absolute(p, root) for p in entry.inputs]
        texts = [os.path.normpath(_absolute(t, root)) for t in entry.texts.values()]
        if path in texts or any(fnmatch.fnmatchcase(path, p) for p in patterns):
            return entry
        if any(os.path.dirname(p) == path for p in patterns):
            return entry
    return None


def _outside_paths(source):
    """The string constants of a Python source that name something outside the tree."""
    for node in ast.walk(ast.parse(source)):
        if isinstance(node, ast.Constant) and isinstance(node.value, str) and \
                OUTSIDE.match(node.value):
            yield node.value


def unlicensed(root=HERE, borrowed=BORROWED, tracked=None):
    """Problems: a file outside the tree named by a generator in `root`, or a file kept in
    `root` that is not ours, with no entry in `borrowed`. `tracked` lists the files kept
    (relative paths; by default every file under root)."""
    if tracked is None:
        tracked = [os.path.relpath(os.path.join(d, f), root)
                   for d, _, files in os.walk(root) if "__pycache__" not in d for f in files]
    problems = []
    for name in sorted(tracked):
        if any(fnmatch.fnmatchcase(name, p) for p in OWN_FILES):
            if name.endswith(".py"):
                with open(os.path.join(root, name), encoding="utf-8") as f:
                    problems += ["%s names %s, which has no licence entry" % (name, path)
                                 for path in _outside_paths(f.read())
                                 if not covering(path, root, borrowed)]
        elif not covering(name, root, borrowed):
            problems.append("%s is not ours and has no licence entry" % name)
    return problems


def index(borrowed=BORROWED):
    """licences/README.md: what each folder covers and where it came from."""
    lines = ["# What the asset kit takes from others", "",
             "Everything else in the kit is drawn by the kit's own code, or spoken and played by "
             "espeak-ng, sox and lame from it (none of their files ships).", ""]
    for entry in borrowed:
        lines += ["## %s/" % entry.folder, "", entry.name + ".", "",
                  "- In the kit: %s." % entry.shipped_as,
                  "- From: %s." % entry.origin,
                  "- Texts: %s." % ", ".join(sorted(entry.texts)), ""]
    return "\n".join(lines).encode("utf-8")


def ship(out, root=HERE, borrowed=BORROWED):
    """Writes every entry's texts and the index into out/licences/; the number written."""
    folder = os.path.join(out, "licences")
    written = 0
    for entry in borrowed:
        os.makedirs(os.path.join(folder, entry.folder), exist_ok=True)
        for name, source in entry.texts.items():
            with open(os.path.join(root, source), "rb") as f:
                written += kitfiles.write_if_changed(os.path.join(folder, entry.folder, name),
                                                     f.read())
    written += kitfiles.write_if_changed(os.path.join(folder, "README.md"), index(borrowed))
    return written
