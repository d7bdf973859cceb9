#!/usr/bin/env python3
"""The include check on small trees: what passes, what is caught, and who is exempt."""

import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import portable_includes  # noqa: E402


class PortableIncludes(unittest.TestCase):
    def check(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = pathlib.Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            return portable_includes.offending_includes(root)

    def test_standard_library_engine_libraries_and_posix_pass(self):
        self.assertEqual(self.check({
            "engine/src/Audio.cpp": "#include <SDL_mixer.h>\n#include <unordered_map>\n",
            "engine/src/Settings.cpp": "#include <unistd.h>\n#include <nlohmann/json.hpp>\n",
            "Classes/host/JniHost.h": '#include <jni.h>\n#include "host/HostBridge.h"\n',
        }), [])

    def test_desktop_only_headers_are_named_with_their_line(self):
        found = self.check({
            "engine/src/Window.cpp": "#include <memory>\n  #  include <X11/Xlib.h>\n",
            "Classes/kit/Trace.cpp": "#include <execinfo.h>\n",
            "Classes/screens/Version.cpp": "#include <gnu/libc-version.h>\n",
        })
        self.assertEqual(sorted(found), [("Classes/kit/Trace.cpp", 1, "execinfo.h"),
                                         ("Classes/screens/Version.cpp", 1, "gnu/libc-version.h"),
                                         ("engine/src/Window.cpp", 2, "X11/Xlib.h")])

    def test_the_desktop_host_and_other_folders_are_not_checked(self):
        self.assertEqual(self.check({
            "Classes/host/DesktopHost.cpp": "#include <sys/wait.h>\n",
            "platform/desktop/Main.cpp": "#include <X11/Xlib.h>\n",
            "tests/engine/Fixture.h": "#include <sys/wait.h>\n",
        }), [])


if __name__ == "__main__":
    unittest.main()
