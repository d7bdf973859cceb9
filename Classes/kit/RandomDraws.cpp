/*
 * Draws distinct random numbers by rejection, after working out how many the range can really
 * supply.
 */
#include "kit/RandomDraws.h"

#include "engine/Random.h"

#include <algorithm>

std::vector<int> drawDistinct(int count, int low, int high, const std::vector<int>& excluded) {
    std::vector<int> taken;
    if (high < low)
        return taken;
    auto isTaken = [&](int n) {
        return std::find(taken.begin(), taken.end(), n) != taken.end() ||
               std::find(excluded.begin(), excluded.end(), n) != excluded.end();
    };
    // Counted over the range, not taken from excluded.size(), so repeats and outsiders do no harm:
    // 1 to 5 without {2, 2, 9} leaves 4.
    int free = 0;
    for (int n = low; n <= high; ++n)
        free += std::find(excluded.begin(), excluded.end(), n) == excluded.end();
    const int wanted = std::min(count, free); // more could never be found: no endless redraw
    // A negative count gives a negative target, so nothing is drawn.
    while (static_cast<int>(taken.size()) < wanted) {
        const int n = engine::randomInt(low, high);
        if (!isTaken(n))
            taken.push_back(n);
    }
    return taken;
}

std::vector<int> randomOrder(int low, int high) {
    return drawDistinct(high - low + 1, low, high);
}
