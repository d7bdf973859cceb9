// The child's progress kept on the device, in a folder of the test's own that goes again
// afterwards; onDisk() reads the file as the next run would.
#pragma once

#include "state/Progress.h"

#include "engine/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace gametest {

struct ProgressFolder {
    ProgressFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "ilvora-progress-XXXXXX").string();
        path = mkdtemp(pattern.data());
        Progress::shared().store().setDirectory(path);
        Progress::shared().keepOnDevice(true);
    }
    ~ProgressFolder() {
        Progress::shared().keepOnDevice(false);
        Progress::shared().store().setDirectory("");
        std::filesystem::remove_all(path);
    }
    ProgressFolder(const ProgressFolder&) = delete;
    ProgressFolder& operator=(const ProgressFolder&) = delete;

    /// `key` in the file once every write handed over is done; -1 when it is not there.
    int onDisk(const std::string& key) const {
        Progress::shared().store().flush();
        engine::Settings reader("progress.json");
        reader.setDirectory(path);
        return reader.getInt(key, -1);
    }
    std::string file() const { return path + "/progress.json"; }

    std::string path;
};

} // namespace gametest
