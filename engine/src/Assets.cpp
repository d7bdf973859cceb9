// Asset names to paths, and the one place that reports first loads and missing files.
#include "engine/Assets.h"

#include "engine/EventLog.h"
#include "engine/Image.h"
#include "engine/Log.h"

#include <unordered_set>

namespace engine {

std::string assetPath(const std::string& name) {
    const std::string& root = PictureCache::shared().assetRoot();
    if (name.empty() || name[0] == '/' || root.empty())
        return name;
    return root + "/" + name;
}

void reportAssetLoad(std::string_view kind, const std::string& name, bool missing) {
    const std::string key = std::string(kind) + ":" + name;
    // The event marks the first load only: a cache cleared and refilled is not news.
    static std::unordered_set<std::string> reported;
    if (reported.insert(key).second)
        EventLog::shared().record("asset", {{"kind", kind}, {"file", name}, {"missing", missing}});
    if (missing)
        logOnce(key, "warning: %.*s \"%s\" is missing or unreadable", static_cast<int>(kind.size()),
                kind.data(), name.c_str());
}

} // namespace engine
