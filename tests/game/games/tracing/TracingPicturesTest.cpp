// The generated tracing pictures against the stroke data: a finger following each hint path
// as the wide-screen scene runs it must meet that stroke's pieces one after another, and a
// piece must be painted only round its own stretch of the path.
#include "LetterSetParam.h"
#include "games/tracing/LetterStrokes.h"

#include "engine/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

constexpr float kSqueeze = LetterStrokes::kWideSqueeze;
constexpr int kSize = LetterStrokes::kPictureSize;

// A piece keeps opacity 2 of 255 until written, so the pixel test sees it only where its own
// alpha is high enough to survive that; a finger must land well inside the band, not on its
// soft edge.
constexpr int kHitAlpha = 128;

engine::ImagePtr load(const std::string& name) {
    return engine::loadImageFile(std::string(ILVORA_ASSETS) + "/" + name);
}

// The piece picture as the scene places it: centred on the letter centre, squeezed to 0.75
// wide; a touch is converted into the picture's own space before its pixel is read.
const engine::Affine kPieceToScreen =
    engine::Affine{1, 0, 0, 1, LetterStrokes::kLetterCentre.x, LetterStrokes::kLetterCentre.y} *
    engine::Affine{kSqueeze, 0, 0, 1, 0, 0} *
    engine::Affine{1, 0, 0, 1, -kSize / 2.0f, -kSize / 2.0f};
const engine::Affine kScreenToPiece = kPieceToScreen.inverse();

int alphaUnderTouch(const engine::Image& piece, Vec2 touch) {
    const Vec2 local = kScreenToPiece.apply(touch);
    const int column = static_cast<int>(std::floor(local.x));
    const int rowFromTop = piece.height - 1 - static_cast<int>(std::floor(local.y));
    return piece.alpha(column, rowFromTop);
}

struct Sample {
    Vec2 design;    // on the unsqueezed path
    Vec2 touch;     // where the finger is on the squeezed letter
    float distance; // along the path from its first point
};

// Steps of at most one design unit along the hint path the hand runs.
std::vector<Sample> walk(const LetterStrokes::Path& path) {
    const LetterStrokes::Path squeezed = LetterStrokes::squeezed(path);
    std::vector<Sample> samples;
    float walked = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float length = path[i].distance(path[i + 1]);
        const int steps = std::max(1, static_cast<int>(std::ceil(length)));
        for (int j = 0; j < steps; ++j) {
            const float f = static_cast<float>(j) / steps;
            samples.push_back({path[i] + (path[i + 1] - path[i]) * f,
                               squeezed[i] + (squeezed[i + 1] - squeezed[i]) * f,
                               walked + length * f});
        }
        walked += length;
    }
    samples.push_back({path.back(), squeezed.back(), walked});
    return samples;
}

class TracingPictures : public LetterSetTest {};

TEST_P(TracingPictures, EveryPictureIsThereAtTheCommonSize) {
    for (int n = 1; n <= 26; ++n) {
        std::vector<std::string> names = {set.letterPicture(n), set.overlayPicture(n)};
        for (int s = 1; s <= set.strokeCount[n]; ++s)
            names.push_back(set.strokePicture(n, s));
        for (int k = 1; k <= set.pieceCount[n]; ++k)
            names.push_back(set.piecePicture(n, k));
        for (const std::string& name : names) {
            const engine::ImagePtr image = load(name);
            ASSERT_TRUE(image) << name << " is missing from " << ILVORA_ASSETS;
            EXPECT_EQ(image->width, kSize) << name;
            EXPECT_EQ(image->height, kSize) << name;
        }
    }
}

TEST_P(TracingPictures, FollowingEachHintPathMeetsItsPiecesInWritingOrder) {
    const float halfWidth = LetterStrokes::kLineWidth / 2.0f;
    for (int n = 1; n <= 26; ++n) {
        for (int s = 1; s <= set.strokeCount[n]; ++s) {
            SCOPED_TRACE(testing::Message() << "letter " << n << " stroke " << s);
            const PieceRange range = set.piecesOfPath(n, s);
            const std::vector<Sample> samples = walk(set.path(n, s));
            const float pieceLength = samples.back().distance / (range.last - range.first + 1);
            std::map<int, engine::ImagePtr> pieces;
            for (int k = range.first; k <= range.last; ++k) {
                pieces[k] = load(set.piecePicture(n, k));
                ASSERT_TRUE(pieces[k] && !pieces[k]->empty()) << set.piecePicture(n, k);
            }

            // As in play: one piece per touch event, and only the next one.
            int next = range.first;
            for (const Sample& sample : samples) {
                if (next <= range.last && alphaUnderTouch(*pieces[next], sample.touch) >= kHitAlpha)
                    ++next;
            }
            EXPECT_EQ(next, range.last + 1)
                << "the finger never lands on " << set.piecePicture(n, next);

            // Each piece is painted only within its band: round the stretch of the path that
            // is its share, so the finger cannot write it anywhere else along the stroke.
            for (int k = range.first; k <= range.last; ++k) {
                const float from = (k - range.first) * pieceLength;
                const float to = from + pieceLength;
                float worst = 0;
                float worstAt = 0;
                for (const Sample& sample : samples) {
                    if (alphaUnderTouch(*pieces[k], sample.touch) == 0)
                        continue;
                    float nearest = 1e9f;
                    for (const Sample& own : samples) {
                        if (own.distance >= from - 0.5f && own.distance <= to + 0.5f)
                            nearest = std::min(nearest, own.design.distance(sample.design));
                    }
                    if (nearest > worst) {
                        worst = nearest;
                        worstAt = sample.distance;
                    }
                }
                EXPECT_LE(worst, halfWidth + 2) << set.piecePicture(n, k) << " is painted "
                                                << worstAt << " units along the path";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothCases, TracingPictures, kBothLetterSets, letterSetTestName);

} // namespace
