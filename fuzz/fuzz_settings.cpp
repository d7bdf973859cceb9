// Puts arbitrary bytes where the settings file lives and reads every key back, so a broken or
// hostile settings.json can never crash the store or make it throw.
#include "engine/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& folder() {
    static const std::string made = [] {
        std::string pattern = "/tmp/ilvora-fuzz-settings-XXXXXX";
        const char* path = mkdtemp(pattern.data());
        return std::string(path ? path : "/tmp");
    }();
    return made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::ofstream(folder() + "/settings.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Settings& settings = engine::Settings::shared();
    settings.setDirectory(folder());
    for (const char* key : {"TotaleLife", "TotaleCoin", ""})
        settings.getInt(key, -1);
    return 0;
}
