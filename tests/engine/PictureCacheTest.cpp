// Pictures decoded ahead on worker threads: handed over whole, and let go by a clear.
#include "EventCapture.h"
#include "UniqueName.h"

#include "engine/Image.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::PictureCache;

struct PictureCachePreload : EventCapture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / uniqueTestName("ilvora-preload");
    std::string oldRoot = PictureCache::shared().assetRoot();

    void SetUp() override {
        EventCapture::SetUp();
        std::filesystem::create_directories(folder);
        for (int n = 1; n <= 3; ++n) {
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
    const auto before = cache.counts();
    for (int n = 1; n <= 3; ++n) {
        const auto direct = engine::loadImageFile((folder / name(n)).string());
        const engine::ImagePtr taken = cache.get(name(n));
        EXPECT_EQ(taken->width, 40 + n);
        EXPECT_EQ(taken->rgba, direct->rgba) << name(n);
        EXPECT_NE(taken->measuredCoverage(), nullptr) << "measured on the worker";
    }
    EXPECT_TRUE(cache.get("not_there.png")->empty());
    EXPECT_EQ(lines("log").size(), 1u) << "the missing picture warned once";
    const auto after = cache.counts();
    EXPECT_EQ(after.preloaded - before.preloaded, 4);
    EXPECT_EQ(after.notPreloaded, before.notPreloaded);
}

TEST_F(PictureCachePreload, AClearDropsThePreloadedPictures) {
    auto& cache = PictureCache::shared();
    cache.preload({name(1), name(2)});
    cache.clear();
    const auto before = cache.counts();
    EXPECT_EQ(cache.get(name(1))->width, 41);
    EXPECT_EQ(cache.counts().notPreloaded, before.notPreloaded + 1);
    EXPECT_EQ(cache.counts().preloaded, before.preloaded);
}

// The thread that waits for one picture decodes the queued ones meanwhile; whichever thread
// decodes a picture, it arrives whole and once.
TEST_F(PictureCachePreload, WaitingForOnePictureTheMainThreadDecodesTheQueue) {
    auto& cache = PictureCache::shared();
    for (int round = 0; round < 20; ++round) {
        cache.clear();
        cache.preload({name(3), name(2), name(1)});
        const auto before = cache.counts();
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(cache.get(name(n))->width, 40 + n);
        EXPECT_EQ(cache.counts().preloaded - before.preloaded, 3);
        EXPECT_EQ(cache.counts().notPreloaded, before.notPreloaded);
    }
}

} // namespace
