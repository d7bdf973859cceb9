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


def parse_group(group, text):
    """Entries of one manifest file, in line order; raises ValueError on a malformed line."""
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
        head = head.rstrip()
        ranges = []
        while True:
            m = _RANGE_TAIL.match(head)
            if not m:
                break
            head = m.group(1)
            ranges.insert(0, (int(m.group(2)), int(m.group(3))))
        if head.count("%d") != len(ranges) or any(a > b for a, b in ranges):
            raise ValueError(f"{group}.txt:{number}: bad ranges in {line!r}")
        width = height = 0
        hint = detail.strip()
        m = _SIZE.match(hint)
        if m:
            width, height, hint = int(m.group(1)), int(m.group(2)), m.group(3) or ""
        for values in itertools.product(*[range(a, b + 1) for a, b in ranges]):
            name = head
            for v in values:
                name = name.replace("%d", str(v), 1)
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


def read_words(path):
    """{(letter number, word number): word} from words.txt ("A 1 apple")."""
    words = {}
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            letter, number, word = line.split(" ", 2)
            words[(ord(letter) - 64, int(number))] = word
    return words
