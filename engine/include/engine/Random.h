// The one shared random engine of the game: a 32-bit Mersenne twister.
#pragma once

#include <cstdint>

namespace engine {

/// Seeds the shared engine (the runner's --seed, tests). It is seeded from the system
/// at start otherwise.
void seedRandom(std::uint32_t seed);

/// Uniform integer in the closed range [low, high]; low when high < low.
int randomInt(int low, int high);

/// Uniform real in [low, high).
float randomReal(float low, float high);

} // namespace engine
