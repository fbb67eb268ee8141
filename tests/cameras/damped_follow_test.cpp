/*
 * Runs one set of chase camera checks over two component kinds, chosen by the type name each test
 * run receives and read through DampedFollow. Chase builds a scene as JSON, a test opens it and
 * steps frames or seconds, then compares usedDistance and the camera's transform with positions
 * worked out by hand. With gravity off the truck keeps its height, so the expected camera height
 * is fixed as well. Distances ease over time, so tests run for seconds before the closest
 * comparisons.
 */
#include <gtest/gtest.h>

#include "cameras/damped_follow.h"
#include "platform/physics/physics.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using cameras::DampedFollow;
using nlohmann::json;

// A truck floating without gravity, so a set speed stays, and a chase camera behind it.
json Chase(const char* kind, json settings) {
    json camera = {{"type", kind}, {"target", "#Truck"}, {"parentRigidbody", "#Truck"}};
    // The test's settings go in last, so they add to these keys or replace them.
    camera.update(settings);
    return {{"objects",
             {{{"name", "Truck"},
               {"rotation", {0, 90, 0}},
               {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}}}},
              {{"name", "Cam"}, {"position", {0, 2, 0}}, {"components", {camera}}}}}};
}

class DampedFollowTest : public testing_support::GameTest,
                         public testing::WithParamInterface<const char*> {
  protected:
    DampedFollow& Cam() { return *Object("Cam").GetComponent<DampedFollow>(); }
    Transform& CamTransform() { return Object("Cam").transform(); }
    Transform& Truck() { return Object("Truck").transform(); }
    void Drive(float speed) {
        Object("Truck").GetComponent<Rigidbody>()->SetVelocity(Truck().forward() * speed);
    }
};

TEST_P(DampedFollowTest, SettlesBehindAtItsDistanceLookingAboveTheTarget) {
    OpenDocument(Chase(GetParam(), {{"lookAtHeight", 1.5}, {"distanceSnapTime", 0.5}}));
    Frames(1);
    // With a distance of 20 to reach, a value under 2 after one frame shows that the easing starts
    // near 0.
    EXPECT_LT(Cam().usedDistance, 2) << "it starts at the truck and moves out";
    Seconds(10);
    EXPECT_NEAR(Cam().usedDistance, 20, 1e-3);
    // Heading +x: the camera sits 20 behind on -x, at the truck's height plus 5.
    EXPECT_NEAR(glm::distance(CamTransform().position(), Vector3(-20, 5, 0)), 0, 1e-2);
    Vector3 look = glm::normalize(Vector3(0, 1.5f, 0) - CamTransform().position());
    EXPECT_NEAR(glm::dot(CamTransform().forward(), look), 1, 1e-5);
    EXPECT_EQ(Cam().lookAtVector, Vector3(0, 1.5f, 0));
}

TEST_P(DampedFollowTest, SpeedLengthensTheDistanceByItsMultiplier) {
    OpenDocument(Chase(GetParam(), {{"distanceSnapTime", 0.2}}));
    Frames(1);
    Drive(10);
    Seconds(3);
    EXPECT_NEAR(Cam().usedDistance, 20, 1e-3) << "a multiplier of 0 ignores the speed";
    Cam().distanceMultiplier = 0.5f;
    Seconds(3);
    // The settled distance is 20 + 0.5 * 10 = 25: the base distance plus the multiplier times the
    // speed.
    EXPECT_NEAR(Cam().usedDistance, 25, 1e-2);
    Vector3 flat = CamTransform().position() - Truck().position();
    flat.y = 0;
    EXPECT_NEAR(glm::length(flat), 25, 0.5) << "still behind the moving truck";
}

TEST_P(DampedFollowTest, EveryDistanceSettlesBehindTheTarget) {
    // These values lie around 180 and beyond 360. If the distance were eased like an angle, 200
    // would be reached as -160, and the camera would head out on the wrong side.
    for (float distance : {179.0f, 200.0f, 400.0f}) {
        SCOPED_TRACE(distance);
        OpenDocument(Chase(GetParam(), {{"distance", distance}, {"distanceSnapTime", 1}}));
        Frames(1);
        EXPECT_GT(Cam().usedDistance, 0) << "heading out, never the other way";
        Seconds(20);
        EXPECT_NEAR(Cam().usedDistance, distance, 1e-2);
        const Vector3 settled = CamTransform().position();
        EXPECT_NEAR(glm::distance(settled, Vector3(-distance, 5, 0)), 0, 0.05);
        Frames(1);
        EXPECT_NEAR(glm::distance(CamTransform().position(), settled), 0, 1e-3) << "it stays";
    }
}

TEST_P(DampedFollowTest, BothReferencesAreNeeded) {
    for (const char* missing : {"target", "parentRigidbody"}) {
        json scene = Chase(GetParam(), json::object());
        // Index 1 is the camera object and component 0 its follow script. With either reference
        // gone, the position must equal the start exactly, so not even one eased step is allowed.
        scene["objects"][1]["components"][0].erase(missing);
        OpenDocument(scene);
        Frames(10);
        EXPECT_EQ(CamTransform().position(), Vector3(0, 2, 0)) << missing;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DampedFollowTest,
                         testing::Values("smootfolowcamera", "SmoothFollow2"));

}  // namespace
