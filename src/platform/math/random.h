#pragma once
// Uniform random numbers for game code. The sequence starts from a fixed seed, so a scripted
// run of the simulator gives the same result every time.
#include <cstdint>

namespace platform::Random {

// In [0, 1].
float value();
// In [min, max].
float Range(float min, float max);
void InitState(std::uint32_t seed);

// Where every new engine starts the sequence.
inline constexpr std::uint32_t kDefaultSeed = 20260101u;

}  // namespace platform::Random
