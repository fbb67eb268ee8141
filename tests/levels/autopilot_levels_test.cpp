// Every level of the game, played by the autopilot through the touch controls along the route
// kept in routes.json (written with the levels by tools/make_levels.py), must be won in time.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// The level controller's clock as the state shows it.
int Clock(const json& state) {
    for (const json& o : state["objects"])
        if (o["path"] == "LevelManager")
            for (const json& c : o["components"])
                if (c["type"] == "LevelManager") return c["time"].get<int>();
    return -1;
}

json Routes() {
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    return json::parse(in);
}

std::vector<std::string> LevelNames() {
    const json routes = Routes();
    std::vector<std::string> names;
    for (auto it = routes.begin(); it != routes.end(); ++it) names.push_back(it.key());
    return names;
}

class LevelByAutopilot : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelByAutopilot, IsWonInTimeThroughTheTouchControls) {
    const std::string level = GetParam();
    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    Simulator sim(CreateGameEngine(options));
    sim.Open(level);
    sim.Play({{"frames", 1}});
    const int seconds = Clock(sim.State());
    sim.Play({{"autopilot",
               {{"route", Routes()[level]},
                {"seconds", seconds + 1},
                {"until", {{"shared", "LevelManager.gameEnded"}, {"equals", true}}}}}});

    const json state = sim.State();
    const int number = std::stoi(level.substr(level.find('_') + 1));
    EXPECT_TRUE(state["shared"]["LevelManager"]["gameEnded"].get<bool>())
        << level << " did not end in time";
    EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], number + 1) << level << " was not won";
    const json stars = state["prefs"].value("level" + std::to_string(number) + "star", json());
    const int left = Clock(state);
    std::cout << level << ": won with " << left << " s left of " << seconds << ", "
              << (stars.is_string() ? stars.get<std::string>() : "no") << " stars\n";
    RecordProperty("secondsLeft", left);
    RecordProperty("stars", stars.is_string() ? stars.get<std::string>() : "");
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelByAutopilot, ::testing::ValuesIn(LevelNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
