// The asset check; see AssetCheck.h. Every file present is read the way the game reads it:
// pictures decoded (on a few threads: a kit has thousands), sounds decoded on a silent
// device, fonts opened and skeletons and atlases parsed.
#include "AssetCheck.h"

#include <engine/AssetManifest.h>
#include <engine/BitmapFont.h>
#include <engine/Files.h>
#include <engine/Image.h>
#include <engine/SkeletonData.h>
#include <engine/SoundInfo.h>
#include <engine/TextureAtlas.h>
#include <engine/TrueTypeText.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace runner {
namespace {

// Checks a kit directory against the manifest in two depths. checkAssets gathers the visible
// regular files, lets the manifest sort out missing and extra names, and passes the listed files
// that are present to problemsWith, which calls problemWith for each. A problem is a string, and
// an empty one means the file loads; the results travel back by index, so the name, path and
// problem lists must keep the same order. missingKitProblem goes no further than names and only
// asks whether at least one listed file is there.
std::string lowerExtension(const std::string& name) {
    std::string ext = std::filesystem::path(name).extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Why the file at `path` would not load in the game; "" when it would.
std::string problemWith(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".png") {
        const auto image = engine::loadImageFile(path);
        return image && !image->empty() ? "" : "not a picture the game can decode";
    }
    if (ext == ".mp3" || ext == ".wav" || ext == ".ogg") {
        const engine::SoundInfo info = engine::readSoundInfo(path);
        return info.loaded ? "" : "not a sound the game can decode (" + info.error + ")";
    }
    if (ext == ".ttf") {
        engine::TrueTypeStyle style;
        style.fontFile = std::filesystem::absolute(path).string();
        return engine::renderTrueTypeText("Aa", style).image->empty() ? "not a font" : "";
    }
    // Pictures, sounds and .ttf files have returned by now, so the rest is read as text. A file
    // whose extension matches none of the parsers below passes as long as it can be read and is
    // not empty.
    std::string text, error;
    if (!engine::readWholeFile(path, text, engine::FileKind::Text) || text.empty())
        return "empty, not a regular file or too large";
    if (ext == ".fnt" && !engine::parseBitmapFont(text, &error))
        return "not a bitmap font (" + error + ")";
    if (ext == ".json" && !engine::readSkeletonJson(text, nullptr, 1, &error))
        return "not a skeleton (" + error + ")";
    if (ext == ".atlas" && !engine::parseTextureAtlas(text, &error))
        return "not an atlas (" + error + ")";
    return {};
}

// The problem of each of `paths`, pictures on several threads at once.
std::vector<std::string> problemsWith(const std::vector<std::string>& paths) {
    // Sized before the threads start and never resized, so each thread can write its own slots
    // without a lock.
    std::vector<std::string> problems(paths.size());
    std::atomic<std::size_t> next{0};
    const auto decodePictures = [&] {
        // The atomic next++ hands each index to exactly one thread. Other kinds of file are
        // skipped here and keep an empty slot until the later loop.
        for (std::size_t at; (at = next++) < paths.size();)
            if (lowerExtension(paths[at]) == ".png")
                problems[at] = problemWith(paths[at]);
        // Has to run on the worker itself, after its last picture, because the state belongs to
        // the thread.
        engine::releaseDecodingThreadState();
    };
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is unknown, and the clamp turns that into
    // one thread. A count of 2 stays 2, and 16 becomes 4.
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    for (unsigned n = 0; n < count; ++n)
        threads.emplace_back(decodePictures);
    // The workers hold references to paths, problems and next, so they must all finish before this
    // function goes on or returns.
    for (std::thread& thread : threads)
        thread.join();
    ::setenv("SDL_AUDIODRIVER", "dummy", 0); // decoding needs no speakers
    // Everything that is not a .png is read here one at a time, on the calling thread.
    for (std::size_t at = 0; at < paths.size(); ++at)
        if (lowerExtension(paths[at]) != ".png")
            problems[at] = problemWith(paths[at]);
    return problems;
}

} // namespace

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
    // Problems in the manifest itself are only warnings; they do not change the return value.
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
    std::vector<std::string> listed;
    for (const std::string& name : files)
        if (manifest.contains(name))
            listed.push_back(name);
    // Directory iteration has no fixed order, so sorting keeps the report the same from run to
    // run. It must come before paths is built, since problems[at] is matched with listed[at].
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> paths;
    for (const std::string& name : listed)
        paths.push_back((std::filesystem::path(assetDir) / name).string());
    const std::vector<std::string> problems = problemsWith(paths);
    std::size_t unreadable = 0;
    for (std::size_t at = 0; at < listed.size(); ++at)
        if (!problems[at].empty()) {
            out << "unreadable: " << listed[at] << ": " << problems[at] << "\n";
            ++unreadable;
        }
    out << comparison.missing.size() << " missing, " << comparison.extra.size() << " extra, "
        << manifest.entries().size() << " listed, " << unreadable << " unreadable\n";
    // Extra files do not fail the check: 0 missing, 3 extra and 0 unreadable gives 0, while a
    // single missing name gives 1.
    return comparison.missing.empty() && unreadable == 0 ? 0 : 1;
}

std::string missingKitProblem(const std::string& assetDir, const std::string& manifestDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(assetDir, ec))
        return "no asset kit at " + assetDir +
               (std::filesystem::exists(assetDir, ec) ? ": it is not a folder"
                                                      : ": there is no such folder");
    engine::AssetManifest manifest;
    // With 200 entries, 199 missing is less than 200 and the kit is accepted; only 200 missing
    // reaches the message. An empty manifest has to be caught first, because 0 < 0 is false and
    // would report a missing kit.
    if (!manifest.loadDirectory(manifestDir) || manifest.entries().empty() ||
        manifest.compareWith(assetDir).missing.size() < manifest.entries().size())
        return "";
    return "no asset kit in " + assetDir + ": none of the " +
           std::to_string(manifest.entries().size()) +
           " files the game loads is there (--check-assets lists them)";
}

} // namespace runner
