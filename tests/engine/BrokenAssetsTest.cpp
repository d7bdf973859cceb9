#include "EventCapture.h"
#include "UniqueName.h"

#include "engine/Audio.h"
#include "engine/BitmapFont.h"
#include "engine/Image.h"
#include "engine/TrueTypeText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

using engine::Audio;

struct BrokenAssets : EventCapture {
    void SetUp() override {
        savedRoot_ = engine::PictureCache::shared().assetRoot();
        engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA "/media");
        Audio::shared().shutdown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        EventCapture::SetUp();
    }
    void TearDown() override {
        Audio::shared().stopAllEffects();
        Audio::shared().stopMusic();
        engine::PictureCache::shared().setAssetRoot(savedRoot_);
        EventCapture::TearDown();
    }
    static long countLines(const std::string& ev, const std::string& text) {
        const auto found = lines(ev);
        return std::count_if(found.begin(), found.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        });
    }
    std::string savedRoot_;
};

// Each broken file is loaded twice: it must come back empty both times, with one `asset`
// event marking it missing and one warning, however often the game asks for it.
TEST_F(BrokenAssets, LoadEmptyAndWarnOnce) {
    const struct {
        const char* file;
        const char* kind;
        std::function<bool()> loadsEmpty;
    } cases[] = {
        {"corrupt.png", "picture",
         [] {
             const bool empty = engine::PictureCache::shared().get("corrupt.png")->empty();
             engine::PictureCache::shared().clear();
             return empty;
         }},
        {"truncated.mp3", "sound",
         [] {
             return !Audio::shared().isEffectPlaying(Audio::shared().playEffect("truncated.mp3"));
         }},
        {"nodata.wav", "sound",
         [] { return !Audio::shared().isEffectPlaying(Audio::shared().playEffect("nodata.wav")); }},
        {"empty.mp3", "sound",
         [] {
             Audio::shared().playMusic("empty.mp3", true);
             return !Audio::shared().isMusicPlaying();
         }},
        {"garbage.fnt", "font",
         [] { return engine::loadBitmapFont("garbage.fnt")->glyphs.empty(); }},
        {"no-such-font.ttf", "font",
         [] {
             engine::TrueTypeStyle style;
             style.fontFile = "no-such-font.ttf";
             return engine::renderTrueTypeText("Ilvora", style).image->empty();
         }},
    };
    ASSERT_TRUE(Audio::shared().hasDevice());
    for (const auto& c : cases) {
        EXPECT_TRUE(c.loadsEmpty()) << c.file;
        EXPECT_TRUE(c.loadsEmpty()) << c.file << ", second time";
        const std::string quoted = std::string("\"") + c.file + "\"";
        EXPECT_EQ(countLines("asset", std::string(R"("kind":")") + c.kind + R"(","file":)" +
                                          quoted + R"(,"missing":true)"),
                  1)
            << c.file;
        EXPECT_EQ(countLines("log", c.file), 1) << c.file;
    }
}

// chime.wav is loaded by this test alone, so its first load happens here in any test order.
TEST_F(BrokenAssets, AGoodFileIsReportedOnceAndNotMissing) {
    Audio::shared().playEffect("chime.wav");
    Audio::shared().playEffect("chime.wav");
    EXPECT_EQ(lines("asset"),
              (std::vector<std::string>{
                  R"({"ev":"asset","kind":"sound","file":"chime.wav","missing":false})"}));
    EXPECT_TRUE(lines("log").empty());
}

// A picture wider or taller than the limit is refused at load, named with its size, and drawn
// as missing; one at the limit loads. (A real 20000 x 20000 background took gigabytes.)
TEST_F(BrokenAssets, PicturesLargerThanTheLimitAreMissing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / uniqueTestName("ilvora-big");
    std::filesystem::create_directories(folder);
    engine::PictureCache::shared().setAssetRoot(folder.string());
    const int side = engine::maxImageSide();
    const struct {
        const char* file;
        int width, height;
        bool loads;
    } cases[] = {{"wide.png", side + 1, 1, false},
                 {"tall.png", 2, side + 1, false},
                 {"edge.png", side, 2, true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(engine::saveImagePng(*engine::blankImage(c.width, c.height),
                                         (folder / c.file).string()));
        EXPECT_EQ(engine::PictureCache::shared().get(c.file)->empty(), !c.loads) << c.file;
        const std::string size = std::to_string(c.width) + " x " + std::to_string(c.height);
        EXPECT_EQ(countLines("log", size), c.loads ? 0 : 1) << c.file;
    }
    engine::PictureCache::shared().clear();
    std::filesystem::remove_all(folder);
}

} // namespace
