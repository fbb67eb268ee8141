// Every level of the game, played by the autopilot through the touch controls along the route
// kept in routes.json (written with the levels by tools/make_levels.py), must be won in time,
// on a small phone, a common one, a wide one and a 4:3 tablet alike.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/vehicle/drivetrain.h"
#include "roadhauler-sim/autopilot.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;
using testing_support::LevelNames;

// A field of an object's component as the state shows it.
json Field(const json& state, const char* object, const char* field) {
    for (const json& o : state["objects"])
        if (o["path"] == object)
            for (const json& c : o["components"])
                if (c.contains(field)) return c[field];
    return nullptr;
}

// The level controller's clock.
int Clock(const json& state) {
    const json time = Field(state, "LevelManager", "time");
    return time.is_number() ? time.get<int>() : -1;
}

json Routes() {
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    return json::parse(in);
}

// Levels whose task is to couple a trailer first, or the others.
std::vector<std::string> LevelsWithTrailer(bool trailer) {
    std::vector<std::string> names;
    for (const std::string& name : LevelNames()) {
        std::ifstream in(std::string(ROADHAULER_CONTENT) + "/scenes/" + name + ".json");
        if ((json::parse(in).dump().find("\"romorkgereklimi\":true") != std::string::npos) ==
            trailer)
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
    auto opened = testing_support::OpenGameLevel(level, screen.width, screen.height);
    Simulator& sim = *opened;
    sim::AddAutopilot(sim);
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
// m/s: the governor's 2500 rpm in first gear, within a few per cent.
constexpr float kTopOfFirstGear = 6.6f;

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

// The route's legs onto any king pin: its opening reverse (none without a trailer; later
// reverses back into a slot).
json KingPinLegs(const std::string& level) {
    json legs = json::array();
    const json routes = Routes();
    for (const json& w : routes[level]) {
        if (w[2].get<float>() >= 0) break;
        legs.push_back(w);
    }
    return legs;
}

// A careless driver: flat out up the road and a hard turn at full pace, to either side, braking
// as it ends, with the truck alone or once it has coupled the trailer. The cargo does not stay
// on (in some levels a hump or a wall is in the way) and the panel says why.
TEST_P(LevelByAutopilot, FlatOutIntoAHardTurnDropsTheCargo) {
    for (const float side : {40.0f, -40.0f}) {
        // Braking as it ends: the route ends just past the turn, where the autopilot stands.
        json route = KingPinLegs(GetParam());
        for (const json& w :
             {json{0, 25, kFlatOut}, {side, 30, kFlatOut}, {1.05f * side, 30.25f, kFlatOut}})
            route.push_back(w);
        const json state = Play(GetParam(), route);
        EXPECT_EQ(Field(state, "GUIResults/Result", "text"), "Cargo !! Crashed!")
            << GetParam() << " turning to " << side;
        const std::string cause = Field(state, "LevelManager", "cause");
        // Some levels put a hump or a wall in the way.
        EXPECT_TRUE(cause == "The turn was too sharp" || cause == "The hump was taken too fast" ||
                    cause.starts_with("You hit"))
            << GetParam() << " turning to " << side << ": " << cause;
        EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], 0) << GetParam() << " was won";
    }
}

// A full brake from the top of first gear on the flat (the level's obstacles taken away), after
// coupling any trailer, stops the truck and keeps the cargo aboard.
TEST_P(LevelByAutopilot, FullBrakeFromTheTopOfFirstGearKeepsTheCargo) {
    auto opened = testing_support::OpenGameLevel(GetParam());
    Simulator& sim = *opened;
    sim::AddAutopilot(sim);
    for (GameObject* o : sim.engine().activeScene()->roots())
        for (const char* obstacle : {"yasak", "Wall", "Barrier", "Ramp"})
            if (o->name.starts_with(obstacle)) o->SetActive(false);
    // Any king pin first, then a few metres ahead to stand in first gear.
    json route = KingPinLegs(GetParam());
    if (!route.empty()) {
        route.push_back({0, route.back()[1].get<float>() + 3, 2});
        sim.Play({{"autopilot", {{"route", route}, {"seconds", 20}}}});
    }

    const auto& truck = *sim.ObjectAt("Truck").GetComponent<Drivetrain>();
    sim.Play({{"touch_begin", {{"id", 1}, {"at", "GUIGameControls/Gas"}}}});
    for (int frame = 0; frame < 20 * 60 && truck.velo < kTopOfFirstGear; ++frame) sim.Frame();
    EXPECT_GE(truck.velo, kTopOfFirstGear);
    sim.PlayAll({{{"touch_end", {{"id", 1}}}},
                 {{"touch_begin", {{"id", 2}, {"at", "GUIGameControls/Brake"}}}},
                 {{"seconds", 4}}});
    EXPECT_NEAR(truck.velo, 0, 0.1f) << "stopped";
    EXPECT_FALSE(sim.State()["shared"]["LevelManager"]["gameEnded"].get<bool>())
        << "the cargo fell off";
}

TEST_P(TrailerLevel, IsNotWonWithoutTheTrailer) {
    // The same route without the reversing onto the king pin: the truck alone reaches the zone.
    const json full = Routes()[GetParam()];
    json route = json::array();
    for (const json& w : full)
        if (w.size() < 3 || w[2].get<float>() > 0) route.push_back(w);
    const json state = Play(GetParam(), route);
    EXPECT_EQ(Field(state, "GUIResults/Result", "text"), "Time Out!");
    EXPECT_EQ(Field(state, "LevelManager", "cause"), "Time is up");
    EXPECT_EQ(state["shared"]["LevelManager"]["nextLevel"], 0);
    EXPECT_TRUE(state["prefs"].empty()) << state["prefs"].dump();
}

INSTANTIATE_TEST_SUITE_P(Levels, TrailerLevel, ::testing::ValuesIn(LevelsWithTrailer(true)),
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
