// Pictures decoded ahead on worker threads: handed over whole, and let go by a clear.
#include "EventCapture.h"
#include "UniqueName.h"

#include "engine/EventLog.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

namespace {

using engine::PictureCache;

struct PictureCachePreload : EventCapture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / uniqueTestName("ilvora-preload");
    // Read when the fixture is built, before SetUp changes the root, so that TearDown can put it
    // back.
    std::string oldRoot = PictureCache::shared().assetRoot();

    void SetUp() override {
        EventCapture::SetUp();
        std::filesystem::create_directories(folder);
        for (int n = 1; n <= 3; ++n) {
            // Widths of 41, 42 and 43 let a test tell from the size alone which picture it was
            // given.
            auto image = engine::blankImage(40 + n, 30);
            for (std::size_t at = 0; at < image->rgba.size(); ++at)
                image->rgba[at] = std::uint8_t(at * n);
            ASSERT_TRUE(engine::saveImagePng(*image, (folder / name(n)).string()));
        }
        PictureCache::shared().clear();
        PictureCache::shared().setAssetRoot(folder.string());
    }
    void TearDown() override {
        PictureCache::shared().clear();
        PictureCache::shared().setAssetRoot(oldRoot);
        std::filesystem::remove_all(folder);
    }
    static std::string name(int n) { return "picture_" + std::to_string(n) + ".png"; }
};

TEST_F(PictureCachePreload, HandsOverWhatADirectLoadGives) {
    auto& cache = PictureCache::shared();
    cache.preload({name(1), name(2), name(3), "not_there.png"});
    // Taken after the preload call because the counters move when a picture is fetched, not when
    // it is requested.
    const auto before = cache.counts();
    for (int n = 1; n <= 3; ++n) {
        const auto direct = engine::loadImageFile((folder / name(n)).string());
        const engine::ImagePtr taken = cache.get(name(n));
        EXPECT_EQ(taken->width, 40 + n);
        EXPECT_EQ(taken->rgba, direct->rgba) << name(n);
        EXPECT_NE(taken->measuredCoverage(), nullptr) << "measured on the worker";
    }
    // A missing file still yields an image object, an empty one, and counts as preloaded: hence 4
    // below, not 3.
    EXPECT_TRUE(cache.get("not_there.png")->empty());
    EXPECT_EQ(lines("log").size(), 1u) << "the missing picture warned once";
    const auto after = cache.counts();
    EXPECT_EQ(after.preloaded - before.preloaded, 4);
    EXPECT_EQ(after.notPreloaded, before.notPreloaded);
}

TEST_F(PictureCachePreload, AClearDropsThePreloadedPictures) {
    auto& cache = PictureCache::shared();
    cache.preload({name(1), name(2)});
    // The clear comes straight after the request, when decoding may be waiting, running or done.
    // In each case the next fetch must load the picture itself and count as not preloaded.
    cache.clear();
    const auto before = cache.counts();
    EXPECT_EQ(cache.get(name(1))->width, 41);
    EXPECT_EQ(cache.counts().notPreloaded, before.notPreloaded + 1);
    EXPECT_EQ(cache.counts().preloaded, before.preloaded);
}

// A picture is its root's: after a move to another folder the same name is read there, while
// naming the same root again keeps what is cached.
TEST_F(PictureCachePreload, ANewRootReadsItsOwnPictures) {
    auto& cache = PictureCache::shared();
    cache.preload({name(2)});
    EXPECT_EQ(cache.get(name(1))->width, 41);
    cache.setAssetRoot(folder.string());
    EXPECT_TRUE(cache.contains(name(1)));

    const std::filesystem::path other = folder / "other";
    std::filesystem::create_directories(other);
    ASSERT_TRUE(engine::saveImagePng(*engine::blankImage(7, 5), (other / name(1)).string()));
    cache.setAssetRoot(other.string());
    EXPECT_FALSE(cache.contains(name(1)));
    EXPECT_EQ(cache.get(name(1))->width, 7);
    EXPECT_TRUE(cache.get(name(2))->empty()) << "not in the new root, preloaded or not";
}

// A clear that keeps some pictures keeps them whether they were cached, waiting in the queue,
// being decoded or done (rounds catch the workers at each stage), and drops the rest.
TEST_F(PictureCachePreload, AClearKeepsThePicturesItIsToldTo) {
    auto& cache = PictureCache::shared();
    for (int round = 0; round < 20; ++round) {
        cache.clear();
        const engine::ImagePtr cached = cache.get(name(3));
        cache.preload({name(1), name(2)});
        cache.clearExcept({name(2), name(3)});
        const auto before = cache.counts();
        EXPECT_EQ(cache.get(name(3)), cached) << "still cached";
        EXPECT_EQ(cache.get(name(2))->width, 42);
        EXPECT_EQ(cache.counts().preloaded - before.preloaded, 1) << "name(2) kept preloaded";
        EXPECT_EQ(cache.get(name(1))->width, 41);
        EXPECT_EQ(cache.counts().notPreloaded - before.notPreloaded, 1) << "name(1) dropped";
        EXPECT_EQ(cache.counts().notPreloadedPixels - before.notPreloadedPixels, 41 * 30);
    }
}

// The thread that waits for one picture decodes the queued ones meanwhile; whichever thread
// decodes a picture, it arrives whole and once.
TEST_F(PictureCachePreload, WaitingForOnePictureTheMainThreadDecodesTheQueue) {
    auto& cache = PictureCache::shared();
    // Thread timing differs from run to run, so twenty rounds give different interleavings a
    // chance to occur.
    for (int round = 0; round < 20; ++round) {
        cache.clear();
        // Queued in the reverse of the order they are fetched, so the first fetch wants the
        // picture at the back of the queue.
        cache.preload({name(3), name(2), name(1)});
        const auto before = cache.counts();
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(cache.get(name(n))->width, 40 + n);
        // A picture decoded by the waiting thread still counts as preloaded, so the total is 3
        // whichever thread did the work.
        EXPECT_EQ(cache.counts().preloaded - before.preloaded, 3);
        EXPECT_EQ(cache.counts().notPreloaded, before.notPreloaded);
    }
}

// A file that is there but gives no picture is read and decoded once however often the cache
// is cleared (libpng says why on stderr at every decode), and read again once it changes.
TEST_F(PictureCachePreload, ABrokenPictureIsDecodedOnceUntilItChanges) {
    // Whole chunks, but pixels that do not inflate: only the decoder refuses it.
    const std::vector<std::uint8_t> badPixels = {
        0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n', 0,    0,    0,    13,   'I',
        'H',  'D', 'R',  0,    0,    0,    4,    0,    0,    0,    4,    8,    6,
        0,    0,   0,    0xa9, 0xf1, 0x9e, 0x7e, 0,    0,    0,    8,    'I',  'D',
        'A',  'T', 0xde, 0xad, 0xbe, 0xef, 0xde, 0xad, 0xbe, 0xef, 0x0c, 0x3f, 0xd5,
        0x4a, 0,   0,    0,    0,    'I',  'E',  'N',  'D',  0xae, 0x42, 0x60, 0x82};
    const std::string gif = "GIF89a\x20\x4e\x20\x4e";
    const auto write = [&](const std::string& file, const void* data, std::size_t size) {
        ASSERT_TRUE(engine::writeWholeFile((folder / file).string(), data, size));
    };
    write("bad_pixels.png", badPixels.data(), badPixels.size());
    write("a_gif.png", gif.data(), gif.size());
    auto& cache = PictureCache::shared();
    // Each pass as a new screen: the cache cleared, warnings allowed again, preloaded or not.
    const auto pass = [&](bool preload) {
        cache.clear();
        engine::resetLogOnce();
        engine::EventLog::shared().clearCaptured();
        if (preload)
            cache.preload({"bad_pixels.png", "a_gif.png"});
        testing::internal::CaptureStderr();
        const bool empty = cache.get("bad_pixels.png")->empty() && cache.get("a_gif.png")->empty();
        const std::string said = testing::internal::GetCapturedStderr();
        const std::vector<std::string> log = lines("log");
        const int formatWarnings = int(std::count_if(log.begin(), log.end(), [](const auto& line) {
            return line.find("GIF") != std::string::npos;
        }));
        return std::make_tuple(empty, said.find("libpng error") != std::string::npos,
                               formatWarnings);
    };
    EXPECT_EQ(pass(false), std::make_tuple(true, true, 1)) << "refused the first time";
    EXPECT_EQ(pass(true), std::make_tuple(true, false, 0)) << "not read again when preloaded";
    EXPECT_EQ(pass(false), std::make_tuple(true, false, 0)) << "nor when asked for";

    // A real picture dropped in their place is picked up.
    for (const char* file : {"bad_pixels.png", "a_gif.png"})
        ASSERT_TRUE(engine::saveImagePng(*engine::blankImage(7, 5), (folder / file).string()));
    cache.clear();
    EXPECT_EQ(cache.get("bad_pixels.png")->width, 7);
    EXPECT_EQ(cache.get("a_gif.png")->width, 7);
}

} // namespace
