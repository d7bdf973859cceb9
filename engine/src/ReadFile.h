// Path helpers shared by the engine's readers; the reading itself is engine/Files.h.
#pragma once

#include "engine/Assets.h"
#include "engine/Files.h"

#include <algorithm>
#include <string>

namespace engine {

/// The folder part of a path including its last slash ("" for a bare file name).
inline std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

/// True when `name` stays in the folder it is taken relative to: not empty, not absolute, no
/// ".." step. Atlases and effect files come from outside; a name that climbs out would let
/// them read any file on the machine.
inline bool staysInFolder(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace engine
