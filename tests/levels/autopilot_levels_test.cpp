// Every level of the game, played by the autopilot through the touch controls along the route
// kept in routes.json (written with the levels by tools/make_levels.py), must be won in time,
// on a small phone, a common one, a wide one and a 4:3 tablet alike.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "roadhauler-sim/autopilot.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;
using testing_support::LevelNames;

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

// Levels whose task is to couple a trailer first.
std::vector<std::string> TrailerLevelNames() {
    std::vector<std::string> names;
    for (const std::string& name : LevelNames()) {
        std::ifstream in(std::string(ROADHAULER_CONTENT) + "/scenes/" + name + ".json");
        if (json::parse(in).dump().find("\"romorkgereklimi\":true") != std::string::npos)
            names.push_back(name);
    }
    return names;
}

struct ScreenSize {
    int width, height;
};
constexpr ScreenSize kScreens[] = {{1280, 720}, {854, 480}, {2340, 1080}, {2048, 1536}};

// Plays `level` with the autopilot on `route` until the level ends or its clock has run out.
json Play(const std::string& level, const json& route, ScreenSize screen = kScreens[0]) {
    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    options.screenWidth = screen.width;
    options.screenHeight = screen.height;
    Simulator sim(CreateGameEngine(options));
    sim::AddAutopilot(sim);
    sim.Open(level);
    sim.Play({{"frames", 1}});
    json state = sim.State();
    sim.Play({{"autopilot",
               {{"route", route},
                {"seconds", Clock(state) + 2},
                {"until", {{"shared", "LevelManager.gameEnded"}, {"equals", true}}}}}});
    json end = sim.State();
    end["clockAtStart"] = Clock(state);
    return end;
}

// m/s: more than the truck makes.
constexpr float kFlatOut = 15;

class LevelByAutopilot : public ::testing::TestWithParam<std::string> {};
class TrailerLevel : public ::testing::TestWithParam<std::string> {};
class LevelOnScreen : public ::testing::TestWithParam<std::tuple<std::string, ScreenSize>> {};

TEST_P(LevelOnScreen, IsWonInTimeThroughTheTouchControls) {
    const auto [level, screen] = GetParam();
    const json state = Play(level, Routes()[level], screen);
    const int seconds = state["clockAtStart"].get<int>();
    const int number = std::stoi(level.substr(level.find('_') + 1));
    EXPECT_TRUE(state["shared"]["LevelManager"]["gameEnded"].get<bool>())
        << level << " did not end in time";
    EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], number + 1) << level << " was not won";
    const json stars = state["prefs"].value("level" + std::to_string(number) + "star", json());
    const int left = Clock(state);
    std::cout << level << " at " << screen.width << "x" << screen.height << ": won with " << left
              << " s left of " << seconds << ", "
              << (stars.is_string() ? stars.get<std::string>() : "no") << " stars\n";
    RecordProperty("secondsLeft", left);
    RecordProperty("stars", stars.is_string() ? stars.get<std::string>() : "");
}

TEST_P(LevelByAutopilot, AtHalfTheSpeedEarnsOneStarAtBest) {
    json route = Routes()[GetParam()];
    for (json& w : route) w[2] = w[2].get<float>() / 2;
    const json state = Play(GetParam(), route);
    const std::string level = GetParam();
    const json stars =
        state["prefs"].value("level" + level.substr(level.find('_') + 1) + "star", json());
    EXPECT_TRUE(stars.is_null() || stars == "1")
        << level << " gave " << stars << " stars to a crawl";
}

// A careless driver: after the careful reversing onto any king pin, flat out up the road and a
// hard turn at full pace, to either side. The cargo does not stay on (and in some levels the
// truck ends in a wall as well).
TEST_P(LevelByAutopilot, FlatOutIntoAHardTurnDropsTheCargo) {
    const json careful = Routes()[GetParam()];
    for (const float side : {40.0f, -40.0f}) {
        json route = json::array();
        float z = 0;
        for (const json& w : careful)
            if (w[2].get<float>() < 0) {
                route.push_back(w);
                z = w[1].get<float>();
            }
        route.push_back({0, z + 25, kFlatOut});
        route.push_back({side, z + 30, kFlatOut});
        const json state = Play(GetParam(), route);
        for (const json& o : state["objects"])
            if (o["path"] == "GUIResults/Result") {
                EXPECT_EQ(o["components"][0]["text"], "Cargo !! Crashed!")
                    << GetParam() << " turning to " << side;
            }
        EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], 0) << GetParam() << " was won";
    }
}

TEST_P(TrailerLevel, IsNotWonWithoutTheTrailer) {
    // The same route without the reversing onto the king pin: the truck alone reaches the zone.
    const json full = Routes()[GetParam()];
    json route = json::array();
    for (const json& w : full)
        if (w.size() < 3 || w[2].get<float>() > 0) route.push_back(w);
    const json state = Play(GetParam(), route);
    for (const json& o : state["objects"])
        if (o["path"] == "GUIResults/Result") {
            EXPECT_EQ(o["components"][0]["text"], "Time Out!");
        }
    EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], 0);
    EXPECT_TRUE(state["prefs"].empty()) << state["prefs"].dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, TrailerLevel, ::testing::ValuesIn(TrailerLevelNames()),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Levels, LevelByAutopilot, ::testing::ValuesIn(LevelNames()),
                         [](const auto& info) { return info.param; });

INSTANTIATE_TEST_SUITE_P(Levels, LevelOnScreen,
                         ::testing::Combine(::testing::ValuesIn(LevelNames()),
                                            ::testing::ValuesIn(kScreens)),
                         [](const auto& info) {
                             const ScreenSize s = std::get<1>(info.param);
                             return std::get<0>(info.param) + "_" + std::to_string(s.width) + "x" +
                                    std::to_string(s.height);
                         });

}  // namespace
