#include "platform/math/random.h"

#include <algorithm>
#include <random>

namespace platform::Random {

namespace {
// The engine's bits are the same in every standard library; its distributions are not, so the
// bits become floats by our own code below.
std::mt19937& Generator() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}
}  // namespace

float UnitFloat(std::uint32_t bits) {
    // As libstdc++'s uniform_real_distribution<float> computes it, so that the desktop's
    // sequence stayed as it was.
    constexpr float kBelowOne = 0x1.fffffep-1f;
    return std::min(static_cast<float>(bits) * 0x1p-32f, kBelowOne);
}

float value() {
    return UnitFloat(static_cast<std::uint32_t>(Generator()()));
}

// Swapped bounds work too: Range(5, 1) is 5 - 4 * value().
float Range(float min, float max) {
    return min + (max - min) * value();
}

void InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace platform::Random
