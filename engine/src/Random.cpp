// The shared Mersenne twister; every random draw of the game goes through it.
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

} // namespace

void seedRandom(std::uint32_t seed) {
    generator().seed(seed);
}

int randomInt(int low, int high) {
    if (high < low)
        return low;
    return std::uniform_int_distribution<int>(low, high)(generator());
}

float randomReal(float low, float high) {
    if (!(high > low))
        return low;
    return std::uniform_real_distribution<float>(low, high)(generator());
}

} // namespace engine
