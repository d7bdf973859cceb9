// Settings as a small JSON object of integers. Saving writes a temporary file beside the
// real one, syncs it and renames it over, so readers see the old file or the new one.
#include "engine/Settings.h"

#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* const kFileName = "settings.json";
// A few integers take a few hundred bytes; anything far larger is not ours.
constexpr off_t kLargestFile = 1 << 20;

std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return ".";
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// The file's text, or nothing when it cannot be read as a regular file. Opening never waits
// (a FIFO in its place would block the first read for ever) and nothing here throws: a
// directory, a device or a link to either reads as no file at all.
std::optional<std::string> readRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargestFile) {
        text.emplace();
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || text->size() + size_t(n) > size_t(kLargestFile))
                text.reset();
            if (n <= 0 || !text)
                break;
            text->append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return text;
}

// Makes the rename itself durable; a failure here is not worth failing the save for.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

void Settings::setDirectory(std::string directory) {
    directory_ = std::move(directory);
    reload();
}

std::string Settings::directory() const {
    if (!directory_.empty())
        return directory_;
    // XDG asks for an absolute path; a relative one is to be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/ilvora-abc";
    return homeDirectory() + "/.config/ilvora-abc";
}

int Settings::getInt(const std::string& key, int defaultValue) {
    load();
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool Settings::setInt(const std::string& key, int value) {
    load();
    values_[key] = value;
    return save();
}

void Settings::reload() {
    loaded_ = false;
    values_.clear();
}

void Settings::load() {
    if (loaded_)
        return;
    loaded_ = true;
    const std::string path = directory() + "/" + kFileName;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return;
    const std::optional<std::string> text = readRegularFile(path);
    // Parsed from memory with exceptions off, so a read error cannot escape the parser.
    const nlohmann::json root =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        logOnce("settings:" + path, "warning: settings \"%s\" are unreadable; using defaults",
                path.c_str());
        return;
    }
    for (const auto& [key, value] : root.items()) {
        // Non-negative numbers arrive unsigned: a huge one must not wrap round into range.
        const bool fits =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<int>::max())
                : value.is_number_integer() &&
                      value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                      value.get<std::int64_t>() <= std::numeric_limits<int>::max();
        if (fits)
            values_[key] = value.get<int>();
    }
}

bool Settings::save() {
    const std::string folder = directory();
    const std::string path = folder + "/" + kFileName;
    const std::string temporary = path + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        root[key] = value;
    const std::string text = root.dump(2) + "\n";

    // The temporary name is ours: whatever stands there (a link, a FIFO) is replaced, never
    // written through or waited on.
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const int cause = errno;
        logOnce("settings-write:" + path, "warning: settings could not be written to \"%s\" (%s)",
                path.c_str(), std::strerror(cause));
        if (fd >= 0)
            std::remove(temporary.c_str());
        return false;
    }
    syncDirectory(folder);
    return true;
}

} // namespace engine
