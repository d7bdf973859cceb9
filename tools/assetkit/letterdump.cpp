// Writes the game's own data that the asset kit draws from, as JSON: the stroke data of the
// tracing pictures (paths, piece splits and names), the per-letter word tables (and which
// letters begin another name of each picture), the table of games, where the world map hangs
// its fountain jets and places its disc, train and wheels, where the tracing fairground's big
// wheel stands, the car ride's finish board, the parents' page's sliders and the jigsaw
// targets. The
// kit reads them from here and keeps no copies, so its pictures fit the game as it plays. Usage:
// letterdump OUT.json (left untouched when it already holds the same data, so the pictures drawn
// from it are not drawn again after a relink that changed nothing here)
#include "games/carride/FinishBoard.h"
#include "games/jigsaw/JigsawTargets.h"
#include "games/tracing/LetterStrokes.h"
#include "games/tracing/TracingWheel.h"
#include "kit/GameTable.h"
#include "screens/SoundSetting.h"
#include "screens/WorldMapLayout.h"
#include "state/LetterTables.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

nlohmann::json letterSet(const LetterStrokes& set) {
    nlohmann::json letters = nlohmann::json::array();
    for (int n = 1; n <= 26; ++n) {
        nlohmann::json strokes = nlohmann::json::array();
        for (int s = 1; s <= set.strokeCount[n]; ++s) {
            nlohmann::json path = nlohmann::json::array();
            for (const engine::Vec2& p : set.path(n, s))
                path.push_back({static_cast<int>(p.x), static_cast<int>(p.y)});
            nlohmann::json pieces = nlohmann::json::array();
            const PieceRange range = set.piecesOfPath(n, s);
            for (int k = range.first; k <= range.last; ++k)
                pieces.push_back(set.piecePicture(n, k));
            strokes.push_back(
                {{"picture", set.strokePicture(n, s)}, {"path", path}, {"pieces", pieces}});
        }
        letters.push_back({{"n", n},
                           {"letterPicture", set.letterPicture(n)},
                           {"overlayPicture", set.overlayPicture(n)},
                           {"strokes", strokes}});
    }
    return {{"case", set.letterCase == LetterCase::Capital ? "capital" : "small"},
            {"letters", letters}};
}

// Word numbers of letters A … Z (the tables' entries 1 to 26).
nlohmann::json letterTable(const int (&table)[kLetterTableSize]) {
    return std::vector<int>(std::begin(table) + 1, std::begin(table) + 27);
}

// Points as written in the game's tables, without the float's binary tail.
nlohmann::json point(engine::Vec2 p) {
    const auto exact = [](float v) { return std::round(v * 1000.0) / 1000.0; };
    return {exact(p.x), exact(p.y)};
}

nlohmann::json gameTables() {
    nlohmann::json jets = nlohmann::json::array();
    for (const engine::Vec2& jet : kFountainJets)
        jets.push_back(point(jet));
    nlohmann::json train = nlohmann::json::array();
    for (const Placed& part : kTrainParts)
        train.push_back({{"picture", part.picture}, {"position", point(part.position)}});
    nlohmann::json games = nlohmann::json::array();
    for (int g = 0; g < kGameCount; ++g) {
        const GameRow& row = gameRows()[g];
        games.push_back({{"number", row.number()},
                         {"className", row.className},
                         {"parentsName", row.parentsName},
                         {"stationBoard", row.stationBoard}});
    }
    nlohmann::json hooks = nlohmann::json::array();
    for (const WheelHook& hook : kWheelHooks)
        hooks.push_back(point({hook.x, hook.fromTop}));
    nlohmann::json boardRows = nlohmann::json::array();
    for (const FinishBoardRow& row : kFinishBoardRows) {
        nlohmann::json xs = nlohmann::json::array();
        for (int n = row.first; n <= row.last; ++n)
            xs.push_back(point({row.x[n - row.first], 0})[0]);
        boardRows.push_back({{"y", point({0, row.y})[1]}, {"x", xs}});
    }
    nlohmann::json targets = nlohmann::json::array();
    for (const engine::Vec2& target : kJigsawTargets)
        targets.push_back(point(target));
    nlohmann::json alsoNamed = nlohmann::json::array();
    for (int n = 1; n <= 26; ++n)
        alsoNamed.push_back(std::vector<std::string>(std::begin(kAlsoNamedWith[n]) + 1,
                                                     std::end(kAlsoNamedWith[n])));
    return {{"endPanelWord", letterTable(arr)},
            {"alsoNamedWith", alsoNamed},
            {"memoryWord", letterTable(arrSound)},
            {"jigsawWord", letterTable(Sound)},
            {"games", games},
            {"worldDiscPosition", point(kDiscPosition)},
            {"fountainJets", jets},
            {"trainParts", train},
            {"tracingWheel",
             {{"centre", point(kWheelCentre)}, {"stand", point(kWheelStand)}, {"hooks", hooks}}},
            {"carRideBoard", {{"x", point({kFinishBoardX, 0})[0]}, {"rows", boardRows}}},
            {"parentsPage",
             {{"panel", point(SoundSetting::kPanelPosition)},
              {"musicSlider", point(SoundSetting::kMusicSliderPosition)},
              {"soundSlider", point(SoundSetting::kSoundSliderPosition)}}},
            {"jigsawTargets", targets}};
}

bool holds(const char* path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    return in && std::string(std::istreambuf_iterator<char>(in), {}) == text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: letterdump OUT.json\n");
        return 2;
    }
    const nlohmann::json data = {
        {"pictureSize", LetterStrokes::kPictureSize},
        {"lineWidth", LetterStrokes::kLineWidth},
        {"letterCentre", {LetterStrokes::kLetterCentre.x, LetterStrokes::kLetterCentre.y}},
        {"sets",
         {letterSet(LetterStrokes::of(LetterCase::Capital)),
          letterSet(LetterStrokes::of(LetterCase::Small))}},
        {"game", gameTables()}};
    const std::string text = data.dump(1) + '\n';
    if (holds(argv[1], text))
        return 0;
    std::ofstream out(argv[1], std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "letterdump: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
