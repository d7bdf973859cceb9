// Stand-in pictures for the title screen and the parents' area, written once per process into
// a folder of their own together with the fixture guide and a system TTF, so that buttons
// have real boxes to tap. Solid colours; only the sizes matter.
#pragma once

#include "UniqueName.h"
#include "engine/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace gametest {

// The first call to screenAssets() builds the folder, and later calls return the same path without
// touching the disk. The size table and a loop of numbered keys feed one PNG writer, then real
// files are copied in beside the results. A static guard deletes the folder when the process
// exits.
struct PictureSize {
    const char* name;
    int width, height;
};

inline const PictureSize kScreenPictures[] = {
    {"bg_default.png", 1024, 768},
    {"default_title.png", 500, 300},
    {"btn_play.png", 200, 120},
    {"btn_for_parents.png", 120, 80},
    {"btn_more.png", 120, 80},
    {"btn_hold_for_3.png", 300, 200},
    {"btn_hold_for_2.png", 300, 200},
    {"btn_hold_for_1.png", 300, 200},
    {"overlay.png", 1024, 768},
    {"bg_check.png", 600, 500},
    {"close_button.png", 80, 80},
    {"bg_for_parents.png", 800, 600},
    {"btn_rate.png", 200, 150},
    {"btn_share.png", 200, 150},
    {"btn_home.png", 150, 100},
    {"sound_slider_empty.png", 400, 40},
    {"sound_slider_full.png", 400, 40},
    {"sound_slider_btn.png", 60, 60},
    {"btn_clear_progress.png", 320, 84},
    {"btn_progress.png", 620, 52},
    {"bg_progress.png", 1140, 720},
    {"progress_tile.png", 40, 76},
    {"progress_tile_traced.png", 40, 76},
    {"progress_wrong.png", 30, 30},
    {"progress_key_traced.png", 24, 44},
    {"progress_key.png", 24, 44},
    {"progress_key_wrong.png", 30, 30},
};

/// The folder with the stand-in assets (made on first call).
inline const std::string& screenAssets() {
    static const std::string folder = [] {
        namespace fs = std::filesystem;
        const fs::path dir = fs::temp_directory_path() / uniqueTestName("ilvora-screens");
        fs::create_directories(dir);
        // Static, so its destructor runs at process exit rather than when the lambda returns; it
        // keeps its own copy of the path because the local one is gone by then. Set up before any
        // file is written, it also covers a copy that throws later.
        static const struct RemoveAtExit {
            fs::path dir;
            ~RemoveAtExit() {
                // With an error code, a failed removal is dropped instead of thrown out of a
                // destructor, which would end the process.
                std::error_code ignored;
                fs::remove_all(dir, ignored);
            }
        } removeAtExit{dir};
        auto write = [&dir](const std::string& name, int width, int height) {
            engine::Image image;
            image.width = width;
            image.height = height;
            // Four bytes a pixel, so 500 by 300 takes 600000; the cast makes the whole product
            // size_t.
            image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
            EXPECT_TRUE(engine::saveImagePng(image, (dir / name).string())) << name;
        };
        for (const PictureSize& picture : kScreenPictures)
            write(picture.name, picture.width, picture.height);
        for (int key = 1; key <= 12; ++key)
            write("btn_" + std::to_string(key) + ".png", 100, 100);
        // A missing source throws here, unlike the font below, which is skipped when absent.
        for (const char* file : {"ilvora.json", "ilvora.atlas", "guide.png"})
            fs::copy_file(fs::path(ILVORA_TEST_DATA) / "guide" / file, dir / file,
                          fs::copy_options::overwrite_existing);
        const fs::path font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (fs::exists(font))
            fs::copy_file(font, dir / "ARLRDBD.TTF", fs::copy_options::overwrite_existing);
        return dir.string();
    }();
    return folder;
}

} // namespace gametest
