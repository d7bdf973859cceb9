// Reading the asset manifest: expanding "%d" families and comparing the list with a
// directory, so the kit generator, the asset check and the tests agree on every name.
#include "engine/AssetManifest.h"

#include "ReadFile.h"
#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>

namespace engine {

namespace {

// Turns manifest text into a flat list of asset names and compares that list with a directory.
// loadDirectory hands each .txt file to addGroup, which feeds addLine one line at a time; addLine
// peels off the ranges, expands the pattern and stores one entry per new name. names_ holds the
// accepted names and serves both the duplicate check and compareWith, while entries_ keeps them in
// listing order with group, line and size. A bad line is noted in problems_ and reading goes on,
// so loadDirectory can return true while problems exist.
int countPlaceholders(const std::string& pattern) {
    int count = 0;
    for (std::size_t at = pattern.find("%d"); at != std::string::npos;
         at = pattern.find("%d", at + 2)) {
        ++count;
    }
    return count;
}

// The six-digit limit keeps std::stoi from overflowing and bounds the width of a range. Empty text
// fails, so "..5" is no range, and so does a sign.
bool allDigits(const std::string& text) {
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "A..B" with two plain decimal numbers.
bool parseRange(const std::string& token, std::pair<int, int>& range) {
    // "1..3" splits into "1" and "3"; "1...3" leaves ".3" on the right and is refused. A backwards
    // range such as 5..2 still passes here, and expandedCount turns it into 0.
    const std::size_t dots = token.find("..");
    if (dots == std::string::npos) {
        return false;
    }
    const std::string first = token.substr(0, dots);
    const std::string last = token.substr(dots + 2);
    if (!allDigits(first) || !allDigits(last)) {
        return false;
    }
    range = {std::stoi(first), std::stoi(last)};
    return true;
}

// Dropping '\r' as well makes files with Windows line ends read the same.
std::string trimRight(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

std::string trimLeft(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    return text.substr(start);
}

// "250x120" at the start of the detail field.
bool parseSize(const std::string& token, int& width, int& height) {
    // On failure width and height stay untouched, which lets addLine pass the entry's own fields
    // and fall back to a plain hint.
    const std::size_t x = token.find('x');
    if (x == std::string::npos || !allDigits(token.substr(0, x)) ||
        !allDigits(token.substr(x + 1))) {
        return false;
    }
    width = std::stoi(token.substr(0, x));
    height = std::stoi(token.substr(x + 1));
    return true;
}

} // namespace

// Multiplies the widths of the ranges: 1..3 and 0..1 give 3 * 2 = 6, and no ranges give 1 for a
// plain name. A result of kMostNamesPerLine + 1 only means "too many", not the real number.
std::int64_t expandedCount(const std::vector<std::pair<int, int>>& ranges) {
    std::int64_t count = 1;
    for (const auto& range : ranges) {
        if (range.first > range.second) {
            return 0;
        }
        // Each range is at most a million wide: the product stays in range while it is capped.
        count = std::min<std::int64_t>(count * (std::int64_t(range.second) - range.first + 1),
                                       kMostNamesPerLine + 1);
    }
    return count;
}

// The first range varies slowest: "a%d_%d" with 1..2 and 0..1 gives a1_0, a1_1, a2_0, a2_1.
// Numbers are written without padding, so 01..03 yields 1, 2, 3. An empty result stands for a
// refused pattern.
std::vector<std::string> expandAssetPattern(const std::string& pattern,
                                            const std::vector<std::pair<int, int>>& ranges) {
    if (countPlaceholders(pattern) != static_cast<int>(ranges.size())) {
        return {};
    }
    // Checked before anything is built, so the reserve below stays within the line limit.
    const std::int64_t count = expandedCount(ranges);
    if (count == 0 || count > kMostNamesPerLine) {
        return {};
    }
    // One empty head gives the first round something to extend; without ranges it simply receives
    // the whole pattern at the end.
    std::vector<std::string> names{""};
    std::size_t from = 0;
    for (const auto& range : ranges) {
        const std::size_t at = pattern.find("%d", from);
        const std::string literal = pattern.substr(from, at - from);
        std::vector<std::string> longer;
        longer.reserve(names.size() * static_cast<std::size_t>(range.second - range.first + 1));
        for (const std::string& head : names) {
            for (int value = range.first; value <= range.second; ++value) {
                longer.push_back(head + literal + std::to_string(value));
            }
        }
        names.swap(longer);
        from = at + 2;
    }
    for (std::string& name : names) {
        name += pattern.substr(from);
    }
    return names;
}

bool AssetManifest::loadDirectory(const std::string& manifestDir) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(manifestDir, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".txt") {
            files.push_back(it->path());
        }
    }
    if (error) {
        logOnce("manifest:" + manifestDir, "asset manifest: cannot read %s: %s",
                manifestDir.c_str(), error.message().c_str());
        return false;
    }
    // Directory order is unspecified. Sorting fixes the order of groups and decides which file
    // keeps a name that two of them list.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::string text;
        readWholeFile(file.string(), text);
        addGroup(file.stem().string(), text);
    }
    return true;
}

void AssetManifest::addGroup(const std::string& group, const std::string& text) {
    // Adding a group again appends to it without listing the group twice.
    if (std::find(groups_.begin(), groups_.end(), group) == groups_.end()) {
        groups_.push_back(group);
    }
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        addLine(group, line, number);
    }
}

void AssetManifest::addLine(const std::string& group, const std::string& rawLine, int lineNumber) {
    const std::string line = trimRight(rawLine);
    if (trimLeft(line).empty() || trimLeft(line)[0] == '#') {
        return;
    }
    const auto problem = [&](const std::string& what) {
        problems_.push_back(group + ".txt:" + std::to_string(lineNumber) + ": " + what);
    };
    // Without a tab the position is npos, and substr then takes the whole line as the name part.
    const std::size_t tab = line.find('\t');
    std::string head = trimRight(line.substr(0, tab));
    const std::string detail = tab == std::string::npos ? "" : trimLeft(line.substr(tab + 1));

    // Ranges are the trailing "A..B" words; everything before them, blanks included, is
    // the name ("Lets Play  Learn.mp3" keeps its two blanks).
    std::vector<std::pair<int, int>> ranges;
    // Ranges are peeled from the right, so each goes to the front of the list to line up with the
    // "%d" marks from left to right. A head without a blank is not tested, so a lone "1..3" counts
    // as a file name.
    for (;;) {
        const std::size_t space = head.rfind(' ');
        std::pair<int, int> range;
        if (space == std::string::npos || !parseRange(head.substr(space + 1), range)) {
            break;
        }
        ranges.insert(ranges.begin(), range);
        head = trimRight(head.substr(0, space));
    }
    if (head.empty()) {
        problem("no file name");
        return;
    }
    if (countPlaceholders(head) != static_cast<int>(ranges.size())) {
        problem(format("\"%s\" has %d %%d but %zu ranges", head.c_str(), countPlaceholders(head),
                       ranges.size()));
        return;
    }
    // Refuses an oversized line before its names are built. A count of 0 passes through to the
    // check on empty names below.
    if (const std::int64_t count = expandedCount(ranges);
        count > kMostNamesPerLine || std::int64_t(names_.size()) + count > kMostNames) {
        problem(format("\"%s\" names more than %d files", head.c_str(),
                       count > kMostNamesPerLine ? kMostNamesPerLine : kMostNames));
        return;
    }
    const std::vector<std::string> names = expandAssetPattern(head, ranges);
    // The placeholder and size checks have already passed, so only a backwards range can leave the
    // list empty here.
    if (names.empty()) {
        problem("a range runs backwards in \"" + head + "\"");
        return;
    }

    AssetManifestEntry entry;
    entry.group = group;
    entry.line = lineNumber;
    if (!detail.empty()) {
        const std::size_t space = detail.find_first_of(" \t");
        const std::string first = detail.substr(0, space);
        // "250x120 front" gives a size and the hint "front"; "front view" has no size and is kept
        // whole as the hint.
        if (parseSize(first, entry.widthPx, entry.heightPx)) {
            entry.hint = space == std::string::npos ? "" : trimLeft(detail.substr(space));
        } else {
            entry.hint = detail;
        }
    }
    for (const std::string& name : names) {
        // The first listing wins. Only the repeated name is skipped; the rest of the line's names
        // are still added.
        if (!names_.insert(name).second) {
            problem("\"" + name + "\" is listed twice");
            continue;
        }
        entry.name = name;
        entries_.push_back(entry);
    }
}

std::vector<AssetManifestEntry> AssetManifest::entriesOf(const std::string& group) const {
    std::vector<AssetManifestEntry> found;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(found),
                 [&](const AssetManifestEntry& entry) { return entry.group == group; });
    return found;
}

bool AssetManifest::contains(const std::string& name) const {
    return names_.count(name) != 0;
}

AssetComparison AssetManifest::compareWith(const std::string& assetDir) const {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(assetDir, error), end; !error && it != end;
         it.increment(error)) {
        // Hidden files (the kit's build stamps, an editor's leftovers) are never assets.
        const std::string name = it->path().filename().string();
        if (it->is_regular_file(error) && name[0] != '.') {
            files.push_back(name);
        }
    }
    // The comparison still runs with the files gathered so far, so a directory that cannot be
    // opened shows up as all names missing.
    if (error) {
        logOnce("assets:" + assetDir, "asset check: cannot read %s: %s", assetDir.c_str(),
                error.message().c_str());
    }
    return compareWith(files);
}

AssetComparison AssetManifest::compareWith(const std::vector<std::string>& fileNames) const {
    // set_difference needs both sides sorted the same way, which the set provides. With a and b
    // listed and b and c present, a is missing and c is extra.
    const std::set<std::string> present(fileNames.begin(), fileNames.end());
    AssetComparison result;
    std::set_difference(names_.begin(), names_.end(), present.begin(), present.end(),
                        std::back_inserter(result.missing));
    std::set_difference(present.begin(), present.end(), names_.begin(), names_.end(),
                        std::back_inserter(result.extra));
    return result;
}

} // namespace engine
