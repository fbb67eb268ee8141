/*
 * Each draw advances one shared engine, so an extra call shifts all later results until InitState
 * reseeds it.
 */
#include "platform/math/random.h"

#include <random>

namespace platform::Random {

namespace {
std::mt19937& Generator() {
    static std::mt19937 generator(kDefaultSeed);
    return generator;
}
}  // namespace

float value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Generator());
}

// Swapped bounds work too: Range(5, 1) is 5 - 4 * value().
float Range(float min, float max) {
    return min + (max - min) * value();
}

void InitState(std::uint32_t seed) {
    Generator().seed(seed);
}

}  // namespace platform::Random
