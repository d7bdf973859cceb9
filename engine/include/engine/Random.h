// The one shared random engine of the game, a 32-bit Mersenne twister, and beside it a
// separate stream for the draws that must not move the shared ones (the guide's idle poses).
// Every draw is worked out here from the twister's 32-bit words, never by a standard
// library's distributions (which differ between libraries), so a seed replays the same game
// on any platform the game is built for.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace engine {

/// A seeded 32-bit Mersenne twister with its draws written out once: integers by
/// multiply-shift, reals from one 24-bit canonical float, chances from a 53-bit one, and a
/// shuffle, each giving the very numbers libstdc++'s distributions give on the same words.
class RandomStream {
public:
    explicit RandomStream(std::uint32_t seed = 5489u) : twister_(seed) {}

    /// Starts the stream again from `seed`.
    void seed(std::uint32_t seed) { twister_.seed(seed); }

    /// The next raw 32-bit word.
    std::uint32_t next32() { return static_cast<std::uint32_t>(twister_()); }

    /// Uniform integer in the closed range [low, high]; low when high < low.
    int uniformInt(int low, int high);

    /// Uniform integer in [0, count); 0 when count is 0.
    std::uint32_t below(std::uint32_t count);

    /// Uniform real in [low, high); low when the range is empty.
    float uniformReal(float low, float high);

    /// True with probability p (0 never, 1 always).
    bool chance(double p);

    /// A uniform random order of `items`, drawn as libstdc++'s std::shuffle draws it.
    template <class T> void shuffle(std::vector<T>& items) {
        shuffleIndices(items.size(), [&items](std::size_t a, std::size_t b) {
            using std::swap;
            swap(items[a], items[b]);
        });
    }

private:
    template <class Swap> void shuffleIndices(std::size_t size, Swap swapAt);

    std::mt19937 twister_;
};

/// Seeds the shared engine and the separate stream (the runner's --seed, tests), so a replay
/// repeats both. They are seeded from the system at start otherwise.
void seedRandom(std::uint32_t seed);

/// Uniform integer in the closed range [low, high]; low when high < low.
int randomInt(int low, int high);

/// Uniform real in [low, high).
float randomReal(float low, float high);

/// A uniform 32-bit value from the separate stream: drawing it never changes what the shared
/// engine gives next, and the shared draws never change it.
std::uint32_t separateRandom32();

/// Uniform real in [low, high) from the separate stream, for looks that must not change the
/// game's own draws (a shake).
float separateRandomReal(float low, float high);

template <class Swap> void RandomStream::shuffleIndices(std::size_t size, Swap swapAt) {
    if (size < 2)
        return;
    // Two positions from one draw while size² fits in 32 bits, as libstdc++ does.
    const std::uint64_t wordRange = 0xFFFFFFFFull;
    if (wordRange / size >= size) {
        std::size_t i = 1;
        if (size % 2 == 0)
            swapAt(i++, below(2));
        while (i != size) {
            const auto swapRange = static_cast<std::uint32_t>(i + 1);
            const std::uint32_t both = below(swapRange * (swapRange + 1));
            swapAt(i++, both / (swapRange + 1));
            swapAt(i++, both % (swapRange + 1));
        }
        return;
    }
    for (std::size_t i = 1; i != size; ++i)
        swapAt(i, below(static_cast<std::uint32_t>(i + 1)));
}

} // namespace engine
