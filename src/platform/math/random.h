#pragma once
// Uniform random numbers for game code. The sequence starts from a fixed seed, so a scripted
// run of the simulator gives the same result every time, on the desktop and in the browser.
#include <cstdint>

namespace platform::Random {

// In [0, 1).
float value();
// In [min, max].
float Range(float min, float max);
void InitState(std::uint32_t seed);

// What value() makes of one 32-bit draw: the bits as a fraction of 2^32, rounded to a float and
// kept below 1.
float UnitFloat(std::uint32_t bits);

// Where every new engine starts the sequence.
inline constexpr std::uint32_t kDefaultSeed = 20260101u;

}  // namespace platform::Random
