// The shared Mersenne twister, which every random draw of the game goes through, and the
// separate stream beside it.
#include "engine/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937& generator() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

std::mt19937& separate() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

// The same seed must not make the separate stream echo the shared one.
constexpr std::uint32_t kSeparateSeedMix = 0x9E3779B9u;

} // namespace

void seedRandom(std::uint32_t seed) {
    generator().seed(seed);
    separate().seed(seed ^ kSeparateSeedMix);
}

std::uint32_t separateRandom32() {
    return static_cast<std::uint32_t>(separate()());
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
