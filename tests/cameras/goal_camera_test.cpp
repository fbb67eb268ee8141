/*
 * Checks a camera that stands behind the way its target travels and aims at a point ahead of it.
 * Tests set the truck's velocity, wait for the camera to settle and pass ExpectFraming the yaw the
 * camera should look along, which differs from the truck's own yaw when reversing. The expected
 * spot comes from the truck's current position, so the checks hold while it moves.
 */
#include <gtest/gtest.h>

#include "cameras/goal_camera.h"
#include "platform/physics/physics.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using cameras::GoalCamera;
using nlohmann::json;

// A truck gliding without gravity, so that each case sets the way it travels.
const json kRig = json::parse(R"({"objects": [
  {"name": "Truck", "position": [3, 1, 4], "rotation": [0, 30, 0],
   "components": [{"type": "Rigidbody", "useGravity": false}],
   "children": [{"name": "TopView", "components": [
     {"type": "CameraFraming", "distance": 0.5, "height": 40, "lookAhead": 4, "followTravel": false}]}]},
  {"name": "Cam", "position": [30, 12, -8], "components": [
    {"type": "GoalCamera", "target": "#Truck", "distance": 16, "height": 9, "lookAhead": 10}]}
]})");

class GoalCameraTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kRig);
    }
    Transform& Cam() { return Object("Cam").transform(); }
    Transform& Truck() { return Object("Truck").transform(); }
    void Drive(float speed) {
        // The speed is signed along the truck's heading, so a negative value reverses it without
        // turning it.
        Object("Truck").GetComponent<Rigidbody>()->SetVelocity(Truck().forward() * speed);
    }
    // Where the camera settles when it looks along `yaw`: behind, above, aiming ahead.
    void ExpectFraming(float yaw, float distance, float height, float ahead) {
        const Vector3 travel = Euler(0, yaw, 0) * kForward;
        Vector3 spot = Truck().position() - travel * distance;
        spot.y = Truck().position().y + height;
        EXPECT_NEAR(glm::distance(Cam().position(), spot), 0, 0.05f);
        const Vector3 aim = glm::normalize(Truck().position() + travel * ahead - Cam().position());
        EXPECT_NEAR(glm::dot(Cam().forward(), aim), 1, 1e-4);
    }
};

TEST_F(GoalCameraTest, StandsHighBehindAndLooksAheadOfTheTruck) {
    Seconds(8);
    ExpectFraming(30, 16, 9, 10);
    Drive(5);
    Seconds(4);
    ExpectFraming(30, 16, 9, 10);
}

TEST_F(GoalCameraTest, SwingsRoundWhileReversingAndBackWhenDrivingOn) {
    struct Step {
        float speed;
        float yaw;  // the way the camera looks once settled
    };
    // A creep slower than the dead band keeps the side the camera is on.
    const Step steps[] = {{-2, 210}, {0.3f, 210}, {0, 210}, {2, 30}, {-0.3f, 30}};
    for (const Step& step : steps) {
        Drive(step.speed);
        Seconds(8);
        SCOPED_TRACE(testing::Message() << "speed " << step.speed);
        ExpectFraming(step.yaw, 16, 9, 10);
    }
}

TEST_F(GoalCameraTest, ATargetsFramingLooksDownFromAboveAndNeverSwings) {
    // TopView sits at the truck's own position and carries a CameraFraming, whose 0.5, 40 and 4
    // replace the camera's 16, 9 and 10. Its followTravel is off, so reversing leaves the yaw at
    // 30.
    Cam().gameObject().GetComponent<GoalCamera>()->target =
        Ref<Transform>(&Object("Truck/TopView").transform(), Object("Truck/TopView").lifetime());
    Drive(-2);
    Seconds(8);
    ExpectFraming(30, 0.5f, 40, 4);
    // The aim runs 4.5 along and 40 down, so its y is about -40 / 40.25 = -0.994.
    EXPECT_LT(Cam().forward().y, -0.99f);
}

}  // namespace
