#include "kit/RandomDraws.h"

#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The boards' own loop: draw, and keep a number only if it is new and not excluded.
std::vector<int> handLoop(int count, int low, int high, const std::vector<int>& excluded) {
    std::vector<int> taken;
    while (static_cast<int>(taken.size()) < count) {
        const int n = engine::randomInt(low, high);
        if (std::find(taken.begin(), taken.end(), n) == taken.end() &&
            std::find(excluded.begin(), excluded.end(), n) == excluded.end())
            taken.push_back(n);
    }
    return taken;
}

// A seed must replay the same board, and whatever is drawn after the deal must not move.
TEST(RandomDraws, ConsumeTheSharedGeneratorExactlyAsTheDrawUntilUnusedLoop) {
    const struct {
        int count, low, high;
        std::vector<int> excluded;
    } deals[] = {
        {4, 1, 26, {9}},  // four letters beside a target
        {6, 1, 26, {}},   // six card letters
        {5, 1, 10, {}},   // five target balloons among ten
        {12, 1, 12, {}},  // every cell once
        {7, 1, 26, {26}}, // seven letters beside Z
    };
    for (std::uint32_t seed : {1u, 77u, 4242u})
        for (const auto& d : deals) {
            engine::seedRandom(seed);
            const std::vector<int> expected = handLoop(d.count, d.low, d.high, d.excluded);
            const int afterwards = engine::randomInt(1, 1000000);
            engine::seedRandom(seed);
            EXPECT_EQ(drawDistinct(d.count, d.low, d.high, d.excluded), expected);
            EXPECT_EQ(engine::randomInt(1, 1000000), afterwards);
        }
    engine::seedRandom(3);
    const std::vector<int> order = handLoop(4, 1, 4, {});
    engine::seedRandom(3);
    EXPECT_EQ(randomOrder(1, 4), order);
}

TEST(RandomDraws, AskingForMoreThanTheRangeHoldsGivesWhatItHolds) {
    engine::seedRandom(8);
    std::vector<int> all = drawDistinct(30, 1, 5, {2});
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_TRUE(drawDistinct(3, 1, 2, {1, 2}).empty());
    EXPECT_TRUE(drawDistinct(3, 5, 1).empty());
}

} // namespace
