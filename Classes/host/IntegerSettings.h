// Stored integer settings as the host bridge needs them: the engine's settings file by default,
// or values kept in memory only (tests).
#pragma once

#include <map>
#include <memory>
#include <string>

/// Integer key-values; a stored value is written through at once.
class IntegerSettings {
public:
    virtual ~IntegerSettings() = default;
    /// The stored value, or `defaultValue` when the key was never stored.
    virtual int getInteger(const std::string& key, int defaultValue) const = 0;
    /// Stores `value` under `key` and writes it out before returning.
    virtual void setInteger(const std::string& key, int value) = 0;
};

/// The engine's stored settings: each value is on disk before the call returns.
class StoredIntegerSettings final : public IntegerSettings {
public:
    int getInteger(const std::string& key, int defaultValue) const override;
    void setInteger(const std::string& key, int value) override;
};

/// Settings that live only as long as the process.
class MemoryIntegerSettings final : public IntegerSettings {
public:
    int getInteger(const std::string& key, int defaultValue) const override;
    void setInteger(const std::string& key, int value) override;

private:
    std::map<std::string, int> values_;
};

/// The process's settings; the stored ones until setCurrentIntegerSettings() installs others.
IntegerSettings& currentIntegerSettings();
/// Installs `settings`; nullptr goes back to the stored settings.
void setCurrentIntegerSettings(std::shared_ptr<IntegerSettings> settings);
