// The one shared random engine of the game, a 32-bit Mersenne twister, and beside it a
// separate stream for the draws that must not move the shared ones (the guide's idle poses).
#pragma once

#include <cstdint>

namespace engine {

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

} // namespace engine
