// `ilvora --inspect` on every kind of asset the game loads, and on files it cannot read.
#include "Inspector.h"
#include "AssetCheck.h"
#include "TempDir.h"
#include "TestNames.h"

#include <engine/Image.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sstream>

namespace {

// One row of the table below. `file` also supplies the test's name, `status` is what inspectAsset
// must return, and `expected` is looked for as a substring, so "bones: " accepts whatever count
// follows it.
struct InspectCase {
    const char* file; // under the test data
    int status;
    const char* expected; // a line the report must hold
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InspectCase; without it a failing case would be printed as raw bytes.
void PrintTo(const InspectCase& c, std::ostream* out) {
    *out << c.file;
}

class InspectorTest : public ::testing::TestWithParam<InspectCase> {};

TEST_P(InspectorTest, ReportsWhatTheFileHolds) {
    const InspectCase& c = GetParam();
    TempDir shots("inspect");
    runner::RunnerOptions o;
    o.mode = runner::RunnerOptions::Mode::Inspect;
    o.target = std::string(ILVORA_TEST_DATA) + "/" + c.file;
    o.shots = shots.path().string();
    // Both settings go to every case, whatever its kind; the guide-3.8.json row expects the chosen
    // animation to be named in the report.
    o.animation = "still_1";
    o.at = 0.5f;
    std::ostringstream out;
    EXPECT_EQ(runner::inspectAsset(o, out), c.status) << out.str();
    EXPECT_NE(out.str().find(c.expected), std::string::npos) << out.str();
    const bool drawn = std::filesystem::exists(shots.path() / "inspect.png");
    // The picture is checked both ways: a readable file must leave inspect.png, while a failed one
    // or a sound must not. So tone.wav returns 0 yet expects no picture, and corrupt.png expects
    // none because its status is 1.
    const bool drawable = c.status == 0 && std::string(c.file).find(".wav") == std::string::npos;
    EXPECT_EQ(drawn, drawable) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Assets, InspectorTest,
    ::testing::Values(InspectCase{"media/grey_page.png", 0, "kind: picture"},
                      InspectCase{"media/corrupt.png", 1, "warning: cannot read"},
                      InspectCase{"media/tone.wav", 0, "kind: sound"},
                      InspectCase{"media/truncated.mp3", 1, "warning: cannot decode"},
                      InspectCase{"samples/bmfont/lato/Lato-Regular-32.fnt", 0, "glyphs: 96"},
                      InspectCase{"media/garbage.fnt", 1, "warning:"},
                      InspectCase{"samples/particle/fire.plist", 0, "mode: gravity"},
                      InspectCase{"samples/particle/hyperflash.plist", 0, "mode: radial"},
                      InspectCase{"skeleton/guide-3.8.json", 0, "animation: still_1"},
                      InspectCase{"skeleton/guide-4.2.json", 0, "bones: "},
                      InspectCase{"skeleton/atlasless.json", 1, "warning: cannot read atlas"},
                      InspectCase{"particles/nowhere.plist", 1, "warning: no such file"},
                      InspectCase{"skeleton/guide.png", 0, "size: "},
                      InspectCase{"media/../SOURCES.md", 1, "warning: no such file"}),
    [](const ::testing::TestParamInfo<InspectCase>& info) { return testNameOf(info.param.file); });

// The game's three fonts, drawn: the sample line lights up the middle of the picture.
TEST(Inspector, FontsAreDrawnWithTheirSampleLine) {
    for (const char* font : {"ARLRDBD.TTF", "font_1.fnt", "font_2.fnt"}) {
        SCOPED_TRACE(font);
        // A single missing font skips the whole test, not just its own turn, because GTEST_SKIP
        // returns from the function.
        const std::string file = runner::defaultAssetRoot() + "/" + font;
        if (!std::filesystem::exists(file))
            GTEST_SKIP() << "the asset kit is not built";
        TempDir shots("inspect-font");
        runner::RunnerOptions o;
        o.mode = runner::RunnerOptions::Mode::Inspect;
        o.target = file;
        o.shots = shots.path().string();
        std::ostringstream out;
        ASSERT_EQ(runner::inspectAsset(o, out), 0) << out.str();
        const auto shot = engine::loadImageFile((shots.path() / "inspect.png").string());
        ASSERT_TRUE(shot) << out.str();
        // Counts pixels along the middle row only. The mask drops the lowest byte, so 0x000000ff
        // counts as dark.
        int lit = 0;
        for (int x = 0; x < shot->width; ++x)
            lit += (shot->pixel(x, shot->height / 2) & 0xffffff00u) != 0;
        // The division is whole and the comparison strict: a picture 1024 wide gives 51 and needs
        // at least 52 lit pixels.
        EXPECT_GT(lit, shot->width / 20) << "the sample line crosses the middle";
    }
}

// Both reports come from one process with the same options, so random state carried over from the
// first run into the second would show up as a difference.
TEST(Inspector, AParticleEffectReportsTheSameEveryTime) {
    runner::RunnerOptions o;
    o.mode = runner::RunnerOptions::Mode::Inspect;
    o.target = std::string(ILVORA_TEST_DATA) + "/samples/particle/hyperflash.plist";
    o.at = 0.5f;
    std::ostringstream first, second;
    ASSERT_EQ(runner::inspectAsset(o, first), 0) << first.str();
    ASSERT_EQ(runner::inspectAsset(o, second), 0) << second.str();
    EXPECT_EQ(first.str(), second.str());
}

} // namespace
