// The asset check; see AssetCheck.h.
#include "AssetCheck.h"

#include <engine/AssetManifest.h>

#include <filesystem>

namespace runner {

std::string defaultAssetRoot() {
    return ILVORA_ASSET_KIT_DIR;
}

std::string manifestDirectory() {
    return ILVORA_ASSET_MANIFEST_DIR;
}

int checkAssets(const std::string& assetDir, std::ostream& out, const std::string& manifestDir) {
    engine::AssetManifest manifest;
    if (!manifest.loadDirectory(manifestDir) || manifest.entries().empty()) {
        out << "error: cannot read the asset list in " << manifestDir << "\n";
        return 1;
    }
    for (const std::string& problem : manifest.problems())
        out << "warning: " << problem << "\n";

    std::error_code ec;
    if (!std::filesystem::is_directory(assetDir, ec)) {
        out << "error: " << assetDir << " is not a directory\n";
        return 1;
    }
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(assetDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] != '.' && entry.is_regular_file(ec))
            files.push_back(name);
    }
    const engine::AssetComparison comparison = manifest.compareWith(files);
    for (const std::string& name : comparison.missing)
        out << "missing: " << name << "\n";
    for (const std::string& name : comparison.extra)
        out << "extra: " << name << "\n";
    out << comparison.missing.size() << " missing, " << comparison.extra.size() << " extra, "
        << manifest.entries().size() << " listed\n";
    return comparison.missing.empty() ? 0 : 1;
}

std::string missingKitProblem(const std::string& assetDir, const std::string& manifestDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetDir, ec))
        return "no asset kit at " + assetDir +
               (std::filesystem::exists(assetDir, ec) ? ": it is not a folder"
                                                      : ": there is no such folder");
    engine::AssetManifest manifest;
    if (!manifest.loadDirectory(manifestDir) || manifest.entries().empty() ||
        manifest.compareWith(assetDir).missing.size() < manifest.entries().size())
        return "";
    return "no asset kit in " + assetDir + ": none of the " +
           std::to_string(manifest.entries().size()) +
           " files the game loads is there (--check-assets lists them)";
}

} // namespace runner
