#include "EventCapture.h"
#include "UniqueName.h"

#include "engine/Audio.h"
#include "engine/BitmapFont.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/ParticleData.h"
#include "engine/SkeletonData.h"
#include "engine/TextureAtlas.h"
#include "engine/TrueTypeText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Audio;
using engine::FileKind;

struct BrokenAssets : EventCapture {
    void SetUp() override {
        savedRoot_ = engine::PictureCache::shared().assetRoot();
        engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA "/media");
        // SDL picks its driver when audio is initialised, so audio must be down before the
        // variable is set; a device already open would keep its old driver.
        Audio::shared().shutdown();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Called last, so that clearing the capture also drops whatever the steps above may have
        // logged.
        EventCapture::SetUp();
    }
    void TearDown() override {
        Audio::shared().stopAllEffects();
        Audio::shared().stopMusic();
        engine::PictureCache::shared().setAssetRoot(savedRoot_);
        EventCapture::TearDown();
    }
    // The text is matched as a plain substring, not as a pattern, and a line counts once even if
    // it holds the text twice.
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
        // One warning that it is missing, and for a picture perhaps one saying why.
        EXPECT_EQ(countLines("log", std::string(c.file) + R"(\" is missing or unreadable)"), 1)
            << c.file;
        EXPECT_LE(countLines("log", c.file), 2) << c.file;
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

// Kits made hostile with ordinary file-system and format tricks: every loader must come back
// at once with nothing, as for a missing file, without waiting on a FIFO, reading a device
// for ever or taking a file larger than its kind may be.
struct HostileFiles : BrokenAssets {
    void SetUp() override {
        BrokenAssets::SetUp();
        folder_ = fs::temp_directory_path() / ("ilvora-hostile-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        engine::PictureCache::shared().setAssetRoot(folder_.string());
    }
    void TearDown() override {
        engine::PictureCache::shared().clear();
        fs::remove_all(folder_);
        BrokenAssets::TearDown();
    }
    fs::path folder_;
};

// Each loader, told to load `name`, says whether it came back with nothing.
struct Loader {
    const char* extension;
    FileKind kind;
    std::function<bool(const std::string& name)> loadsNothing;
};

const Loader kLoaders[] = {
    {"png", FileKind::Picture,
     [](const std::string& name) { return engine::PictureCache::shared().get(name)->empty(); }},
    {"mp3", FileKind::Sound,
     [](const std::string& name) {
         return !Audio::shared().isEffectPlaying(Audio::shared().playEffect(name));
     }},
    {"ogg", FileKind::Sound,
     [](const std::string& name) {
         Audio::shared().playMusic(name, true);
         return !Audio::shared().isMusicPlaying();
     }},
    {"TTF", FileKind::Font,
     [](const std::string& name) {
         engine::TrueTypeStyle style;
         style.fontFile = name;
         return engine::renderTrueTypeText("Ilvora", style).image->empty();
     }},
    {"fnt", FileKind::Text,
     [](const std::string& name) { return engine::loadBitmapFont(name)->glyphs.empty(); }},
    {"plist", FileKind::Text,
     [](const std::string& name) { return engine::loadParticleFile(name).maxParticles == 0; }},
    {"json", FileKind::Text,
     [](const std::string& name) {
         std::string error;
         return !engine::loadSkeletonData(name, "none.atlas", 1, &error) && !error.empty();
     }},
    {"atlas", FileKind::Text,
     [](const std::string& name) {
         std::string error;
         return !engine::loadTextureAtlas(name, &error) && !error.empty();
     }},
};

TEST_F(HostileFiles, EveryLoaderTakesThemAsMissing) {
    const struct {
        const char* what;
        std::function<void(const fs::path&, FileKind)> make;
    } tricks[] = {
        {"directory", [](const fs::path& path, FileKind) { fs::create_directory(path); }},
        {"fifo", [](const fs::path& path, FileKind) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"zero", [](const fs::path& path, FileKind) { fs::create_symlink("/dev/zero", path); }},
        {"dangling",
         [](const fs::path& path, FileKind) { fs::create_symlink(path.string() + ".gone", path); }},
        {"oversized",
         [](const fs::path& path, FileKind kind) {
             // Sparse: one byte past the cap costs no disk.
             std::ofstream(path, std::ios::binary).put('{');
             fs::resize_file(path, engine::fileCap(kind) + 1);
         }},
    };
    ASSERT_TRUE(Audio::shared().hasDevice());
    for (const auto& trick : tricks)
        for (const Loader& loader : kLoaders) {
            const std::string name = std::string(trick.what) + "." + loader.extension;
            trick.make(folder_ / name, loader.kind);
            EXPECT_TRUE(loader.loadsNothing(name)) << name;
            EXPECT_TRUE(loader.loadsNothing(name)) << name << ", second time";
        }
}

TEST(ReadingFiles, NeverMoreThanTheCapWhateverTheFileClaims) {
    const fs::path folder = fs::temp_directory_path() / ("ilvora-read-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "text").string();
    std::ofstream(path, std::ios::binary) << "0123456789";
    const struct {
        std::size_t cap;
        engine::ReadOutcome outcome;
        std::string bytes;
    } cases[] = {
        {10, engine::ReadOutcome::Read, "0123456789"},
        {100, engine::ReadOutcome::Read, "0123456789"},
        {9, engine::ReadOutcome::TooLarge, ""},
        {0, engine::ReadOutcome::TooLarge, ""},
    };
    for (const auto& c : cases) {
        std::string bytes = "left over";
        EXPECT_EQ(engine::readBoundedFile(path, c.cap, bytes), c.outcome) << c.cap;
        EXPECT_EQ(bytes, c.bytes) << c.cap;
    }
    std::string bytes;
    EXPECT_EQ(engine::readBoundedFile((folder / "none").string(), 10, bytes),
              engine::ReadOutcome::Missing);
    EXPECT_EQ(engine::readBoundedFile("/dev/zero", 10, bytes), engine::ReadOutcome::Missing);
    std::ofstream(folder / "empty");
    EXPECT_EQ(engine::readBoundedFile((folder / "empty").string(), 10, bytes),
              engine::ReadOutcome::Read);
    EXPECT_FALSE(engine::isReadableFile((folder / "empty").string(), FileKind::Text));
    EXPECT_TRUE(engine::isReadableFile(path, FileKind::Text));
    fs::remove_all(folder);
}

// Only the formats whose headers are read before decoding are decoded at all: a picture in any
// other (an SVG claiming 23200 × 23200 took gigabytes) is refused, named with what it looks
// like, and so is a PNG whose chunk claims more bytes than the file holds (the decoder went on
// reading for ever).
TEST_F(HostileFiles, PicturesInOtherFormatsOrWithLyingChunksAreRefused) {
    engine::PictureCache::shared().setAssetRoot(ILVORA_TEST_DATA "/pictures");
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"huge.svg", "an SVG"},
        {"red.gif", "a GIF"},
        {"red.bmp", "a BMP"},
        {"red.webp", "a WEBP"},
        {"huge_chunk.png", "a chunk claims more bytes than the file holds"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(engine::PictureCache::shared().get(c.file)->empty()) << c.file;
        const auto logged = lines("log");
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const std::string& line) {
            return line.find(c.file) != std::string::npos && line.find(c.why) != std::string::npos;
        })) << c.file;
    }
}

} // namespace
