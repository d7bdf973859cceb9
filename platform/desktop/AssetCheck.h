// Where the runner finds its assets and the list of names the game loads, and the check of
// an asset directory against that list.
#pragma once

#include <ostream>
#include <string>

namespace runner {

/// The asset kit built with the project.
std::string defaultAssetRoot();

/// The directory of manifest files listing every asset name the game loads.
std::string manifestDirectory();

/// Compares `assetDir` with the manifest read from `manifestDir`: prints "missing: NAME" and
/// "extra: NAME" lines, then reads every listed file as the game would (pictures and sounds
/// decoded, fonts opened, skeletons, atlases and bitmap fonts parsed) and prints
/// "unreadable: NAME: why" for each that does not load, and a summary. Returns 1 if any name
/// is missing or unreadable (or the manifest cannot be read), else 0. Hidden files (the kit's
/// stamps) are not assets.
int checkAssets(const std::string& assetDir, std::ostream& out,
                const std::string& manifestDir = manifestDirectory());

/// Why the game cannot start on `assetDir`, in one line naming it: it is no folder, or it
/// holds none of the files the manifest lists (a mistyped --assets, a kit never built).
/// Empty when at least one is there (a folder of real art half done plays, warning once per
/// missing file) or when the manifest cannot be read (an installed runner without it).
std::string missingKitProblem(const std::string& assetDir,
                              const std::string& manifestDir = manifestDirectory());

} // namespace runner
