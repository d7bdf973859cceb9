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

#include <cctype>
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

// Reads the integers at the top level of a JSON object into `values`, as far as the text
// goes: a file cut short keeps every value before the cut. A number beyond an int reads as
// the nearest int; other values and anything nested are skipped. A value is taken once the
// next event shows it whole; at a parse error the last one is taken too unless the text ends
// in its digits, where the cut may have shortened it.
class IntegerReader final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit IntegerReader(std::map<std::string, int>& values) : values_(values) {}

    bool null() override { return take(); }
    bool boolean(bool) override { return take(); }
    bool number_integer(number_integer_t value) override {
        return hold(value < std::numeric_limits<int>::min()   ? std::numeric_limits<int>::min()
                    : value > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                              : int(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return hold(value > number_unsigned_t(std::numeric_limits<int>::max())
                        ? std::numeric_limits<int>::max()
                        : int(value));
    }
    bool number_float(number_float_t, const string_t&) override { return take(); }
    bool string(string_t&) override { return take(); }
    bool binary(binary_t&) override { return take(); }
    bool start_object(std::size_t) override {
        topIsObject_ = topIsObject_ || depth_ == 0;
        ++depth_;
        return take();
    }
    bool end_object() override {
        --depth_;
        return take();
    }
    bool start_array(std::size_t) override {
        ++depth_;
        return take() && depth_ > 1; // a top-level array is not ours
    }
    bool end_array() override {
        --depth_;
        return take();
    }
    bool key(string_t& name) override {
        key_ = name;
        return take();
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

    bool topIsObject() const { return topIsObject_; }
    /// Takes the value still held (the text was cut after it, not inside it).
    bool take() {
        if (held_)
            values_[held_->first] = held_->second;
        held_.reset();
        return true;
    }

private:
    bool hold(int value) {
        take();
        if (depth_ == 1 && topIsObject_)
            held_.emplace(key_, value);
        return true;
    }

    std::map<std::string, int>& values_;
    std::string key_;
    int depth_ = 0;
    bool topIsObject_ = false;
    std::optional<std::pair<std::string, int>> held_;
};

bool readIntegers(const std::string& text, std::map<std::string, int>& values) {
    IntegerReader reader(values);
    const bool whole =
        nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json,
                                  /*strict=*/true, /*ignore_comments=*/false);
    if (!whole && !text.empty() && !std::isdigit(static_cast<unsigned char>(text.back())))
        reader.take();
    return whole && reader.topIsObject();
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
    damaged_.reset();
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
    if (!std::filesystem::is_regular_file(file, error)) {
        // Writes cannot replace it either: one warning for the run, under the writes' key.
        logOnce("settings-write:" + file,
                "warning: settings \"%s\" are not a file; they are kept in memory this run",
                file.c_str());
        return;
    }
    std::optional<std::string> text(std::in_place);
    if (readBoundedFile(file, kLargestRead, *text) != ReadOutcome::Read)
        text.reset();
    if (text && (text->empty() || readIntegers(*text, values_)))
        return;
    // Damaged (cut short by a crash, hand-edited, too large to be ours): what could be read
    // is kept, and the file itself goes aside before the first write replaces it.
    damaged_ = Damaged{text};
    logOnce("settings:" + file,
            "warning: settings \"%s\" are damaged; %zu values read, the file goes to \"%s\"",
            file.c_str(), values_.size(), (file + ".unreadable").c_str());
}

void Settings::keepDamagedAside() {
    if (!damaged_)
        return;
    const std::string file = path(), aside = file + ".unreadable";
    const bool kept = damaged_->text ? writeWhole(directory(), aside, *damaged_->text).empty()
                                     : std::rename(file.c_str(), aside.c_str()) == 0;
    if (!kept)
        logOnce("settings-aside:" + file, "warning: settings \"%s\" could not be kept aside",
                file.c_str());
    damaged_.reset();
}

bool Settings::save() {
    if (writing_ == Writing::InMemory)
        return true;
    keepDamagedAside();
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
