// The autopilot backs up by a controller of its own: the truck alone by the point between its
// fixed axles, a coupled trailer by holding the rig's bend. Backed onto a line beside where it
// stands, to either side, the vehicle ends on that line and lined up with it.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/simulator.h"
#include "roadhauler-sim/autopilot.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

struct Backing {
    const char* what;
    const char* level;
    float side;           // m across from where the vehicle stands to the line it backs onto
    const char* vehicle;  // what must end on the line: the truck, or the trailer it tows
};

const Backing kBackings[] = {
    {"the truck alone, to its left", "level_1", -3, "Truck"},
    {"the truck alone, to its right", "level_1", 3, "Truck"},
    {"a trailer, to the left", "level_4", -3, "Trailer"},
    {"a trailer, to the right", "level_4", 3, "Trailer"},
};

class BackingOntoALine : public ::testing::TestWithParam<Backing> {};

TEST_P(BackingOntoALine, EndsOnItLinedUp) {
    const Backing& b = GetParam();
    auto opened = testing_support::OpenGameLevel(b.level);
    Simulator& sim = *opened;
    sim::AddAutopilot(sim);
    json route = json::array();
    // In the trailer level, onto the king pin first and ahead until the rig is straight.
    if (std::string(b.vehicle) == "Trailer") route = {{0, -2.6, -1, 0.25}, {0, 30, 4}};
    const float from = route.empty() ? 0 : 30;
    // The first waypoint is passed at once (within its reach): the leg backed along is the line
    // x = side, from beside where the truck stands to 28 m behind it.
    route.push_back({b.side, from - 2, -1.2, 6});
    route.push_back({b.side, from - 28, -1.2});
    sim.Play({{"autopilot", {{"route", route}, {"seconds", 70}}}});
    const Transform& t = sim.ObjectAt(b.vehicle).transform();
    const Vector3 forward = t.forward();
    EXPECT_NEAR(t.position().x, b.side, 0.3f) << b.what;
    EXPECT_LT(std::abs(std::atan2(forward.x, forward.z)), 3 * 3.14159265f / 180) << b.what;
    EXPECT_LT(t.position().z, from - 12) << b.what << ": backed too little";
}

INSTANTIATE_TEST_SUITE_P(Autopilot, BackingOntoALine, ::testing::ValuesIn(kBackings),
                         [](const auto& info) {
                             std::string name = info.param.vehicle;
                             return name + (info.param.side < 0 ? "Left" : "Right");
                         });

}  // namespace
