/*
 * Checks an orbit camera that turns with the mouse, zooms with the wheel and keeps its angles and
 * distance within limits. The clamping function is tested alone on a table; the other tests open a
 * scene, run a first frame so the camera takes up its starting angles, then feed mouse input one
 * frame at a time. Expected rebuilds the position from the camera's own angles and distance, which
 * ties the transform to that state.
 */
#include <gtest/gtest.h>

#include "cameras/orbit_camera.h"
#include "platform/physics/physics.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using cameras::camera;
using nlohmann::json;

struct ClampCase {
    float angle, min, max, expected;
};

class ClampAngleTest : public testing::TestWithParam<ClampCase> {};

// An angle beyond 360 either way is moved by a single turn before the limits apply, so the result
// can still be a whole turn from zero.
TEST_P(ClampAngleTest, TakesOffOneTurnAtMostThenClamps) {
    const ClampCase& c = GetParam();
    EXPECT_EQ(camera::ClampAngle(c.angle, c.min, c.max), c.expected);
}

// For instance -370 becomes -10, inside its limits, and 720 becomes 360 and not 0, as only one
// turn comes off. An angle of exactly 360 is left alone, and equal limits of 45 force 45.
INSTANTIATE_TEST_SUITE_P(
    Orbit, ClampAngleTest,
    testing::Values(ClampCase{-400, -1000, 1000, -40}, ClampCase{400, -1000, 1000, 40},
                    ClampCase{-720, -1000, 1000, -360}, ClampCase{720, -1000, 1000, 360},
                    ClampCase{360, -1000, 1000, 360}, ClampCase{10, 45, 45, 45},
                    ClampCase{80, 0, 60, 60}, ClampCase{-370, -20, 20, -10}));

// A camera facing yaw 30, pitch 10, orbiting a truck at (5, 0, 5).
const json kOrbit = json::parse(R"({"objects": [
  {"name": "Truck", "position": [5, 0, 5]},
  {"name": "Cam", "rotation": [10, 30, 0], "components": [{"type": "camera", "cam_target": "#Truck"}]}
]})");

class OrbitCameraTest : public testing_support::GameTest {
  protected:
    // The zoom step depends on the frame length, so the amounts expected below hold for 0.02 s
    // frames.
    OrbitCameraTest() { frameSeconds = 0.02f; }
    void Open(json scene = kOrbit) {
        OpenDocument(scene);
        Frames(1);
    }
    camera& Cam() { return *Object("Cam").GetComponent<camera>(); }
    Transform& CamTransform() { return Object("Cam").transform(); }
    // Sets the mouse state and runs one frame with it, so the checks that follow see its effect.
    void Input(bool middle, float dx, float dy, float scroll) {
        InputState& in = engine().input;
        in.mouseHeld[2] = middle;
        in.mouseDelta = {dx, dy};
        in.scrollWheel = scroll;
        Frames(1);
    }
    // Where the camera must be for its angles and distance around the truck.
    Vector3 Expected() {
        // The pitch is in y and the yaw in x, so they go into Euler in that order.
        Quaternion r = Euler(Cam().y, Cam().x, 0);
        return Object("Truck").transform().position() + Vector3(0, Cam().cam_target_height, 0) -
               (r * kForward) * Cam().cam_distance;
    }
};

TEST_F(OrbitCameraTest, FirstFrameKeepsTheStartingYawAndClampsThePitch) {
    Open();
    EXPECT_NEAR(Cam().x, 30, 1e-3);
    // The scene's pitch of 10 is lifted to 45 by the default limits, which also hold it there when
    // the mouse moves up or down.
    EXPECT_EQ(Cam().y, 45);
    Vector3 p = CamTransform().position();
    Vector3 e = Expected();
    EXPECT_NEAR(glm::distance(p, e), 0, 1e-4);
    EXPECT_NEAR(glm::distance(p, Vector3(5, 1, 5)), 12, 1e-4);
    // It faces the point above the truck.
    Vector3 toTarget = glm::normalize(Vector3(5, 1, 5) - p);
    EXPECT_NEAR(glm::dot(CamTransform().forward(), toTarget), 1, 1e-5);
}

TEST_F(OrbitCameraTest, DefaultsLetOnlyTheYawChange) {
    Open();
    Input(true, 1, 3, 0);
    EXPECT_NEAR(Cam().x, 35, 1e-3) << "5 degrees per unit of axis";
    EXPECT_EQ(Cam().y, 45);
    Input(false, 4, 4, 5);
    EXPECT_NEAR(Cam().x, 35, 1e-3) << "no turning without the middle button";
    EXPECT_EQ(Cam().cam_distance, 12) << "scroll cannot leave 12 between limits of 12";
    EXPECT_NEAR(glm::distance(CamTransform().position(), Expected()), 0, 1e-4);
}

TEST_F(OrbitCameraTest, WideLimitsLetTheWheelZoomAndThePitchMove) {
    json scene = kOrbit;
    // With the default limits neither the zoom nor the pitch could move, so all four are widened.
    scene["objects"][1]["components"][0].update({{"min_cam_distance", 2},
                                                 {"max_cam_distance", 50},
                                                 {"y_min_limit", -80},
                                                 {"y_max_limit", 80}});
    Open(scene);
    EXPECT_NEAR(Cam().y, 10, 1e-3);
    Input(false, 0, 0, 1);
    EXPECT_NEAR(Cam().cam_distance, 4, 1e-4) << "+1 for 0.02 s at rate 20 brings it 8 closer";
    Input(false, 0, 0, 1);
    // Another step of 8 would take the distance from 4 to -4, so it stops at the minimum of 2.
    EXPECT_EQ(Cam().cam_distance, 2);
    Input(true, 0, 1, 0);
    // Moving the mouse up lowers the pitch, here from 10 to 7.6.
    EXPECT_NEAR(Cam().y, 10 - 2.4f, 1e-4);
}

TEST_F(OrbitCameraTest, FollowsAMovingTargetRigidly) {
    Open();
    Vector3 offset = CamTransform().position() - Object("Truck").transform().position();
    Quaternion rotation = CamTransform().rotation();
    for (int i = 0; i < 5; ++i) {
        // The target jumps on all three axes, and the offset must be the same after one frame, so
        // no smoothing may lag behind it.
        Object("Truck").transform().localPosition += Vector3(1, 0.5f, -2);
        Frames(1);
        EXPECT_NEAR(glm::distance(
                        CamTransform().position() - Object("Truck").transform().position(), offset),
                    0, 1e-4);
    }
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::fabs(glm::dot(CamTransform().rotation(), rotation)), 1, 1e-6);
}

TEST_F(OrbitCameraTest, ARigidBodyOnTheCameraStopsTurning) {
    json scene = kOrbit;
    scene["objects"][1]["components"].push_back({{"type", "Rigidbody"}, {"useGravity", false}});
    Open(scene);
    // The scene leaves freezeRotation unset, so it is the camera script that turns it on and keeps
    // physics from spinning the camera.
    EXPECT_TRUE(Object("Cam").GetComponent<Rigidbody>()->freezeRotation);
}

TEST_F(OrbitCameraTest, AMissingTargetLeavesTheCameraWhereItIs) {
    Open();
    Vector3 before = CamTransform().position();
    engine().Destroy(Object("Truck"));
    Frames(1);
    // A drag that would add 5 degrees must not even change the stored yaw: without a target the
    // input is left unread, so no turn is saved up.
    Input(true, 1, 0, 0);
    EXPECT_EQ(CamTransform().position(), before);
    EXPECT_NEAR(Cam().x, 30, 1e-3);
}

}  // namespace
