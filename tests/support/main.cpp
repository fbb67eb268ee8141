// The test program: the game's components registered once, then every test.
#include <gtest/gtest.h>

#include "game/components.h"
#include "platform/core/registry.h"

int main(int argc, char** argv) {
    game::RegisterComponents(platform::Registry::Get());
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
