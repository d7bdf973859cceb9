#!/usr/bin/env python3
"""The game's folders stand on floors, and a file includes only from its own floor or below:

    app/                    start-up and the table of games: the one room that names every screen
    screens/, games/<game>/ the title, world map, pickers and parents' page; the games
    kit/                    what every screen and game shares, and kit/Routes.h (where a screen
                            leads, defined by app/)
    state/, host/           the shared state, letter tables and progress; the platform bridge

Besides, no file of kit/, screens/ or games/ includes another screen's or game's header (a
header declaring a createScene factory): a screen that leads somewhere asks kit/Routes.h. A
game's folder includes no other game's folder, and screens/ and games/ not each other.

    tools/floors.py [ROOT]    # exit 1 and one line per include that breaks this
"""

import pathlib
import re
import sys

FLOORS = {"state": 0, "host": 0, "kit": 1, "screens": 2, "games": 2, "app": 3}
# Folders that may name any screen: the table of games.
NAMES_EVERY_SCREEN = {"app"}
SOURCES = "Classes"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SCREEN_HEADER = re.compile(r"\bstatic\s+engine::ScenePtr\s+createScene\s*\(")


def room(relative):
    """("games/tracing", "games") for "games/tracing/AbcWrite.h", ("kit", "kit") for a kit file;
    None for a path outside the floors."""
    parts = relative.split("/")
    if len(parts) < 2 or parts[0] not in FLOORS:
        return None
    if parts[0] == "games":
        return ("/".join(parts[:2]) if len(parts) > 2 else "games"), "games"
    return parts[0], parts[0]


def is_screen_header(path):
    return path.is_file() and bool(SCREEN_HEADER.search(path.read_text(errors="replace")))


def problem(classes, source, header):
    """Why `source` (relative to Classes/) may not include `header`, or None."""
    here, there = room(source), room(header)
    if here is None or there is None:
        return None
    (here_room, here_folder), (there_room, there_folder) = here, there
    if FLOORS[there_folder] > FLOORS[here_folder]:
        return f"{there_folder}/ stands above {here_folder}/"
    if FLOORS[there_folder] == FLOORS[here_folder] and here_room != there_room:
        return f"{here_room}/ and {there_room}/ stand side by side"
    if (here_folder not in NAMES_EVERY_SCREEN and
            pathlib.PurePath(header).stem != pathlib.PurePath(source).stem and
            is_screen_header(classes / header)):
        return "it names another screen"
    return None


def upward_includes(root):
    """(path relative to root, line number, header, why) for each include that breaks a floor."""
    classes = pathlib.Path(root) / SOURCES
    found = []
    for path in sorted(classes.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        source = path.relative_to(classes).as_posix()
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            why = m and problem(classes, source, m.group(1))
            if why:
                found.append((f"{SOURCES}/{source}", number, m.group(1), why))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = upward_includes(root)
    for relative, number, header, why in found:
        print(f'{relative}:{number}: "{header}" may not be included here ({why}): a screen asks '
              f"kit/Routes.h where it leads, and shared state lives in state/")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
