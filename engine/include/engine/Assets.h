// Where asset files are found and how their loading is reported: every loader (pictures,
// sounds, fonts, …) resolves names the same way and tells the event log the same way.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The file path of asset `name`: absolute names stay as they are, others are taken
/// under PictureCache's asset root (the one root for pictures, sounds and fonts).
std::string assetPath(const std::string& name);

/// Records the `asset` event the first time (kind, name) is loaded in this process and,
/// when `missing`, writes one warning for it. `kind` is picture / sound / font / ….
void reportAssetLoad(std::string_view kind, const std::string& name, bool missing);

} // namespace engine
