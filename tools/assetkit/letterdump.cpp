// Writes the game's own stroke data as JSON for the tracing-picture generator, so the
// pictures are drawn from exactly the paths, piece splits and names the game plays with.
// Usage: letterdump OUT.json
#include "games/tracing/LetterStrokes.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>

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
          letterSet(LetterStrokes::of(LetterCase::Small))}}};
    std::ofstream out(argv[1], std::ios::binary);
    out << data.dump(1) << '\n';
    if (!out) {
        std::fprintf(stderr, "letterdump: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
