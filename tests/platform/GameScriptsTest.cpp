// The play scripts under scripts/ replayed headless through the runner over the asset kit,
// with the seed `./run play` uses: each one must show in its event log what it walks through.
#include "AssetCheck.h"
#include "Runner.h"
#include "TempDir.h"

#include "games/jigsaw/JIgShowPuzzle.h"
#include "kit/GameTable.h"
#include "state/Progress.h"

#include "engine/Image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string kScripts = std::string(ILVORA_TEST_DATA) + "/../../scripts/";

struct Replay {
    int status = -1;
    std::vector<nlohmann::json> events;

    // Events of kind `ev` whose fields include every field of `match`.
    std::vector<nlohmann::json> find(const std::string& ev,
                                     const nlohmann::json& match = {}) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : events) {
            if (e["ev"] != ev)
                continue;
            bool all = true;
            for (const auto& [key, value] : match.items())
                all = all && e.contains(key) && e[key] == value;
            if (all)
                found.push_back(e);
        }
        return found;
    }
};

Replay replay(const std::string& script) {
    TempDir dir("scripts");
    Replay r;
    r.status = runner::runMain({"--headless", "--seed", "1", "--script", kScripts + script,
                                "--events", (dir.path() / "events.jsonl").string(), "--shots",
                                (dir.path() / "shots").string()});
    std::ifstream in(dir.path() / "events.jsonl");
    for (std::string line; std::getline(in, line);) {
        r.events.push_back(nlohmann::json::parse(line));
    }
    return r;
}

size_t logged(const Replay& r, const std::string& text) {
    return r.find("log", {{"text", text}}).size();
}

// The scripts tap pictures of the asset kit; a build that has not made the kit cannot play them.
bool kitBuilt() {
    return std::filesystem::exists(runner::defaultAssetRoot() + "/btn_for_parents.png") &&
           std::filesystem::exists(runner::defaultAssetRoot() + "/ilvora.json");
}

TEST(GameScripts, EachScriptShowsWhatItWalksThrough) {
    if (!kitBuilt())
        GTEST_SKIP() << "the asset kit is not built";
    struct Case {
        const char* script;
        std::function<void(const Replay&)> check;
    };
    const Case cases[] = {
        {"title.txt",
         [](const Replay& r) {
             EXPECT_EQ(r.find("scene").at(0)["name"], "MainScene");
             EXPECT_EQ(
                 r.find("music", {{"op", "play"}, {"file", "bg_main.mp3"}, {"loop", true}}).size(),
                 1u);
             EXPECT_EQ(
                 r.find("effect", {{"op", "play"}, {"file", "Ilvoras ABC Yonderly.mp3"}}).size(),
                 2u);
             EXPECT_EQ(r.find("anim", {{"op", "set"}, {"name", "hand_right_2_talk"}}).size(), 2u);
         }},
        {"more_apps.txt",
         [](const Replay& r) {
             const auto opened = r.find("host", {{"call", "showMoreButton"}});
             ASSERT_EQ(opened.size(), 1u);
             EXPECT_EQ(opened[0]["args"], nlohmann::json::array({0}));
             EXPECT_GT(opened[0]["t"].get<double>(), 7.0) << "only the full hold opens it";
         }},
        {"parents.txt",
         [](const Replay& r) {
             EXPECT_EQ(logged(r, "parental check: wrong answer"), 1u);
             EXPECT_EQ(logged(r, "parental check: right answer"), 1u);
             const auto music = r.find("music", {{"op", "volume"}});
             ASSERT_FALSE(music.empty());
             EXPECT_NEAR(music.back()["value"].get<double>(), 0.74, 0.02);
             const auto effects = r.find("effect", {{"op", "volume"}});
             ASSERT_FALSE(effects.empty());
             EXPECT_EQ(effects.back()["value"].get<double>(), 0.0);
             EXPECT_EQ(r.find("host", {{"call", "showReviewPrompt"}}).size(), 1u);
             EXPECT_EQ(
                 r.find("host", {{"call", "OpenShareActivityWithScore"}, {"args", {0}}}).size(),
                 1u);
             EXPECT_EQ(
                 r.find("effect", {{"op", "play"}, {"file", "Ilvoras ABC Yonderly.mp3"}}).size(),
                 2u)
                 << "the title took a touch again after home";
         }},
        {"play.txt",
         [](const Replay& r) {
             EXPECT_EQ(r.find("effect", {{"op", "play"}, {"file", "btn_play.mp3"}}).size(), 1u);
             const auto scenes = r.find("scene");
             ASSERT_EQ(scenes.size(), 2u);
             EXPECT_EQ(scenes[1]["name"], "LavelScreen");
         }},
        {"carride.txt",
         [](const Replay& r) {
             // Each letter is named once when caught or missed once, never both.
             size_t named = 0;
             for (int n = 1; n <= 26; ++n) {
                 const std::string clip = std::to_string(n) + "_1_Cap.mp3";
                 const size_t times = r.find("effect", {{"op", "play"}, {"file", clip}}).size();
                 EXPECT_LE(times, 1u) << clip;
                 named += times;
             }
             const size_t missed =
                 r.find("effect", {{"op", "play"}, {"file", "missing_alphabet.mp3"}}).size();
             EXPECT_GT(named, 0u);
             EXPECT_GT(missed, 0u);
             EXPECT_EQ(named + missed, 26u);
             EXPECT_EQ(r.find("scene").back()["name"], "LavelScreen");
         }},
        {"tour.txt",
         [](const Replay& r) {
             // Every game in the order of its station, and home to the title at the end.
             std::vector<std::string> scenes;
             for (const auto& e : r.find("scene"))
                 scenes.push_back(e["name"]);
             auto at = scenes.begin();
             for (const char* game : {"AbcWriteCapital", "AbcWriteSmall", "ConnectLetters",
                                      "SelectLetter", "FindPictures", "TouchLetter", "BallonPop",
                                      "CardMatch", "JIgShowPuzzle", "CarRide"}) {
                 at = std::find(at, scenes.end(), game);
                 ASSERT_NE(at, scenes.end()) << game << " is not visited in its turn";
             }
             EXPECT_EQ(scenes.back(), "MainScene");
             // The car ride, last, plays to its finish chime.
             const auto rides = r.find("scene", {{"name", "CarRide"}});
             ASSERT_EQ(rides.size(), 1u);
             size_t chimes = 0;
             for (const auto& e : r.find("effect", {{"op", "play"}, {"file", "task_complete.mp3"}}))
                 chimes += e["t"].get<double>() > rides[0]["t"].get<double>();
             EXPECT_EQ(chimes, 1u) << "the car ride reached its finish";
         }},
        {"demo.txt",
         [](const Replay& r) {
             const auto scenes = r.find("scene");
             ASSERT_EQ(scenes.size(), 2u);
             EXPECT_EQ(scenes[0]["name"], "MainScene");
             EXPECT_EQ(scenes[1]["name"], "LavelScreen");
             EXPECT_EQ(logged(r, "parental check: right answer"), 1u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Replay r = replay(c.script);
        ASSERT_EQ(r.status, 0);
        // Every picture, clip, font and skeleton the screens name is one the kit has.
        for (const auto& missing : r.find("asset", {{"missing", true}}))
            ADD_FAILURE() << missing.dump();
        c.check(r);
    }
}

// Two replays in one process differ only where the process remembers: effect ids are fresh
// for the whole process (compared by order of appearance here) and each asset is reported
// at its first load only (left out).
std::vector<std::string> comparable(const Replay& r) {
    std::vector<std::string> lines;
    std::map<long long, size_t> order;
    for (nlohmann::json e : r.events) {
        if (e["ev"] == "asset")
            continue;
        if (e["ev"] == "effect" && e.contains("id"))
            e["id"] = order.emplace(e["id"].get<long long>(), order.size()).first->second;
        lines.push_back(e.dump());
    }
    return lines;
}

TEST(GameScripts, ReplayingWithTheSameSeedGivesTheSameEventLog) {
    if (!kitBuilt())
        GTEST_SKIP() << "the asset kit is not built";
    // The games deal their boards from the seed: the same boards, clips and times again.
    for (const char* script :
         {"parents.txt", "connect.txt", "pictures.txt", "find.txt", "carride.txt"}) {
        SCOPED_TRACE(script);
        const auto first = comparable(replay(script));
        const auto second = comparable(replay(script));
        for (size_t i = 0; i < std::min(first.size(), second.size()); ++i)
            ASSERT_EQ(first[i], second[i]) << "line " << i + 1;
        EXPECT_EQ(first.size(), second.size());
    }
}

// The tour plays every game to its end, so every row of the table of games has counted in
// the progress the run kept in memory, as the row says it counts, and the progress page the
// tour opens at its end showed it.
TEST(GameScripts, TheTourCountsEveryGameOfTheTable) {
    if (!kitBuilt())
        GTEST_SKIP() << "the asset kit is not built";
    const Replay r = replay("tour.txt");
    ASSERT_EQ(r.status, 0);
    for (int i = 0; i < kGameCount; ++i) {
        const GameRow& row = gameRows()[i];
        SCOPED_TRACE(row.className);
        EXPECT_GT(Progress::shared().gameCount(row.game, row.progressCount), 0);
        EXPECT_NE(row.parentsName, nullptr);
    }
    EXPECT_EQ(Progress::shared().lettersTraced(), 2);
    EXPECT_EQ(r.find("scene").back()["name"], "MainScene");
}

// Every node of type `type` in the tree `node` (a `tree` command's output), drawing `file`
// when one is given, depth first.
void nodesOf(const nlohmann::json& node, const std::string& type, const std::string& file,
             std::vector<nlohmann::json>& found) {
    if (node["type"] == type && (file.empty() || node["file"] == file))
        found.push_back(node);
    for (const auto& child : node["children"])
        nodesOf(child, type, file, found);
}

// How tall, in screen pixels, the first glyph is that stands out from the background inside
// `box` (design points, y up, as the tree gives it) of the shot: the rows of the first run of
// columns with ink. The background is the colour at the box's corner, and a pixel is ink when
// it is at least half as far from it as the inkiest pixel, so a glyph's soft edge is not
// counted.
int firstGlyphHeight(const engine::Image& shot, const nlohmann::json& box, engine::Size design) {
    const float sx = shot.width / design.width, sy = shot.height / design.height;
    const int left = int(std::ceil(box["x"].get<float>() * sx));
    const int right = int(std::floor((box["x"].get<float>() + box["w"].get<float>()) * sx));
    const int top =
        int(std::ceil((design.height - box["y"].get<float>() - box["h"].get<float>()) * sy));
    const int bottom = int(std::floor((design.height - box["y"].get<float>()) * sy));
    const std::uint32_t background = shot.pixel(left + 1, top + 1);
    const auto distance = [&](int x, int y) {
        const std::uint32_t p = shot.pixel(x, y);
        int most = 0;
        for (int shift : {24, 16, 8})
            most = std::max(most,
                            std::abs(int((p >> shift) & 255) - int((background >> shift) & 255)));
        return most;
    };
    int inkiest = 0;
    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            inkiest = std::max(inkiest, distance(x, y));
    if (inkiest < 60)
        return 0; // nothing drawn there
    int first = bottom, last = top - 1;
    bool inGlyph = false;
    for (int x = left; x < right; ++x) {
        bool any = false;
        for (int y = top; y < bottom; ++y)
            if (2 * distance(x, y) >= inkiest) {
                any = true;
                first = std::min(first, y);
                last = std::max(last, y);
            }
        if (inGlyph && !any)
            break;
        inGlyph = inGlyph || any;
    }
    return last - first + 1;
}

// At 1280 x 800 a parent reads the progress page from across a room: each capital on its tile
// and the first capital of each game's line is at least 20 pixels tall on the screen.
TEST(GameScripts, TheProgressPagesCapitalsAreLargeAt1280x800) {
    if (!kitBuilt())
        GTEST_SKIP() << "the asset kit is not built";
    TempDir dir("progress-page");
    ASSERT_EQ(runner::runMain({"--headless", "--seed", "1", "--window", "1280x800", "--script",
                               kScripts + "progress_page.txt", "--shots", dir.path().string()}),
              0);
    const auto shot = engine::loadImageFile((dir.path() / "progress_page.png").string());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1280);
    std::ifstream in(dir.path() / "progress_page.json");
    const nlohmann::json tree = nlohmann::json::parse(in);
    const engine::Size design{tree["box"]["w"].get<float>(), tree["box"]["h"].get<float>()};
    std::vector<nlohmann::json> pages;
    nodesOf(tree, "ProgressPage", "", pages);
    ASSERT_EQ(pages.size(), 1u);

    // The capitals' tiles are the upper row; the letter fills a tile's upper half.
    std::vector<nlohmann::json> tiles;
    for (const char* file : {"progress_tile.png", "progress_tile_traced.png"})
        nodesOf(pages[0], "Sprite", file, tiles);
    ASSERT_EQ(tiles.size(), 52u);
    float capitalsY = 0;
    for (const auto& tile : tiles)
        capitalsY = std::max(capitalsY, tile["y"].get<float>());
    int capitals = 0;
    for (const auto& tile : tiles) {
        if (tile["y"].get<float>() != capitalsY)
            continue;
        ++capitals;
        // The letter's part of the tile: below the wrong mark that may hang over its top,
        // above the times traced.
        const nlohmann::json& box = tile["box"];
        const float centre = tile["y"].get<float>();
        const nlohmann::json letter = {{"x", box["x"].get<float>() + 4},
                                       {"w", box["w"].get<float>() - 8},
                                       {"y", centre - 4},
                                       {"h", 30}};
        SCOPED_TRACE("capital tile at x " + std::to_string(box["x"].get<float>()));
        EXPECT_GE(firstGlyphHeight(*shot, letter, design), 20);
    }
    EXPECT_EQ(capitals, 26);
    // A game's line is its name and, right-aligned, its count, in one box as wide as the
    // column: the boxes two labels share.
    std::vector<nlohmann::json> labels;
    nodesOf(pages[0], "Label", "", labels);
    std::map<std::string, int> sharing;
    for (const auto& label : labels)
        ++sharing[label["box"].dump()];
    int lines = 0;
    for (const auto& [box, labelsInIt] : sharing) {
        if (labelsInIt != 2)
            continue;
        ++lines;
        SCOPED_TRACE("line " + box);
        const int height = firstGlyphHeight(*shot, nlohmann::json::parse(box), design);
        EXPECT_GE(height, 20);
        EXPECT_LT(height, 36) << "the capital alone";
    }
    EXPECT_EQ(lines, kGameCount);
}

// Three pieces dropped in by the jigsaw script show, where they lie, what the whole picture
// shows there once it is revealed: the cut kept the picture's own pixels in place.
TEST(GameScripts, TheJigsawsPlacedPiecesMatchTheRevealedPicture) {
    if (!kitBuilt())
        GTEST_SKIP() << "the asset kit is not built";
    TempDir dir("jigsaw-shots");
    ASSERT_EQ(runner::runMain({"--headless", "--seed", "1", "--script", kScripts + "jigsaw.txt",
                               "--shots", dir.path().string()}),
              0);
    const auto half = engine::loadImageFile((dir.path() / "jigsaw_half.png").string());
    const auto revealed = engine::loadImageFile((dir.path() / "jigsaw_revealed.png").string());
    ASSERT_TRUE(half && revealed);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        const auto mask = engine::loadImageFile(runner::defaultAssetRoot() + "/jigsaw_piece_" +
                                                std::to_string(i) + ".png");
        ASSERT_TRUE(mask);
        // Mask pixels well inside the piece (clear of its outline), on the squeezed screen.
        const engine::Vec2 target = JIgShowPuzzle::target(i);
        int compared = 0, same = 0;
        for (int y = 8; y < mask->height - 8; y += 3)
            for (int x = 8; x < mask->width - 8; x += 3) {
                if (mask->alpha(x - 8, y) < 255 || mask->alpha(x + 8, y) < 255 ||
                    mask->alpha(x, y - 8) < 255 || mask->alpha(x, y + 8) < 255)
                    continue;
                const float layerX = target.x - mask->width / 2.0f + x + 0.5f;
                const float layerY = target.y + mask->height / 2.0f - y - 0.5f;
                const int column = static_cast<int>(std::floor(512 + (layerX - 512) * 0.85f));
                const int row = static_cast<int>(std::floor(768 - layerY));
                // The piece and the picture reach the screen through texel grids a fraction of a
                // pixel apart, so at a sharp edge the match may lie one pixel over.
                const std::uint32_t a = half->pixel(column, row);
                bool alike = false;
                for (int dy = -1; dy <= 1 && !alike; ++dy)
                    for (int dx = -1; dx <= 1 && !alike; ++dx) {
                        const std::uint32_t b = revealed->pixel(column + dx, row + dy);
                        int worst = 0;
                        for (int shift : {24, 16, 8})
                            worst = std::max(
                                worst, std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)));
                        alike = worst <= 8;
                    }
                ++compared;
                same += alike;
            }
        EXPECT_GT(compared, 500);
        EXPECT_GE(same, compared * 99 / 100) << same << " of " << compared << " alike";
    }
}

} // namespace
