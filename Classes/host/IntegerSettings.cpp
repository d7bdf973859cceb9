// The stored and the in-memory integer settings, and the process's current settings.
#include "host/IntegerSettings.h"

#include "engine/Settings.h"

namespace {

// Integer settings are reached through one shared pointer, which starts as the stored kind and can
// be swapped for another. The stored kind keeps no state and forwards to the engine's shared
// settings, while the in-memory kind uses its own map.
std::shared_ptr<IntegerSettings>& installedSettings() {
    static std::shared_ptr<IntegerSettings> settings = std::make_shared<StoredIntegerSettings>();
    return settings;
}

} // namespace

int StoredIntegerSettings::getInteger(const std::string& key, int defaultValue) const {
    return engine::Settings::shared().getInt(key, defaultValue);
}

void StoredIntegerSettings::setInteger(const std::string& key, int value) {
    engine::Settings::shared().setInt(key,
                                      value); // a failed write warns; the value stays in memory
}

// A lookup through find() leaves the map unchanged, so asking for a missing key does not store the
// default.
int MemoryIntegerSettings::getInteger(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryIntegerSettings::setInteger(const std::string& key, int value) {
    values_[key] = value;
}

IntegerSettings& currentIntegerSettings() {
    return *installedSettings();
}

// Replacing the pointer may destroy the previous settings, so references taken earlier must not be
// used afterwards.
void setCurrentIntegerSettings(std::shared_ptr<IntegerSettings> settings) {
    installedSettings() =
        settings ? std::move(settings) : std::make_shared<StoredIntegerSettings>();
}
