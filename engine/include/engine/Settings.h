// Stored settings: a few integers by key that outlive the process. Each change is on disk
// before the call returns, written whole or not at all, so a crash never breaks the file.
#pragma once

#include <map>
#include <string>

namespace engine {

/// The process-wide settings store, kept in `settings.json` under
/// $XDG_CONFIG_HOME/ilvora-abc/ (or ~/.config/ilvora-abc/). A missing or corrupt file reads
/// as no keys at all, so every key gives its default.
class Settings final {
public:
    static Settings& shared();

    /// Uses `directory` instead of the user's config folder (tests); empty = the default.
    /// The values are read again from there on next use.
    void setDirectory(std::string directory);
    /// The folder the file lives in (created on first write).
    std::string directory() const;

    /// The stored value of `key`, or `defaultValue` when it was never stored.
    int getInt(const std::string& key, int defaultValue = 0);
    /// Stores `value` and rewrites the file at once. False (with a warning) when the file
    /// could not be written; the value then lives in memory only and the old file stays whole.
    bool setInt(const std::string& key, int value);
    /// Forgets the values in memory; the next read takes them from the file again.
    void reload();

private:
    Settings() = default;
    void load();
    bool save();

    std::string directory_;
    bool loaded_ = false;
    std::map<std::string, int> values_;
};

} // namespace engine
