#!/usr/bin/env python3
"""The engine and the game build for Linux desktops and for Android from the same sources, so
what they include must exist on both: the C++ standard library, the libraries the engine is
built on, and the few POSIX headers Android's C library has as well. Anything else belongs to
one platform and goes behind the host interface (Classes/host/); the desktop host alone may
include what it likes.

    tools/portable_includes.py [ROOT]    # exit 1 and one line per include that breaks this
"""

import pathlib
import re
import sys

CXX_STANDARD = {
    "algorithm", "any", "array", "atomic", "bitset", "cassert", "cctype", "cerrno", "cfenv",
    "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt",
    "complex", "condition_variable", "csetjmp", "csignal", "cstdarg", "cstddef", "cstdint",
    "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar", "cwctype", "deque",
    "exception", "execution", "filesystem", "forward_list", "fstream", "functional", "future",
    "initializer_list", "iomanip", "ios", "iosfwd", "iostream", "istream", "iterator", "limits",
    "list", "locale", "map", "memory", "memory_resource", "mutex", "new", "numeric", "optional",
    "ostream", "queue", "random", "ratio", "regex", "scoped_allocator", "set", "shared_mutex",
    "sstream", "stack", "stdexcept", "streambuf", "string", "string_view", "system_error",
    "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map", "unordered_set",
    "utility", "valarray", "variant", "vector",
}

# What the engine is built on (each is packaged for the NDK or built along with the app), and
# jni.h, which the NDK provides.
LIBRARIES = re.compile(r"^(SDL2?/.*|SDL[A-Za-z_]*\.h|box2d/.*|nlohmann/.*|tinyxml2\.h|zlib\.h|"
                       r"jni\.h)$")

# POSIX headers that Android's C library has too.
POSIX_ON_ANDROID = {
    "dirent.h", "dlfcn.h", "errno.h", "fcntl.h", "pthread.h", "pwd.h", "sched.h",
    "sys/resource.h", "sys/stat.h", "sys/time.h", "sys/types.h", "time.h", "unistd.h",
}

# The desktop host may use what it likes.
EXEMPT = re.compile(r"^Classes/host/DesktopHost\.(h|cpp)$")

SOURCES = ("engine", "Classes")
INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>')


def portable(header):
    return header in CXX_STANDARD or header in POSIX_ON_ANDROID or bool(LIBRARIES.match(header))


def offending_includes(root):
    """(path relative to root, line number, header) for each include that is not portable."""
    root = pathlib.Path(root)
    found = []
    for folder in SOURCES:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if EXEMPT.match(relative):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if m and not portable(m.group(1)):
                    found.append((relative, number, m.group(1)))
    return found


def main(argv):
    root = argv[1] if len(argv) > 1 else pathlib.Path(__file__).resolve().parent.parent
    found = offending_includes(root)
    for relative, number, header in found:
        print(f"{relative}:{number}: <{header}> is not known to be on both Linux desktops and "
              f"Android: put the call behind the host interface (Classes/host/), or, if "
              f"Android's C library has it too, add it to POSIX_ON_ANDROID in "
              f"tools/portable_includes.py")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
