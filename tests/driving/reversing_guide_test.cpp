#include <gtest/gtest.h>

#include <cmath>

#include "driving/reversing_guide.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// A four-wheeled car on flat ground with a wheelbase of 3 m (steered axle at z = 1.5, fixed at
// z = -1.5) and its guide on the rear bumper (z = -2), four marks 1 m of travel apart.
json Car(int gear) {
    auto wheel = [](const char* name, float x, float z) {
        return json{{"name", name},
                    {"position", {x, 0, z}},
                    {"components",
                     {{{"type", "WheelCollider"},
                       {"radius", 0.4},
                       {"suspensionDistance", 0.3},
                       {"suspensionSpring", {{"spring", 30000}, {"damper", 3000}}}}}}};
    };
    json marks = json::array();
    for (int i = 1; i <= 4; ++i) marks.push_back({{"name", "Mark" + std::to_string(i)}});
    return {{"objects",
             {{{"name", "Ground"},
               {"position", {0, -0.5, 0}},
               {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}},
              {{"name", "Car"},
               {"position", {0, 0.6, 0}},
               {"components",
                {{{"type", "Rigidbody"}, {"mass", 1000}},
                 {{"type", "BoxCollider"}, {"center", {0, 0.5, 0}}, {"size", {2, 0.6, 4}}},
                 {{"type", "Drivetrain"}, {"gear", gear}}}},
               {"children",
                {wheel("FL", -1, 1.5),
                 wheel("FR", 1, 1.5),
                 wheel("RL", -1, -1.5),
                 wheel("RR", 1, -1.5),
                 {{"name", "Guide"},
                  {"position", {0, 0, -2}},
                  {"components",
                   {{{"type", "ReversingGuide"},
                     {"drivetrain", "#Car"},
                     {"steeredWheels", {"#Car/FL", "#Car/FR"}},
                     {"fixedWheels", {"#Car/RL", "#Car/RR"}},
                     {"spacing", 1}}}},
                  {"children", marks}}}}}}}};
}

class ReversingGuideTest : public testing_support::GameTest {
  protected:
    void Drive(int gear, float steer) {
        OpenDocument(Car(gear));
        for (const char* w : {"Car/FL", "Car/FR"})
            Object(w).GetComponent<WheelCollider>()->steerAngle = steer;
        Frames(20);
    }
    // A mark's place in the car's own frame, seen from above.
    Vector2 Mark(int i) {
        Vector3 local = Object("Car").transform().InverseTransformPoint(
            Object("Car/Guide/Mark" + std::to_string(i)).transform().position());
        return {local.x, local.z};
    }
};

TEST_F(ReversingGuideTest, MarksFollowTheTurnTheSteeringMakes) {
    for (float steer : {0.0f, 20.0f, -20.0f}) {
        SCOPED_TRACE(steer);
        Drive(0, steer);
        ASSERT_TRUE(Object("Car/Guide/Mark1").activeSelf());
        EXPECT_NEAR(Object("Car/Guide/Mark1").transform().position().y, 0.03f, 0.01f);
        if (steer == 0) {
            for (int i = 1; i <= 4; ++i) {
                EXPECT_NEAR(Mark(i).x, 0, 0.02f);
                EXPECT_NEAR(Mark(i).y, -2.0f - i, 0.02f);
            }
            continue;
        }
        // About a centre level with the fixed axle, on the side the wheels turn to, every mark
        // as far from it as the bumper, one metre of the axle's arc apart.
        const float radius = 3 / std::tan(glm::radians(steer));
        const Vector2 centre{radius, -1.5f};
        const float bumper = glm::distance(Vector2{0, -2}, centre);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_NEAR(glm::distance(Mark(i), centre), bumper, 0.02f);
            // Backing with the wheels to the right swings the tail to the right.
            EXPECT_GT(Mark(i).x * steer, 0);
        }
        const float swept = glm::radians(Angle(Mark(1) - centre, Mark(3) - centre));
        EXPECT_NEAR(swept, 2 / std::abs(radius), 0.005f);
    }
}

TEST_F(ReversingGuideTest, HiddenOutsideReverse) {
    for (int gear : {1, 2}) {
        SCOPED_TRACE(gear);
        Drive(gear, 10);
        EXPECT_FALSE(Object("Car/Guide").GetComponent<driving::ReversingGuide>()->showing);
        for (int i = 1; i <= 4; ++i)
            EXPECT_FALSE(Object("Car/Guide/Mark" + std::to_string(i)).activeSelf());
    }
}

}  // namespace
