// The truck's parking sensors beep faster as a wall comes nearer, ahead in a forward gear and
// behind in reverse, and keep quiet beyond their range; what the truck drives on, the road and
// a hump, is no obstacle.
#include <gtest/gtest.h>

#include "driving/parking_aid.h"
#include "platform/physics/physics.h"
#include "support/game_test.h"

namespace {

using namespace platform;

TEST(ParkingAid, BeepsFasterAsTheWallComesNearerAheadOrBehind) {
    // Level 7's first block faces the start at z = 32.5, across x = -4 to 2.
    constexpr float kFace = 32.5f;
    struct Case {
        const char* what;
        float gap;      // m from the bumper's sensors facing the block to it
        bool backedUp;  // the tail faces the block
        bool reverse;   // in reverse gear
        int pips;       // in two seconds, at least
        int most;       // and at most
    };
    const Case cases[] = {
        {"beyond the range", 2.5f, false, false, 0, 0},
        {"1.5 m ahead", 1.5f, false, false, 3, 5},
        {"0.4 m ahead", 0.4f, false, false, 12, 17},
        {"1.5 m behind, reversing", 1.5f, true, true, 3, 5},
        {"1.5 m ahead, reversing: behind is clear", 1.5f, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = testing_support::OpenGameLevel("level_7");
        sim->ObjectAt("Cargo").SetActive(false);
        GameObject& truck = sim->ObjectAt("Truck");
        truck.GetComponent<Rigidbody>()->isKinematic = true;
        auto& aid = *truck.GetComponent<driving::ParkingAid>();
        auto& drivetrain = *truck.GetComponent<Drivetrain>();
        const GameObject& bumper = *(c.backedUp ? aid.rear : aid.front);
        // Facing it or backed up to it, the watched sensors stand `gap` short of the block.
        const float reach = std::abs(bumper.transform().localPosition.z) + 0.16f;
        Vector3 at = truck.transform().position();
        at.z = kFace - reach - c.gap;
        if (c.backedUp) truck.transform().SetRotation(Euler({0, 180, 0}));
        truck.transform().SetPosition(at);
        if (c.reverse) drivetrain.gear = 0;
        const int before = testing_support::SoundStarts(sim->engine(), "sensor");
        sim->RunFrames(120);
        const int pips = testing_support::SoundStarts(sim->engine(), "sensor") - before;
        EXPECT_GE(pips, c.pips);
        EXPECT_LE(pips, c.most);
        if (c.pips > 0)
            EXPECT_NEAR(aid.distance, c.gap, 0.05f);
        else
            EXPECT_EQ(aid.distance, -1);
    }
}

TEST(ParkingAid, HearsNoObstacleInAHumpAhead) {
    // Level 6's hump, three times its size: its first slope rises across the rays' height
    // (0.9 m) about 1.5 m ahead of a bumper at z = 28.
    struct Case {
        const char* what;
        ColliderRole role;  // of the hump's slopes and top
        bool beeps;
    };
    const Case cases[] = {
        {"a hump to drive over", ColliderRole::Drivable, false},
        {"the same, were it a wall", ColliderRole::Obstacle, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto sim = testing_support::OpenGameLevel("level_6");
        sim->ObjectAt("Cargo").SetActive(false);
        GameObject& hump = sim->ObjectAt("Ramp1");
        hump.transform().localScale = {3, 3, 3};
        for (Collider* part : hump.GetComponentsInChildren<Collider>()) part->role = c.role;
        GameObject& truck = sim->ObjectAt("Truck");
        truck.GetComponent<Rigidbody>()->isKinematic = true;
        auto& aid = *truck.GetComponent<driving::ParkingAid>();
        Vector3 at = truck.transform().position();
        at.z = 28 - aid.front->transform().localPosition.z;
        truck.transform().SetPosition(at);
        const int before = testing_support::SoundStarts(sim->engine(), "sensor");
        sim->RunFrames(60);
        EXPECT_EQ(testing_support::SoundStarts(sim->engine(), "sensor") > before, c.beeps);
        EXPECT_EQ(aid.distance >= 0, c.beeps) << aid.distance;
    }
}

}  // namespace
