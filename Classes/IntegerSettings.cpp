// In-memory integer settings and the process's current settings.
#include "IntegerSettings.h"

namespace {

// The holder is made on the first call and starts with an in-memory store, so it is never null.
std::shared_ptr<IntegerSettings>& installedSettings() {
    static std::shared_ptr<IntegerSettings> settings = std::make_shared<MemoryIntegerSettings>();
    return settings;
}

} // namespace

int MemoryIntegerSettings::getInteger(const std::string& key, int defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void MemoryIntegerSettings::setInteger(const std::string& key, int value) {
    values_[key] = value;
}

// The reference is into the installed object; fetch it anew after setCurrentIntegerSettings(),
// which drops the holder's share of the old one.
IntegerSettings& currentIntegerSettings() {
    return *installedSettings();
}

// Null installs a fresh, empty in-memory store.
void setCurrentIntegerSettings(std::shared_ptr<IntegerSettings> settings) {
    installedSettings() =
        settings ? std::move(settings) : std::make_shared<MemoryIntegerSettings>();
}
