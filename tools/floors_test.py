#!/usr/bin/env python3
"""The floors check on small trees: what passes, and each way a file can break a floor."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import floors  # noqa: E402

SCREEN = "class Title {\npublic:\n    static engine::ScenePtr createScene();\n};\n"


class Floors(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = pathlib.Path(root) / "Classes" / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return [(source, line, header) for source, line, header, _ in
                    floors.upward_includes(root)]

    def test_includes_from_the_same_floor_or_below_pass(self):
        self.assertEqual(self.check({
            "state/Game.h": "enum class Game { A = 1 };\n",
            "kit/Routes.h": '#include "state/Game.h"\n#include "engine/Scene.h"\n',
            "screens/MainScene.h": SCREEN,
            "screens/MainScene.cpp": '#include "screens/MainScene.h"\n#include "kit/Routes.h"\n',
            "games/tracing/AbcWrite.h": '#include "kit/Routes.h"\n',
            "games/tracing/AbcWriteCapital.h": '#include "games/tracing/AbcWrite.h"\n' + SCREEN,
            "app/GameScenes.cpp": '#include "screens/MainScene.h"\n'
                                  '#include "games/tracing/AbcWriteCapital.h"\n',
        }), [])

    def test_a_planted_upward_include_is_named_with_its_line(self):
        self.assertEqual(self.check({
            "app/GameScenes.h": "struct GameRow;\n",
            "state/Progress.h": '#include <map>\n#include "app/GameScenes.h"\n',
            "kit/CloseClass.cpp": '#include "kit/CloseClass.h"\n#include "screens/Map.h"\n',
            "kit/CloseClass.h": "",
            "screens/Map.h": "",
        }), [("Classes/kit/CloseClass.cpp", 2, "screens/Map.h"),
             ("Classes/state/Progress.h", 2, "app/GameScenes.h")])

    def test_a_screen_may_not_name_another(self):
        self.assertEqual(self.check({
            "screens/MainScene.h": SCREEN,
            "screens/LavelScreen.cpp": '#include "screens/MainScene.h"\n',
            "screens/LetterPicker.h": "class LetterPicker {};\n",
            "screens/SelectLetter.h": '#include "screens/LetterPicker.h"\n',
            "games/carride/CarRide.cpp": '#include "screens/MainScene.h"\n',
            "games/memory/CardMatch.h": SCREEN,
            "games/jigsaw/Jigsaw.cpp": '#include "games/memory/CardMatch.h"\n',
            "kit/CloseClass.cpp": '#include "screens/MainScene.h"\n',
        }), [("Classes/games/carride/CarRide.cpp", 1, "screens/MainScene.h"),
             ("Classes/games/jigsaw/Jigsaw.cpp", 1, "games/memory/CardMatch.h"),
             ("Classes/kit/CloseClass.cpp", 1, "screens/MainScene.h"),
             ("Classes/screens/LavelScreen.cpp", 1, "screens/MainScene.h")])

    def test_the_tree_stands_on_its_floors(self):
        self.assertEqual(floors.upward_includes(pathlib.Path(__file__).resolve().parent.parent),
                         [])


if __name__ == "__main__":
    unittest.main()
