// Stored settings: a few integers by key that outlive the process, written whole or not at
// all, so a crash never breaks the file. The shared store has each change on disk before the
// call returns; a store of its own may hand its writes to a writer thread instead, so that a
// frame never waits for the disk.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace engine {

/// A store of integers by key, kept as a small JSON object in a file under
/// $XDG_CONFIG_HOME/ilvora-abc/ (or ~/.config/ilvora-abc/). A missing file, or anything but a
/// regular file in its place, reads as no keys at all, so every key gives its default. A
/// damaged file (cut short, corrupt, too large) keeps the integers read before the damage and
/// is kept aside as FILE.unreadable (the newest only) before the first write replaces it.
/// A number beyond an int reads as the nearest int. Used from the main thread only.
class Settings final {
public:
    /// How a store's changes reach the disk.
    enum class Writing {
        /// Each change is on disk before the call returns.
        BeforeReturning,
        /// A change hands the values to a writer thread and returns at once; the latest
        /// values win over any not yet written. flush() waits for the disk.
        InBackground,
        /// Nothing is read or written: the values last as long as the store (replays, tests).
        InMemory,
    };

    /// The process-wide settings, in `settings.json`, written before returning.
    static Settings& shared();

    /// A store of its own in `fileName` (no slashes), beside `settings.json`.
    explicit Settings(std::string fileName, Writing writing = Writing::BeforeReturning);
    /// Finishes a write still with the writer thread.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    /// Uses `directory` instead of the user's config folder (tests); empty = the default.
    /// The values are read again from there on next use.
    void setDirectory(std::string directory);
    /// The folder the file lives in (created on first write).
    std::string directory() const;
    /// Changes how the store writes (after finishing any write under way); the values are
    /// read again on next use, and InMemory starts with none.
    void setWriting(Writing writing);
    Writing writing() const { return writing_; }

    /// The stored value of `key`, or `defaultValue` when it was never stored.
    int getInt(const std::string& key, int defaultValue = 0);
    /// Stores `value` and writes the file. False (with a warning, once) when the file could not
    /// be written; the value then lives in memory only and the old file stays whole. In the
    /// background a write's own failure is reported by the next change or by flush().
    bool setInt(const std::string& key, int value);
    /// Stores every value of `values` and writes the file once; false as for setInt().
    bool setInts(const std::map<std::string, int>& values);
    /// Forgets every key and writes the empty store; false as for setInt().
    bool clear();
    /// Waits until every change handed to the writer thread is on disk. False (with a warning,
    /// once) when a write since the last flush failed.
    bool flush();
    /// Forgets the values in memory; the next read takes them from the file again.
    void reload();

private:
    class Writer;

    void load();
    bool save();
    /// Puts a damaged file read by load() aside as FILE.unreadable, once.
    void keepDamagedAside();
    std::string path() const;

    std::string fileName_;
    Writing writing_;
    std::string directory_;
    bool loaded_ = false;
    std::map<std::string, int> values_;
    std::unique_ptr<Writer> writer_; // made on the first background write
    struct Damaged {
        std::optional<std::string> text; // none: too large to read, so it is renamed aside
    };
    std::optional<Damaged> damaged_; // the file load() found damaged, still in its place
};

} // namespace engine
