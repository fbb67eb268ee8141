#include <gtest/gtest.h>

#include <cstdint>

#include "platform/math/random.h"

namespace {

using namespace platform;

// The first draws from the engine's seed, as the desktop has always made them: the physics
// hash of a drive through a level with random motion depends on them, in every build.
TEST(Random, DrawsFollowTheSeedToTheLastBit) {
    Random::value();
    Random::value();
    Random::InitState(Random::kDefaultSeed);
    const float expected[] = {0x1.5e0508p-1f, 0x1.e29662p-2f, 0x1.7b3f66p-2f, 0x1.08b474p-3f,
                              0x1.a43704p-2f, 0x1.02b802p-2f, 0x1.44a3p-2f,   0x1.ecf138p-3f,
                              0x1.b9bb1ep-2f, 0x1.0b4abp-3f};
    for (float e : expected) EXPECT_EQ(Random::value(), e);
    Random::InitState(Random::kDefaultSeed);
    EXPECT_EQ(Random::Range(-2.0f, 6.0f), -2.0f + 8.0f * expected[0]);
}

TEST(Random, BitsBecomeAFractionBelowOne) {
    const struct {
        std::uint32_t bits;
        float value;
    } cases[] = {
        {0, 0.0f},
        {1, 0x1p-32f},
        {0x80000000u, 0.5f},
        {0xffffff7fu, 0x1.fffffep-1f},  // rounds down to the float below 1
        {0xffffff80u, 0x1.fffffep-1f},  // rounds up to 1, and is kept below it
        {0xffffffffu, 0x1.fffffep-1f},
    };
    for (auto c : cases) EXPECT_EQ(Random::UnitFloat(c.bits), c.value) << std::hex << c.bits;
}

}  // namespace
