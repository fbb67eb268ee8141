/*
 * Builds a trailer, a parking zone and a truck in code, lets physics run, and checks when the two
 * vehicles couple and when that wins the level. The king pin on the trailer refers to the truck's
 * coupling point and to the trailer's goal. Once the points meet slowly enough, both are marked as
 * coupled, the trailer gains a joint and the goal becomes enabled; only then does standing in the
 * zone end the level.
 */
#include <gtest/gtest.h>

#include "level/level_manager.h"
#include "objects/coupling_point.h"
#include "objects/goal_trigger.h"
#include "objects/king_pin.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using level::LevelManager;
using objects::arabacarpma;
using objects::enganche;
using objects::pernorey;

// A trailer floating at the origin with its king pin at its front (z = 2), a parking zone
// around it, and a small truck whose coupling point trails 1 m behind it, `gap` ahead of the
// pin, closing in at `speed`.
class CouplingTest : public testing_support::GameTest {
  protected:
    void Build(float gap, float speed) {
        // Run again here so that each call, including those in a loop within one test, starts
        // afresh.
        SetUp();
        // The scene name supplies the level number: winning in "level_4" sets nextLevel to 5.
        engine().OpenScene(std::make_unique<Scene>("level_4"));
        auto& result = engine().CreateObject("Result").AddComponent<ScreenText>();
        auto& lm = engine().CreateObject("LevelManager").AddComponent<LevelManager>();
        lm.resultLabel = result.ref<ScreenText>();

        GameObject& zone = engine().CreateObject("WinPoint");
        auto& zoneBox = zone.AddComponent<BoxCollider>();
        // Reaches from z = -4 to 4, so the trailer, which spans -2 to 2, is inside from the start.
        zoneBox.size = {4, 4, 8};
        zoneBox.isTrigger = true;

        trailer = &engine().CreateObject("Trailer");
        trailer->AddComponent<Rigidbody>().useGravity = false;
        trailer->AddComponent<BoxCollider>().size = {2, 1, 4};
        goal = &trailer->AddComponent<arabacarpma>();
        goal->levelManager = lm.ref<LevelManager>();
        GameObject& pinObject = engine().CreateObject("KingPin", trailer);
        pinObject.transform().localPosition = {0, 0, 2};
        pin = &pinObject.AddComponent<pernorey>();
        pin->meta = goal->ref<arabacarpma>();

        truck = &engine().CreateObject("Truck");
        // The coupling point sits 1 m behind this, at 2 + gap, and the pin is at 2, so they start
        // exactly `gap` apart: for 0.3 the truck is at 3.3 and the point at 2.3. The truck's box
        // ends 0.5 m behind its centre, so the bodies start clear of each other.
        truck->transform().localPosition = {0, 0, 3 + gap};
        auto& body = truck->AddComponent<Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({0, 0, -speed});
        truck->AddComponent<BoxCollider>().size = {1, 1, 1};
        GameObject& point = engine().CreateObject("Coupling", truck);
        point.transform().localPosition = {0, 0, -1};
        coupling = &point.AddComponent<enganche>();
        pin->acople = coupling->ref<enganche>();
    }
    GameObject* trailer = nullptr;
    GameObject* truck = nullptr;
    arabacarpma* goal = nullptr;
    pernorey* pin = nullptr;
    enganche* coupling = nullptr;
};

TEST_F(CouplingTest, CouplesOnlyWhenThePointsMeetSlowly) {
    struct Case {
        const char* what;
        float gap, speed;
        bool couples;
    } cases[] = {
        {"close and slow", 0.3f, 0.5f, true},
        {"close but fast", 0.3f, 3.0f, false},
        {"slow but too far", 1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(c.gap, c.speed);
        // Three frames of 1/60 s bring the fast truck 0.15 m closer and the slow one only 0.025 m.
        // The fast one ends up nearer to the pin, so its refusal can only come from its speed.
        Frames(3);
        EXPECT_EQ(pin->acoplado, c.couples);
        EXPECT_EQ(coupling->acoplado, c.couples);
        EXPECT_EQ(trailer->GetComponent<ConfigurableJoint>() != nullptr, c.couples);
        // One start over three frames shows that coupling happens once and is not repeated while
        // the points stay together.
        EXPECT_EQ(testing_support::SoundStarts(engine(), "coupling"), c.couples ? 1 : 0);
    }
}

TEST_F(CouplingTest, TheCoupledTrailerFollowsTheTruck) {
    Build(0.3f, 0.5f);
    Frames(3);
    ASSERT_TRUE(pin->acoplado);
    // Drives away from the trailer. Without a joint the trailer would stay at z = 0 and the
    // distance would grow from 3.3 to about 6.3.
    truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, 3});
    Seconds(1);
    // Held on the pin, the trailer keeps its distance behind the truck.
    float behind = truck->transform().position().z - trailer->transform().position().z;
    EXPECT_GT(trailer->transform().position().z, 1.0f);
    EXPECT_NEAR(behind, 3.3f, 0.2f);
}

TEST_F(CouplingTest, OnlyTheCoupledTrailerInTheZoneWins) {
    Build(1.0f, 0.0f);
    Seconds(1);  // the trailer stands in the zone, uncoupled
    EXPECT_FALSE(goal->enabled());
    EXPECT_FALSE(LevelManager::gameEnded);
    // At 0.5 m/s the 1 m gap would shrink to 0.5 m within the second, so the two couple somewhere
    // on the way in.
    truck->GetComponent<Rigidbody>()->SetVelocity({0, 0, -0.5f});
    Seconds(1);
    EXPECT_TRUE(pin->acoplado);
    EXPECT_TRUE(goal->enabled());
    EXPECT_TRUE(LevelManager::gameEnded);
    EXPECT_EQ(LevelManager::nextLevel, 5);
}

}  // namespace
