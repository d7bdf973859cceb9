// The tour of the whole game (scripts/tour.txt) replayed headless, its event log held against a
// pinned digest: a change that alters anything the game does on the way (a scene, a touch
// handled, a sound, an animation, an asset asked for) shows here, even where every script's
// `expect` lines still hold. A refactoring must leave it as it is.
#include "AssetCheck.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The digest of the tour's event log with --seed 1 over the asset kit. When a change is meant
// to alter what the game does along the tour, look at the new log (the failure says where it
// is), then put the new digest here and say why in the commit.
const char* const kTourDigest = "28ea1a12a93aeab1";

const std::string kTour = std::string(ILVORA_TEST_DATA) + "/../../scripts/tour.txt";

// 64-bit FNV-1a, printed as 16 hex digits.
std::string digestOf(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TEST(TourDigest, TheTourPlaysAsPinned) {
    if (!std::filesystem::exists(runner::defaultAssetRoot() + "/btn_for_parents.png"))
        GTEST_SKIP() << "the asset kit is not built";
    // The log is kept where a failing run can be read, beside the build's other script runs.
    const std::filesystem::path out =
        std::filesystem::path(ILVORA_SCRIPT_RUNS) / "tour-digest" / "events.jsonl";
    std::filesystem::create_directories(out.parent_path());
    TempDir shots("tour-digest");
    // A fresh process, as `./run play` plays it: nothing left over from another test.
    const std::string command = std::string(ILVORA_RUNNER) + " --headless --seed 1 --script " +
                                kTour + " --events " + out.string() + " --shots " +
                                shots.path().string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(digestOf(log), kTourDigest)
        << "the tour's event log is not the one pinned (it is in " << out.string()
        << "). If the change is meant to alter what the game does along the tour, set "
           "kTourDigest in tests/platform/TourDigestTest.cpp to the digest above and say why "
           "in the commit; if not, the change altered the game's behaviour.";
}

} // namespace
