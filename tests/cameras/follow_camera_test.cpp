/*
 * Checks a follow camera that keeps a fixed flat distance behind its target while its heading and
 * height ease in. Each test starts from the same scene, with the camera well away from the truck,
 * and changes the truck or the target reference between frames. Behind gives the resting position
 * and LookError the aiming error, so settled states are compared with geometry and not with
 * recorded numbers.
 */
#include <gtest/gtest.h>

#include "cameras/follow_camera.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using cameras::SmoothFollow3;
using nlohmann::json;

const json kChase = json::parse(R"({"objects": [
  {"name": "Truck", "position": [3, 1, 4], "rotation": [0, 30, 0]},
  {"name": "Trailer", "position": [-20, 0, 10], "rotation": [0, 200, 0]},
  {"name": "Cam", "position": [30, 12, -8], "components": [{"type": "SmoothFollow3", "target": "#Truck"}]}
]})");

class SmoothFollow3Test : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kChase);
    }
    Transform& Cam() { return Object("Cam").transform(); }
    Transform& Truck() { return Object("Truck").transform(); }
    // Where the camera settles: `distance` behind the heading, `height` above.
    Vector3 Behind(const Transform& target, float distance = 10, float height = 5) {
        // Only the yaw of the target counts. For the truck at (3, 1, 4) with yaw 30 the heading is
        // (0.5, 0, 0.866), which gives about (-2, 6, -4.66).
        Vector3 p = target.position() - (Euler(0, target.eulerAngles().y, 0) * kForward) * distance;
        p.y = target.position().y + height;
        return p;
    }
    float LookError(Vector3 point) {
        // One minus the cosine of the angle between the view and the point: 0 when the camera
        // looks straight at it, 2 when it looks directly away.
        return 1 - glm::dot(Cam().forward(), glm::normalize(point - Cam().position()));
    }
};

TEST_F(SmoothFollow3Test, SettlesBehindAndAboveARestingTruckLookingAtIt) {
    Seconds(8);
    EXPECT_NEAR(glm::distance(Cam().position(), Behind(Truck())), 0, 1e-3);
    EXPECT_NEAR(LookError(Truck().position()), 0, 1e-6);
}

TEST_F(SmoothFollow3Test, KeepsFollowingADrivingTruck) {
    Seconds(8);
    // Drive along the heading at 10 m/s.
    Vector3 step = Truck().forward() * (10.0f / 60.0f);
    for (int i = 0; i < 300; ++i) {
        Truck().localPosition += step;
        Frames(1);
        Vector3 flat = Cam().position() - Truck().position();
        flat.y = 0;
        // The flat distance is held on every frame of the drive, not just once settled, since only
        // the heading and the height are eased.
        ASSERT_NEAR(glm::length(flat), 10, 1e-3) << "frame " << i;
    }
    EXPECT_NEAR(glm::distance(Cam().position(), Behind(Truck())), 0, 1e-3);
    EXPECT_NEAR(LookError(Truck().position()), 0, 1e-6);
}

TEST_F(SmoothFollow3Test, TurnsTheShorterWayRound) {
    Truck().SetEulerAngles({0, 350, 0});
    Seconds(8);
    Truck().SetEulerAngles({0, 10, 0});
    // From 350 to 10 the short way is 20 degrees through 0, so the yaw stays within 10 of 0. The
    // long way would pass 180 and fail at once.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        float yaw = Cam().eulerAngles().y;
        ASSERT_LE(std::fabs(Mathf::DeltaAngle(0, yaw)), 10.01f)
            << "yaw " << yaw << " at frame " << i;
    }
    EXPECT_NEAR(Mathf::DeltaAngle(Cam().eulerAngles().y, 10), 0, 0.01f);
}

TEST_F(SmoothFollow3Test, ANewTargetTakesTheCameraThereAtOnceThenEasesItsHeadingAndHeight) {
    Seconds(8);
    float yaw = Cam().eulerAngles().y;
    float height = Cam().position().y;
    Cam().gameObject().GetComponent<SmoothFollow3>()->target =
        Ref<Transform>(&Object("Trailer").transform(), Object("Trailer").lifetime());
    Frames(1);
    Transform& trailer = Object("Trailer").transform();
    Vector3 flat = Cam().position() - trailer.position();
    flat.y = 0;
    EXPECT_NEAR(glm::length(flat), 10, 1e-3);
    // One frame covers 3/60 of the remaining turn and 2/60 of the remaining height. From yaw 30 to
    // 200 that is 170 * 0.05 = 8.5 degrees; from height 6 to 5 it gives about 5.967.
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, Cam().eulerAngles().y),
                Mathf::DeltaAngle(yaw, 200) * 3 / 60.0f, 0.05f);
    EXPECT_NEAR(Cam().position().y, height + (5 - height) * 2 / 60.0f, 1e-3);
    EXPECT_NEAR(LookError(trailer.position()), 0, 1e-6);
    Seconds(8);
    EXPECT_NEAR(glm::distance(Cam().position(), Behind(trailer)), 0, 1e-3);
}

TEST_F(SmoothFollow3Test, WithoutATargetTheFrameIsSkipped) {
    Cam().gameObject().GetComponent<SmoothFollow3>()->target = {};
    Frames(5);
    // SetUp runs no frame after opening the scene, so the camera must still be exactly where the
    // document put it.
    EXPECT_EQ(Cam().position(), Vector3(30, 12, -8));
}

}  // namespace
