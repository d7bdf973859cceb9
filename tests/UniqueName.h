// A name for a test's scratch file or folder that no other test process running at the same
// time picks: the process id alone is not enough where every process has the same one (42
// under node, for the wasm build).
#pragma once

#include <random>
#include <string>

#include <unistd.h>

inline std::string uniqueTestName(const std::string& label) {
    static const unsigned salt = std::random_device{}();
    static int count = 0;
    return label + "-" + std::to_string(static_cast<long>(::getpid())) + "-" +
           std::to_string(salt) + "-" + std::to_string(++count);
}
