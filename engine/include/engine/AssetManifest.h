// The list of asset file names the game loads, kept as plain text files (one per group:
// pictures, sounds, fonts ...) so the asset kit, the asset check and an artist all read
// the same list. A line names one file, or a family of files through "%d" and ranges:
//     pictures_%d_ (%d).png 1..26 1..5<TAB>250x250 word picture
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

/// One expanded asset: a single file name with the size and hint its line carries.
struct AssetManifestEntry {
    std::string name;
    /// The manifest file it came from, without ".txt" ("pictures", "sounds" ...).
    std::string group;
    /// Intended picture size in pixels; both 0 when the line gives none.
    int widthPx = 0;
    int heightPx = 0;
    /// Free drawing hint after the size; empty when the line gives none.
    std::string hint;
    /// 1-based line number in its group's file, for messages.
    int line = 0;
};

/// Names present on one side only, each list sorted by byte order.
struct AssetComparison {
    /// Listed in the manifest but not found.
    std::vector<std::string> missing;
    /// Found but listed nowhere in the manifest.
    std::vector<std::string> extra;
};

/// The most names one manifest line may expand to, and a whole manifest may list: a kit has
/// thousands of files, so a line asking for more is a mistake (or an attack on the memory of
/// whoever reads it). Such a line is skipped and reported.
constexpr int kMostNamesPerLine = 10000;
constexpr int kMostNames = 100000;

/// How many names `ranges` expand to (0 when one runs backwards), counted up to
/// kMostNamesPerLine + 1.
std::int64_t expandedCount(const std::vector<std::pair<int, int>>& ranges);

/// Replaces the "%d" placeholders of `pattern` left to right with every combination of
/// the inclusive ranges (the first range outermost). Returns nothing when the number of
/// ranges differs from the number of placeholders, a range runs backwards or they expand to
/// more than kMostNamesPerLine names.
std::vector<std::string> expandAssetPattern(const std::string& pattern,
                                            const std::vector<std::pair<int, int>>& ranges);

class AssetManifest final {
public:
    /// Reads every "*.txt" file of `manifestDir` in name order, one group per file.
    /// Returns false (and logs once) when the directory cannot be read; unreadable lines
    /// are skipped and reported through problems().
    bool loadDirectory(const std::string& manifestDir);

    /// Adds the lines of one group. A name already listed (in any group) is kept from its
    /// first line and the repeat is reported as a problem.
    void addGroup(const std::string& group, const std::string& text);

    /// Every expanded name, in group then line order.
    const std::vector<AssetManifestEntry>& entries() const { return entries_; }
    /// Group names in the order they were added.
    const std::vector<std::string>& groups() const { return groups_; }
    /// The entries of one group (empty for an unknown group).
    std::vector<AssetManifestEntry> entriesOf(const std::string& group) const;
    bool contains(const std::string& name) const;
    /// "group.txt:LINE: what is wrong", one per skipped line or repeated name.
    const std::vector<std::string>& problems() const { return problems_; }

    /// Compares the manifest with the regular files directly inside `assetDir`
    /// (subdirectories are not entered, hidden files are left out). An unreadable directory
    /// reports every name as missing.
    AssetComparison compareWith(const std::string& assetDir) const;
    /// The same comparison against a given list of file names.
    AssetComparison compareWith(const std::vector<std::string>& fileNames) const;

private:
    void addLine(const std::string& group, const std::string& line, int lineNumber);

    std::vector<AssetManifestEntry> entries_;
    std::vector<std::string> groups_;
    std::vector<std::string> problems_;
    std::set<std::string> names_;
};

} // namespace engine
