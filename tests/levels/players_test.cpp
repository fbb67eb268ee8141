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

// What `player` leaves of `level` after driving its route: the frame it ended in, the bodies'
// hash and the clock.
json Drive(const std::string& level, const json& player) {
    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    Simulator sim(CreateGameEngine(options));
    sim::AddAutopilot(sim);
    sim.Open(level);
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    sim.Play({{"frames", 1}});
    sim.Play({{"autopilot",
               {{"route", json::parse(in)[level]},
                {"seconds", 90},
                {"player", player},
                {"until", {{"shared", "LevelManager.gameEnded"}, {"equals", true}}}}}});
    const json state = sim.State();
    return {state["frame"], state["physics"], state["shared"]["LevelManager"]};
}

// A level with the truck alone, and one that backs a trailer, judged with noise of its own.
class LevelByPlayer : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelByPlayer, RepeatsByItsSeedAndPlayersDiffer) {
    const json first = Drive(GetParam(), {{"seed", 3}});
    EXPECT_EQ(first, Drive(GetParam(), {{"seed", 3}}));
    EXPECT_NE(first, Drive(GetParam(), {{"seed", 4}}));
}

TEST(LevelByPlayer, RefusesASeedThatIsNotAWholeNumber) {
    for (const json& player : {json{{"seed", -1}}, json{{"seed", "one"}}, json(7)})
        EXPECT_THROW(Drive("level_3", player), ScriptError) << player;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelByPlayer, ::testing::Values("level_3", "level_16"),
                         [](const auto& info) { return info.param; });

}  // namespace
