/*
 * Checks the stroke tables of the capital and small letters for rules that hold for every letter,
 * then for a few exact values. The parameterised tests run once for each set and take it from
 * their fixture, while the plain tests fetch a set by its case. Letters, strokes and pieces are
 * numbered from 1, but the columns of strokeEnd start at 0, so stroke s ends at column s - 1. A
 * path normally belongs to one stroke and owns a consecutive run of pieces; capital O and U are
 * the exception, with two strokes along a single path.
 */
#include "games/tracing/LetterStrokes.h"
#include "LetterSetParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {
// GoogleTest finds this through the namespace of its argument, so it has to stay in engine. A
// failed comparison then prints a point as (488, 583).
void PrintTo(Vec2 p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}
} // namespace engine

namespace {

constexpr int kO = 15;
constexpr int kU = 21;

// Adds up the gaps between neighbouring points. Starting at index 1 makes an empty path or a
// single point give 0.
float pathLength(const LetterStrokes::Path& path) {
    float length = 0;
    for (size_t i = 1; i < path.size(); ++i)
        length += path[i - 1].distance(path[i]);
    return length;
}

// Counts the columns before the first 0, which marks the end of a row. The bound is tested first
// so that a completely filled row is not read past its last column.
int usedStrokeEnds(const LetterStrokes& set, int n) {
    int used = 0;
    while (used < LetterStrokes::kStrokeColumns && set.strokeEnd[n][used] != 0)
        ++used;
    return used;
}

// A class of its own gives these tests their own suite name, under which they are instantiated for
// both letter sets below.
class EveryLetterSet : public LetterSetTest {};

TEST_P(EveryLetterSet, StrokeEndsRiseToThePieceCount) {
    for (int n = 1; n <= 26; ++n) {
        SCOPED_TRACE(n);
        const int used = usedStrokeEnds(set, n);
        ASSERT_GE(set.strokeCount[n], 1);
        // Capital O and U have one hint path, so strokeCount is 1, yet they hold two stroke ends
        // because the stroke changes halfway along it.
        const bool halfway = GetParam() == LetterCase::Capital && (n == kO || n == kU);
        EXPECT_EQ(used, halfway ? 2 : set.strokeCount[n]);
        // The last stroke must end on the last piece; otherwise some pieces would belong to no
        // stroke.
        EXPECT_EQ(set.strokeEnd[n][used - 1], set.pieceCount[n]);
        for (int i = 1; i < used; ++i)
            EXPECT_LT(set.strokeEnd[n][i - 1], set.strokeEnd[n][i]);
        for (int i = used; i < LetterStrokes::kStrokeColumns; ++i)
            EXPECT_EQ(set.strokeEnd[n][i], 0);
    }
}

TEST_P(EveryLetterSet, UnusedRowsStayEmpty) {
    // Rows are indexed directly by letter number, so row 0 and the rows after Z are spare and must
    // hold only zeros and empty paths.
    for (int n : {0, 27, 28, 29}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(set.pieceCount[n], 0);
        EXPECT_EQ(set.strokeCount[n], 0);
        EXPECT_EQ(set.strokeEnd[n], (std::array<int, LetterStrokes::kStrokeColumns>{}));
        EXPECT_TRUE(set.hintPath[n].empty());
    }
}

TEST_P(EveryLetterSet, HintPathsAreStraightOrFinelySpacedCurvesInsideTheLetterArea) {
    const float half = LetterStrokes::kLetterAreaSize / 2.0f;
    const engine::Vec2 c = LetterStrokes::kLetterCentre;
    for (int n = 1; n <= 26; ++n) {
        // Strokes count from 1 and slot 0 is an empty filler, so a letter with three strokes has
        // four entries. The assertion guards the indexing that follows.
        ASSERT_EQ(set.hintPath[n].size(), static_cast<size_t>(set.strokeCount[n] + 1)) << n;
        EXPECT_TRUE(set.hintPath[n][0].empty());
        for (int s = 1; s <= set.strokeCount[n]; ++s) {
            SCOPED_TRACE(testing::Message() << "letter " << n << " stroke " << s);
            const LetterStrokes::Path& path = set.hintPath[n][s];
            const bool straight = path.size() == 2;
            EXPECT_TRUE(straight || (path.size() >= 14 && path.size() <= 79)) << path.size();
            for (size_t i = 0; i < path.size(); ++i) {
                const engine::Vec2 p = path[i];
                EXPECT_EQ(p.x, std::round(p.x));
                EXPECT_EQ(p.y, std::round(p.y));
                EXPECT_LE(std::fabs(p.x - c.x), half) << p.x;
                EXPECT_LE(std::fabs(p.y - c.y), half) << p.y;
                if (i == 0)
                    continue;
                // The hint spends the same time on every segment, so a long gap in a curve
                // would make the hand jump.
                const float gap = path[i - 1].distance(p);
                // Two equal points in a row would make a segment of no length, on which the hand
                // would stand still for a whole time step.
                EXPECT_GT(gap, 0.0f);
                if (!straight) {
                    EXPECT_LE(gap, 40.0f);
                }
            }
        }
    }
}

TEST_P(EveryLetterSet, PathsShareOutTheLettersPiecesInOrder) {
    for (int n = 1; n <= 26; ++n) {
        // Holds the piece the coming stroke must start with. Each range includes both ends, so it
        // moves to last + 1, and after the final stroke it must be one past the piece count. A gap
        // or an overlap fails at the stroke where it occurs.
        int next = 1;
        for (int s = 1; s <= set.strokeCount[n]; ++s) {
            SCOPED_TRACE(testing::Message() << "letter " << n << " stroke " << s);
            const PieceRange range = set.piecesOfPath(n, s);
            EXPECT_EQ(range.first, next);
            // This has to stop the test, because the number of pieces in the range is the divisor
            // just below.
            ASSERT_GE(range.last, range.first);
            // A piece shorter than this could be skipped by a quick finger without notice.
            EXPECT_GE(pathLength(set.path(n, s)) / (range.last - range.first + 1), 10.0f);
            next = range.last + 1;
        }
        EXPECT_EQ(next, set.pieceCount[n] + 1) << n;
        for (int k = 1; k <= set.pieceCount[n]; ++k) {
            // The reverse lookup must agree with strokeEnd: a piece lies after the end of the
            // stroke before and no later than its own. In capital A stroke 1 ends at 10, so piece
            // 11 belongs to stroke 2, as 10 < 11.
            const int s = set.strokeOfPiece(n, k);
            ASSERT_GE(s, 1);
            EXPECT_LT(s == 1 ? 0 : set.strokeEnd[n][s - 2], k);
            EXPECT_LE(k, set.strokeEnd[n][s - 1]);
        }
    }
}

// Without this the TEST_P bodies above would not run for any set.
INSTANTIATE_TEST_SUITE_P(BothCases, EveryLetterSet, kBothLetterSets, letterSetTestName);

// Exact totals catch a path or point that was lost or added while the data still keeps the general
// rules above.
TEST(LetterStrokes, SetsHoldTheirKnownTotals) {
    struct Expected {
        LetterCase letterCase;
        int paths;
        int points;
    };
    for (const Expected& e :
         {Expected{LetterCase::Capital, 64, 752}, Expected{LetterCase::Small, 54, 1031}}) {
        const LetterStrokes& set = LetterStrokes::of(e.letterCase);
        int paths = 0;
        int points = 0;
        size_t longest = 0;
        for (int n = 1; n <= 26; ++n) {
            for (int s = 1; s <= set.strokeCount[n]; ++s) {
                ++paths;
                points += static_cast<int>(set.hintPath[n][s].size());
                longest = std::max(longest, set.hintPath[n][s].size());
            }
        }
        EXPECT_EQ(paths, e.paths);
        EXPECT_EQ(points, e.points);
        EXPECT_LE(longest, 79u);
    }
}

TEST(LetterStrokes, CapitalAOAndSmallAKeepTheirMeasuredPaths) {
    const LetterStrokes& capitals = LetterStrokes::of(LetterCase::Capital);
    const std::vector<LetterStrokes::Path> a = {
        {}, {{488, 583}, {330, 177}}, {{533, 596}, {688, 172}}, {{424, 297}, {598, 297}}};
    EXPECT_EQ(capitals.hintPath[1], a);
    const LetterStrokes::Path& o = capitals.path(kO, 1);
    // The size is asserted first because the middle point is read by index.
    ASSERT_EQ(o.size(), 70u);
    EXPECT_EQ(o.front(), (engine::Vec2{591, 588}));
    EXPECT_EQ(o[34], (engine::Vec2{330, 331}));
    EXPECT_EQ(o.back(), (engine::Vec2{636, 551}));

    const LetterStrokes& small = LetterStrokes::of(LetterCase::Small);
    ASSERT_EQ(small.strokeCount[1], 2);
    ASSERT_EQ(small.path(1, 1).size(), 47u);
    ASSERT_EQ(small.path(1, 2).size(), 42u);
    EXPECT_EQ(small.path(1, 1).front(), (engine::Vec2{559, 407}));
    EXPECT_EQ(small.path(1, 1).back(), (engine::Vec2{562, 309}));
    EXPECT_EQ(small.path(1, 2).front(), (engine::Vec2{429, 466}));
    EXPECT_EQ(small.path(1, 2).back(), (engine::Vec2{611, 261}));
}

TEST(LetterStrokes, OAndUChangeStrokeHalfwayAlongTheirOnePath) {
    const LetterStrokes& capitals = LetterStrokes::of(LetterCase::Capital);
    for (int n : {kO, kU}) {
        SCOPED_TRACE(n);
        // The last piece of the first stroke, which is 5 for O: piece 5 is in stroke 1 and piece 6
        // in stroke 2, though both lie on path 1.
        const int half = capitals.strokeEnd[n][0];
        EXPECT_EQ(capitals.strokeOfPiece(n, half), 1);
        EXPECT_EQ(capitals.strokeOfPiece(n, half + 1), 2);
        EXPECT_TRUE(capitals.path(n, 2).empty());
        const PieceRange whole = capitals.piecesOfPath(n, 1);
        EXPECT_EQ(whole.first, 1);
        EXPECT_EQ(whole.last, capitals.pieceCount[n]);
    }
}

// Capital A has 3 strokes and 24 pieces, so stroke 4 and piece 25 are the first numbers past its
// end. Numbers outside the letter give an empty path or 0 and do not reach outside the tables.
TEST(LetterStrokes, LookupsOutsideTheLetterFindNothing) {
    const LetterStrokes& capitals = LetterStrokes::of(LetterCase::Capital);
    EXPECT_TRUE(capitals.path(0, 1).empty());
    EXPECT_TRUE(capitals.path(27, 1).empty());
    EXPECT_TRUE(capitals.path(1, 0).empty());
    EXPECT_TRUE(capitals.path(1, 4).empty());
    EXPECT_EQ(capitals.strokeOfPiece(1, 0), 0);
    EXPECT_EQ(capitals.strokeOfPiece(1, 25), 0);
    EXPECT_EQ(capitals.strokeOfPiece(-3, 1), 0);
    EXPECT_EQ(capitals.piecesOfPath(1, 4).last, 0);
    EXPECT_EQ(capitals.piecesOfPath(40, 1).first, 0);
}

TEST(LetterStrokes, PictureNamesCarryTheCaseMark) {
    const LetterStrokes& capitals = LetterStrokes::of(LetterCase::Capital);
    const LetterStrokes& small = LetterStrokes::of(LetterCase::Small);
    // In stroke and piece names the middle number is the case mark, 2 for capitals and 1 for small
    // letters: line_12_2_2 is letter 12, capital, stroke 2. The overlay differs, as capitals carry
    // no mark there and small letters add a 1.
    const std::pair<std::string, std::string> cases[] = {
        {capitals.letterPicture(3), "capital_3.png"},
        {small.letterPicture(26), "small_26.png"},
        {capitals.strokePicture(12, 2), "line_12_2_2.png"},
        {small.strokePicture(9, 2), "line_9_1_2.png"},
        {capitals.piecePicture(1, 24), "character_1_2_24.png"},
        {small.piecePicture(10, 6), "character_10_1_6.png"},
        {capitals.overlayPicture(7), "write_letter_stroke_7.png"},
        {small.overlayPicture(7), "write_letter_stroke_1_7.png"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}

// Only x is scaled, by 0.75 about 512: 612 becomes 512 + 0.75 * 100 = 587, and 312 becomes 512 -
// 0.75 * 200 = 362. A point on the middle line stays where it is.
TEST(LetterStrokes, SqueezeNarrowsRoundTheMiddleOnly) {
    const LetterStrokes::Path squeezed =
        LetterStrokes::squeezed({{512, 100}, {612, 384}, {312, 600}});
    EXPECT_EQ(squeezed, (LetterStrokes::Path{{512, 100}, {587, 384}, {362, 600}}));
}

} // namespace
