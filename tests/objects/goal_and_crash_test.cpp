/*
 * Builds small physics scenes in code, drops a crate into them and checks how the level ends when
 * the crate meets a goal zone or lands on something. The fixture opens a scene holding a level
 * manager and a result label. Each test then adds boxes, gives the crate one of the two detector
 * components and runs the clock. Outcomes are read from the static gameEnded flag, the label text,
 * the saved preferences and the sounds started.
 */
#include <gtest/gtest.h>

#include <string>

#include "level/level_manager.h"
#include "objects/cargo_crash_detector.h"
#include "objects/goal_trigger.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using level::LevelManager;
using objects::arabacarpma;
using objects::k_yeredustu;

// A level with a level controller, ground, a zone and a crate that falls onto what lies below.
class GoalAndCrashTest : public testing_support::GameTest {
  protected:
    // The table tests call this again for each row, so it must replace the scene and both
    // pointers. It must also leave gameEnded false, or the win from the WinPoint row would fail
    // the next row.
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("level_4"));
        auto& result = engine().CreateObject("Result").AddComponent<ScreenText>();
        levelManager = &engine().CreateObject("LevelManager").AddComponent<LevelManager>();
        levelManager->resultLabel = result.ref<ScreenText>();
        label = &result;
        Frames(1);
    }
    GameObject& Box(const std::string& name, Vector3 at, Vector3 size, bool trigger = false) {
        GameObject& o = engine().CreateObject(name);
        o.transform().localPosition = at;
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return o;
    }
    // A crate dropped from 2 m onto whatever stands at the origin.
    GameObject& Crate() {
        // The crate's underside starts at 1.5 m. A zone reaching from 0 to 2 m therefore overlaps
        // it from the start, while ground with its top at 0 is met only after a fall.
        GameObject& c = Box("Crate", {0, 2, 0}, {1, 1, 1});
        c.AddComponent<Rigidbody>();
        return c;
    }
    LevelManager* levelManager = nullptr;
    ScreenText* label = nullptr;
};

TEST_F(GoalAndCrashTest, OnlyTheZoneNamedWinPointWins) {
    // The match is on exact case: only the first spelling may win.
    const std::pair<const char*, bool> zones[] = {
        {"WinPoint", true}, {"winpoint", false}, {"WINPOINT", false}, {"Parking", false}};
    for (auto [name, wins] : zones) {
        SCOPED_TRACE(name);
        SetUp();
        Box("Terrain", {0, -0.5f, 0}, {50, 1, 50});
        Box(name, {0, 1, 0}, {4, 2, 4}, true);
        Crate().AddComponent<arabacarpma>().levelManager = levelManager->ref<LevelManager>();
        Seconds(2);  // the crate comes to rest inside the zone
        EXPECT_EQ(LevelManager::gameEnded, wins);
        // Winning level_4 saves the key of the level after it.
        EXPECT_EQ(engine().prefs->HasKey("level5"), wins);
    }
}

TEST_F(GoalAndCrashTest, NoWinAfterTheLevelEnded) {
    Box("Terrain", {0, -0.5f, 0}, {50, 1, 50});
    Box("WinPoint", {0, 1, 0}, {4, 2, 4}, true);
    // The level has to end before the crate exists, because the crate overlaps the zone as soon as
    // physics runs.
    levelManager->GameOver("Time Out!");
    Crate().AddComponent<arabacarpma>().levelManager = levelManager->ref<LevelManager>();
    Seconds(2);
    EXPECT_EQ(label->text, "Time Out!");
    EXPECT_FALSE(engine().prefs->HasKey("level5"));
}

TEST_F(GoalAndCrashTest, WinsOnceWhileStayingInTheZone) {
    Box("Terrain", {0, -0.5f, 0}, {50, 1, 50});
    Box("WinPoint", {0, 1, 0}, {4, 2, 4}, true);
    Crate().AddComponent<arabacarpma>().levelManager = levelManager->ref<LevelManager>();
    Seconds(1);
    ASSERT_TRUE(LevelManager::gameEnded);
    // A copy, so that a later rewrite of the label shows up as a difference.
    std::string won = label->text;
    levelManager->time = 0;  // a second win would now rate one star
    Seconds(1);
    EXPECT_EQ(label->text, won);
}

TEST_F(GoalAndCrashTest, CargoLosesOnTheGroundOrAForbiddenObjectOnly) {
    const std::pair<const char*, bool> below[] = {
        {"Terrain", true}, {"yasak", true}, {"terrain", false}, {"Yasak", false}, {"Truck", false}};
    for (auto [name, loses] : below) {
        SCOPED_TRACE(name);
        SetUp();
        Box(name, {0, -0.5f, 0}, {50, 1, 50});
        Crate().AddComponent<k_yeredustu>().levelManager = levelManager->ref<LevelManager>();
        Seconds(2);
        EXPECT_EQ(LevelManager::gameEnded, loses);
        EXPECT_EQ(label->text, loses ? "Cargo !! Crashed!" : "");
        // Exactly one start is expected, so a landing must not be reported twice.
        EXPECT_EQ(testing_support::SoundStarts(engine(), "cargo_fall"), loses ? 1 : 0);
        EXPECT_EQ(testing_support::SoundStarts(engine(), "lose"), loses ? 1 : 0);
    }
}

TEST_F(GoalAndCrashTest, ALandingAfterAWinChangesNothing) {
    Box("Terrain", {0, -0.5f, 0}, {50, 1, 50});
    Crate().AddComponent<k_yeredustu>().levelManager = levelManager->ref<LevelManager>();
    // Called while the crate is still in the air; it lands during the two seconds that follow.
    levelManager->Win();
    std::string won = label->text;
    Seconds(2);
    EXPECT_EQ(label->text, won);
    EXPECT_TRUE(engine().prefs->HasKey("level5"));
}

TEST_F(GoalAndCrashTest, OnlyTheBeginningOfAContactCounts) {
    // Resting on the ground since before the level ended, the cargo does not lose a level that
    // is (by some later change) running again.
    Box("Terrain", {0, -0.5f, 0}, {50, 1, 50});
    Crate().AddComponent<k_yeredustu>().levelManager = levelManager->ref<LevelManager>();
    // Set directly rather than through GameOver, so the label stays untouched. The landing happens
    // under this flag, and once it is cleared only a handler for continuing contacts could still
    // lose the level.
    LevelManager::gameEnded = true;
    Seconds(2);
    LevelManager::gameEnded = false;
    Seconds(1);
    EXPECT_FALSE(LevelManager::gameEnded);
    EXPECT_EQ(label->text, "");
}

}  // namespace
