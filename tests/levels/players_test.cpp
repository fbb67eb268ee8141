// The simulated players who tune the levels (tools/players): the autopilot driven as a person
// drives, one person a seed.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "roadhauler-sim/autopilot.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// What `player` leaves of level 3 after driving its route: the frame it ended in, the bodies'
// hash and the clock.
json Drive(const json& player) {
    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    Simulator sim(CreateGameEngine(options));
    sim::AddAutopilot(sim);
    sim.Open("level_3");
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    sim.Play({{"frames", 1}});
    sim.Play({{"autopilot",
               {{"route", json::parse(in)["level_3"]},
                {"seconds", 40},
                {"player", player},
                {"until", {{"shared", "LevelManager.gameEnded"}, {"equals", true}}}}}});
    const json state = sim.State();
    return {state["frame"], state["physics"], state["shared"]["LevelManager"]};
}

TEST(LevelByPlayer, RepeatsByItsSeedAndPlayersDiffer) {
    const json first = Drive({{"seed", 3}});
    EXPECT_EQ(first, Drive({{"seed", 3}}));
    EXPECT_NE(first, Drive({{"seed", 4}}));
    for (const json& player : {json{{"seed", -1}}, json{{"seed", "one"}}, json(7)})
        EXPECT_THROW(Drive(player), ScriptError) << player;
}

}  // namespace
