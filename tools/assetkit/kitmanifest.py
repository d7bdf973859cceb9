"""Reads the asset manifest (manifest/<group>.txt) the same way engine/AssetManifest.h does:
one name a line, "%d" expanded over trailing A..B ranges, an optional tab-separated
"WxH hint". Shared by every generator of the kit."""

import itertools
import os
import re
from dataclasses import dataclass

_RANGE_TAIL = re.compile(r"^(.*\S) +(\d+)\.\.(\d+)$")
_SIZE = re.compile(r"^(\d+)x(\d+)(?:\s+(.*))?$")


@dataclass(frozen=True)
class Entry:
    name: str
    group: str
    width: int = 0
    height: int = 0
    hint: str = ""
    # The comment heading the block of lines the entry is in ("World map: the train").
    section: str = ""


class ManifestError(ValueError):
    """A malformed line of the manifest or the word list."""


def split_ranges(head):
    """(name pattern, [(first, last)]) of a name with its trailing "A..B" ranges."""
    ranges = []
    while True:
        m = _RANGE_TAIL.match(head)
        if not m:
            break
        head = m.group(1)
        ranges.insert(0, (int(m.group(2)), int(m.group(3))))
    if head.count("%d") != len(ranges):
        raise ManifestError("%d %%d but %d ranges" % (head.count("%d"), len(ranges)))
    if any(a > b for a, b in ranges):
        raise ManifestError("empty range")
    return head, ranges


def expand(pattern, ranges):
    """[(name, numbers)]: each "%d" of the pattern takes the next range, the first outermost."""
    names = []
    for values in itertools.product(*[range(a, b + 1) for a, b in ranges]):
        name = pattern
        for v in values:
            name = name.replace("%d", str(v), 1)
        names.append((name, values))
    return names


def parse_group(group, text):
    """Entries of one manifest file, in line order; raises ManifestError on a malformed line."""
    entries = []
    section = ""
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.rstrip(" \t\r")
        if line.lstrip().startswith("#"):
            section = line.lstrip("# ").split(" (")[0]
            continue
        if not line.strip():
            continue
        head, _, detail = line.partition("\t")
        try:
            pattern, ranges = split_ranges(head.rstrip())
        except ManifestError as error:
            raise ManifestError(f"{group}.txt:{number}: {error} in {line!r}") from None
        width = height = 0
        hint = detail.strip()
        m = _SIZE.match(hint)
        if m:
            width, height, hint = int(m.group(1)), int(m.group(2)), m.group(3) or ""
        for name, _ in expand(pattern, ranges):
            entries.append(Entry(name, group, width, height, hint, section))
    return entries


def read_manifest(manifest_dir, groups=None):
    """{group: [Entry]} for the named groups (all *.txt files when groups is None)."""
    found = {}
    for file in sorted(os.listdir(manifest_dir)):
        stem, ext = os.path.splitext(file)
        if ext != ".txt" or (groups is not None and stem not in groups):
            continue
        with open(os.path.join(manifest_dir, file), encoding="utf-8") as f:
            found[stem] = parse_group(stem, f.read())
    return found


def parse_word_lines(text):
    """{(letter number, word number): (word, picture name, other plain names)} from the lines
    of words.txt ("A 1 apple<TAB>red-apple", "Q 3 quack<TAB>duck<TAB>duck"); the picture name is
    empty when the line has no tab, the other names an empty list without a second tab."""
    rows = {}
    for number, raw in enumerate(text.splitlines(), 1):
        line, _, rest = raw.partition("\t")
        art, _, names = rest.partition("\t")
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        parts = line.split(None, 2)
        if len(parts) < 3 or len(parts[0]) != 1 or not parts[0].isalpha() or not parts[1].isdigit():
            raise ManifestError("word list line %d: expected 'A 1 word'" % number)
        others = [name.strip() for name in names.split(",") if name.strip()]
        rows[(ord(parts[0].upper()) - 64, int(parts[1]))] = (parts[2].strip(), art.strip(), others)
    return rows


def parse_words(text):
    """{(letter number, word number): word} from the lines of words.txt."""
    return {key: row[0] for key, row in parse_word_lines(text).items()}


def read_word_art(path):
    """{(letter number, word number): name of the word's picture in wordart/}."""
    with open(path, encoding="utf-8") as f:
        return {key: row[1] for key, row in parse_word_lines(f.read()).items() if row[1]}


def read_plain_names(path):
    """{(letter number, word number): every plain name of the word's picture, the word first}."""
    with open(path, encoding="utf-8") as f:
        return {key: [row[0]] + row[2] for key, row in parse_word_lines(f.read()).items()}


def read_words(path):
    with open(path, encoding="utf-8") as f:
        return parse_words(f.read())
