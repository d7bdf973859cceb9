// The shared Mersenne twister, which every random draw of the game goes through, the
// separate stream beside it, and the draws themselves, written out so that every standard
// library gives the same numbers.
#include "engine/Random.h"

#include <cmath>

namespace engine {
namespace {

RandomStream& generator() {
    static RandomStream stream{std::random_device{}()};
    return stream;
}

RandomStream& separate() {
    static RandomStream stream{std::random_device{}()};
    return stream;
}

// The same seed must not make the separate stream echo the shared one.
constexpr std::uint32_t kSeparateSeedMix = 0x9E3779B9u;

} // namespace

std::uint32_t RandomStream::below(std::uint32_t count) {
    if (count == 0)
        return 0;
    // Lemire's multiply-shift: the high word of word × count, redrawn in the rare case the
    // low word falls in the short stretch that would favour some results.
    std::uint64_t product = std::uint64_t{next32()} * count;
    auto low = static_cast<std::uint32_t>(product);
    if (low < count) {
        const std::uint32_t threshold = (0u - count) % count;
        while (low < threshold) {
            product = std::uint64_t{next32()} * count;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int RandomStream::uniformInt(int low, int high) {
    if (high < low)
        return low;
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    const std::uint32_t offset = span == 0xFFFFFFFFu ? next32() : below(span + 1);
    return static_cast<int>(static_cast<std::uint32_t>(low) + offset);
}

float RandomStream::uniformReal(float low, float high) {
    if (!(high > low))
        return low;
    // One word as a float over 2^32: 24 bits of it survive the rounding, and a word that
    // rounds up to 1 is kept just below it.
    float unit = static_cast<float>(next32()) / 4294967296.0f;
    if (unit >= 1.0f)
        unit = std::nextafter(1.0f, 0.0f);
    return unit * (high - low) + low;
}

bool RandomStream::chance(double p) {
    // Two words make a 53-bit double in [0, 1), the low word first.
    const auto lowWord = static_cast<double>(next32());
    const double sum = lowWord + static_cast<double>(next32()) * 4294967296.0;
    double unit = sum / 18446744073709551616.0;
    if (unit >= 1.0)
        unit = std::nextafter(1.0, 0.0);
    return unit < p;
}

void seedRandom(std::uint32_t seed) {
    generator().seed(seed);
    separate().seed(seed ^ kSeparateSeedMix);
}

std::uint32_t separateRandom32() {
    return separate().next32();
}

float separateRandomReal(float low, float high) {
    return separate().uniformReal(low, high);
}

int randomInt(int low, int high) {
    return generator().uniformInt(low, high);
}

float randomReal(float low, float high) {
    return generator().uniformReal(low, high);
}

} // namespace engine
