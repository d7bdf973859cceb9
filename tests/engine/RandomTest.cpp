// The engine's own draws: pinned first draws of a seed, which every standard library must
// give, and with libstdc++ the very numbers its distributions give on the same words (so
// native replays recorded before stay as they were).
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace {

using engine::RandomStream;

TEST(RandomStream, FirstDrawsOfASeedArePinned) {
    RandomStream ints(1);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.push_back(ints.uniformInt(1, 26));
    EXPECT_EQ(drawn, (std::vector<int>{11, 26, 19, 25, 1, 4, 8, 26}));

    RandomStream reals(1);
    EXPECT_EQ(reals.uniformReal(0, 1), 0.41702199f);
    EXPECT_EQ(reals.uniformReal(-30, 30), 29.831089f);

    RandomStream chances(1);
    std::vector<bool> hits;
    for (int i = 0; i < 8; ++i)
        hits.push_back(chances.chance(0.5));
    EXPECT_EQ(hits, (std::vector<bool>{false, false, true, false, true, true, true, false}));

    RandomStream order(1);
    for (int size : {5, 6}) {
        std::vector<int> items(size);
        std::iota(items.begin(), items.end(), 0);
        order.shuffle(items);
        const std::vector<int> pinned =
            size == 5 ? std::vector<int>{1, 0, 2, 3, 4} : std::vector<int>{5, 1, 2, 3, 0, 4};
        EXPECT_EQ(items, pinned);
    }
}

TEST(RandomStream, RangesAndEdges) {
    RandomStream random(3);
    EXPECT_EQ(random.uniformInt(5, 2), 5);
    EXPECT_EQ(random.uniformInt(4, 4), 4);
    EXPECT_FLOAT_EQ(random.uniformReal(2, 2), 2);
    EXPECT_FALSE(random.chance(0));
    EXPECT_TRUE(random.chance(1));
    EXPECT_EQ(random.below(0), 0u);
    std::vector<int> none, one{7};
    random.shuffle(none);
    random.shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    for (int i = 0; i < 2000; ++i) {
        const int v = random.uniformInt(-3, 3);
        EXPECT_TRUE(v >= -3 && v <= 3) << v;
        const float r = random.uniformReal(-1, 1);
        EXPECT_TRUE(r >= -1 && r < 1) << r;
    }
    // The whole int range takes one raw word.
    RandomStream a(9), b(9);
    EXPECT_EQ(static_cast<std::uint32_t>(a.uniformInt(INT32_MIN, INT32_MAX)) - 0x80000000u,
              b.next32());
    // A shuffle is a permutation.
    std::vector<int> many(1000);
    std::iota(many.begin(), many.end(), 0);
    random.shuffle(many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(sorted[i], i);
}

#if defined(__GLIBCXX__)
// Native builds: the same numbers as libstdc++ over many draws of every kind and shape.
TEST(RandomStream, MatchesLibstdcxxDistributions) {
    std::mt19937 library(20261231);
    RandomStream ours(20261231);
    int mismatches = 0;
    for (int i = 0; i < 20000; ++i) {
        const int high = i % 97 - 10 + (i % 7 == 0 ? 1 << 30 : 0);
        mismatches +=
            std::uniform_int_distribution<int>(-10, high)(library) != ours.uniformInt(-10, high);
        const float low = static_cast<float>(i % 13) - 6.0f;
        mismatches += std::uniform_real_distribution<float>(low, low + 3.5f)(library) !=
                      ours.uniformReal(low, low + 3.5f);
        mismatches += std::bernoulli_distribution(0.3)(library) != ours.chance(0.3);
        std::vector<int> theirs(1 + i % 9), mine;
        std::iota(theirs.begin(), theirs.end(), 0);
        mine = theirs;
        std::shuffle(theirs.begin(), theirs.end(), library);
        ours.shuffle(mine);
        mismatches += theirs != mine;
    }
    EXPECT_EQ(mismatches, 0);
}
#endif

} // namespace
