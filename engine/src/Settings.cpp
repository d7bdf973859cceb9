// Settings as a small JSON object of integers. Saving writes a temporary file beside the
// real one, syncs it and renames it over, so readers see the old file or the new one. A store
// writing in the background hands the finished text to one writer thread, which keeps only
// the latest text still waiting; the thread reports failures back instead of logging, so the
// log keeps to the main thread.
#include "engine/Settings.h"

#include "Threads.h"
#include "engine/Files.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace engine {
namespace {

const char* const kSharedFileName = "settings.json";
// A few integers take a few hundred bytes; anything far larger is not ours. A store never
// writes more than it reads back: whatever it read (compact or not) it writes compact, and a
// file that would grow past the write cap is not written at all.
constexpr std::size_t kLargestWrite = std::size_t(1) << 20;
constexpr std::size_t kLargestRead = std::size_t(4) << 20;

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

// Makes the rename itself durable; a failure here is not worth failing the save for.
void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes `text` as the whole of `path` in `folder`: empty when it is on disk, else why not.
std::string writeWhole(const std::string& folder, const std::string& path,
                       const std::string& text) {
    if (text.size() > kLargestWrite)
        return "it would be " + std::to_string(text.size()) + " bytes, more than the " +
               std::to_string(kLargestWrite) + " a store may hold; the file keeps its old values";
    std::string temporary = path + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The temporary name is ours: whatever stands there (a link, a FIFO, a directory left
    // behind) is removed, never written through or waited on; what cannot be removed (a
    // directory with files in it) is stepped round with a fresh name.
    std::filesystem::remove(temporary, error);
    int fd = ::open(temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
        temporary = path + ".tmp.XXXXXX";
        fd = ::mkstemp(temporary.data());
    }
    bool ok = fd >= 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) {
        const std::string cause = std::strerror(errno);
        if (fd >= 0)
            std::remove(temporary.c_str());
        return cause;
    }
    syncDirectory(folder);
    return {};
}

bool reportWrite(const std::string& path, const std::string& failure) {
    if (failure.empty())
        return true;
    logOnce("settings-write:" + path, "warning: settings could not be written to \"%s\" (%s)",
            path.c_str(), failure.c_str());
    return false;
}

} // namespace

// One thread writing one store's file. Only the newest text waiting matters: an older one
// still waiting is dropped when a newer one comes.
class Settings::Writer {
public:
    Writer() {
        if (kHaveThreads)
            thread_ = std::thread([this] { run(); });
    }
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable())
            thread_.join(); // the text still waiting is written first
    }

    void hand(std::string folder, std::string path, std::string text) {
        if (!kHaveThreads) {
            // Written now; a failure is owned up to later, as the thread's would be.
            if (std::string failure = writeWhole(folder, path, text); !failure.empty())
                failure_ = std::move(failure);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            waiting_ = Job{std::move(folder), std::move(path), std::move(text)};
        }
        changed_.notify_all();
    }
    /// The last failure since the previous call ("" for none), without waiting.
    std::string takeFailure() {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(failure_, {});
    }
    /// Waits until nothing is waiting or being written, then takeFailure().
    std::string finish() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !waiting_ && !busy_; });
        return std::exchange(failure_, {});
    }

private:
    struct Job {
        std::string folder, path, text;
    };

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return waiting_ || stopping_; });
            if (!waiting_)
                return;
            const Job job = std::move(*waiting_);
            waiting_.reset();
            busy_ = true;
            lock.unlock();
            std::string failure = writeWhole(job.folder, job.path, job.text);
            lock.lock();
            busy_ = false;
            if (!failure.empty())
                failure_ = std::move(failure);
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Job> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    std::string failure_;
    std::thread thread_; // started once everything above exists
};

Settings& Settings::shared() {
    static Settings settings(kSharedFileName);
    return settings;
}

Settings::Settings(std::string fileName, Writing writing)
    : fileName_(std::move(fileName)), writing_(writing) {}

Settings::~Settings() = default;

void Settings::setDirectory(std::string directory) {
    flush();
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

std::string Settings::path() const {
    return directory() + "/" + fileName_;
}

void Settings::setWriting(Writing writing) {
    flush();
    writing_ = writing;
    reload();
}

int Settings::getInt(const std::string& key, int defaultValue) {
    load();
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool Settings::setInt(const std::string& key, int value) {
    return setInts({{key, value}});
}

bool Settings::setInts(const std::map<std::string, int>& values) {
    load();
    for (const auto& [key, value] : values)
        values_[key] = value;
    return save();
}

bool Settings::clear() {
    load();
    values_.clear();
    return save();
}

bool Settings::flush() {
    return !writer_ || reportWrite(path(), writer_->finish());
}

void Settings::reload() {
    loaded_ = false;
    values_.clear();
}

void Settings::load() {
    if (loaded_)
        return;
    loaded_ = true;
    if (writing_ == Writing::InMemory)
        return;
    const std::string file = path();
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return;
    std::string text;
    const bool read = readBoundedFile(file, kLargestRead, text) == ReadOutcome::Read;
    // Parsed from memory with exceptions off, so a read error cannot escape the parser.
    const nlohmann::json root =
        read ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    if (!root.is_object()) {
        logOnce("settings:" + file, "warning: settings \"%s\" are unreadable; using defaults",
                file.c_str());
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
    if (writing_ == Writing::InMemory)
        return true;
    nlohmann::json root = nlohmann::json::object();
    for (const auto& [key, value] : values_)
        root[key] = value;
    std::string text = root.dump() + "\n";
    const std::string file = path();
    if (writing_ == Writing::BeforeReturning)
        return reportWrite(file, writeWhole(directory(), file, text));
    if (!writer_)
        writer_ = std::make_unique<Writer>();
    const bool earlierWritten = reportWrite(file, writer_->takeFailure());
    writer_->hand(directory(), file, std::move(text));
    return earlierWritten;
}

} // namespace engine
