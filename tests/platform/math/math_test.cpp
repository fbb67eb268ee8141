/*
 * Pins down the conventions that the rest of the game's geometry relies on: the sense and order of
 * rotations, the ranges of angles, and the edge rules of scalar helpers and rectangles. Rotations
 * are mostly compared by what they do to a vector, since different angle triples can describe the
 * same turn.
 */
#include <gtest/gtest.h>

#include "platform/math/math.h"

namespace {

using namespace platform;

// The tolerance is absolute and applies to each component separately, which suits vectors of about
// unit length.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(WorldConventions, EulerAnglesTurnForwardAsTheWorldDefines) {
    ExpectNear(Euler(0, 90, 0) * kForward, {1, 0, 0});   // yaw right
    ExpectNear(Euler(90, 0, 0) * kForward, {0, -1, 0});  // positive pitch looks down
    ExpectNear(Euler(0, 0, 90) * kRight, {0, 1, 0});     // roll about forward
    // Roll first, then pitch, then yaw, about the world axes.
    Quaternion composed = AngleAxis(30, kUp) * AngleAxis(20, kRight) * AngleAxis(10, kForward);
    // Quaternion products act from right to left, so the roll of 10 is applied first. Three
    // different angles and an uneven vector make a swapped order or axis visible.
    ExpectNear(Euler(20, 30, 10) * Vector3(0.3f, -0.5f, 0.8f),
               composed * Vector3(0.3f, -0.5f, 0.8f));
}

TEST(WorldConventions, EulerAnglesReadBackTheSameRotation) {
    const Vector3 cases[] = {{0, 0, 0},    {45, 0, 0},  {10, 200, 30},
                             {350, 10, 5}, {89, 45, 0}, {270, 0, 0}};
    for (Vector3 e : cases) {
        Vector3 back = EulerAngles(Euler(e));
        for (int i = 0; i < 3; ++i) {
            // Angles read back lie in [0, 360), so a pitch of -30 comes back as 330.
            EXPECT_GE(back[i], 0);
            EXPECT_LT(back[i], 360);
        }
        ExpectNear(Euler(back) * Vector3(0.2f, 0.7f, -0.4f), Euler(e) * Vector3(0.2f, 0.7f, -0.4f));
    }
    EXPECT_NEAR(EulerAngles(Euler(30, 0, 0)).x, 30, 1e-3);
    EXPECT_NEAR(EulerAngles(Euler(-30, 0, 0)).x, 330, 1e-3);
}

TEST(WorldConventions, LookRotationFacesTheDirectionWithUpKept) {
    Quaternion q = LookRotation({1, 0, 1});
    ExpectNear(q * kForward, glm::normalize(Vector3(1, 0, 1)));
    ExpectNear(q * kUp, kUp);
    // The direction is parallel to up, so their cross product is zero and cannot supply a sideways
    // axis.
    ExpectNear(LookRotation({0, -1, 0}) * kForward, {0, -1, 0});  // straight down still works
}

TEST(Mathf, AnglesGoTheShorterWay) {
    // 10 - 350 is -340, and adding a full turn gives 20. The result is signed, and an exact half
    // turn counts as +180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 540), 180);
    // The result is not wrapped: 350 plus half of 20 is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 2), 10) << "the factor is clamped";
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, -1), 0);
}

TEST(Mathf, SmoothDampArrivesWithoutOvershootAndAngleFormTakesTheShortWay) {
    // v carries the velocity from one call to the next, so each moving value needs its own
    // variable.
    float v = 0, x = 0;
    for (int i = 0; i < 300; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, 0.02f);
        ASSERT_LE(x, 10.0f);
    }
    EXPECT_NEAR(x, 10, 1e-3);
    float a = 350, av = 0;
    a = Mathf::SmoothDampAngle(a, 10, av, 0.3f, 0.02f);
    EXPECT_GT(a, 350) << "heads up through 360, not down through 180";
    // Far targets wrap modulo 360: from 0 toward 200 the value heads for -160.
    float d = 0, dv = 0;
    for (int i = 0; i < 500; ++i) d = Mathf::SmoothDampAngle(d, 200, dv, 0.1f, 0.02f);
    EXPECT_NEAR(d, -160, 1e-2);
}

TEST(Mathf, RoundsHalfToEven) {
    // These halves are exact in binary, so the ties are real: 57.5 and 58.5 both go to 58.
    const std::pair<float, int> cases[] = {{58.5f, 58}, {57.5f, 58}, {0.5f, 0},
                                           {-0.5f, 0},  {1.5f, 2},   {44.74f, 45}};
    for (auto [in, out] : cases) EXPECT_EQ(Mathf::RoundToInt(in), out) << in;
}

TEST(Mathf, ClampAndMoveTowards) {
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::Clamp(-1.0f, 0.0f, 1.0f), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 1, 0.3f), 0.3f);
    // 0.9 + 0.3 would pass the target, so the step stops at 1.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.9f, 1, 0.3f), 1);
    EXPECT_FLOAT_EQ(Angle(Vector2(0, 1), Vector2(1, 0)), 90);
    EXPECT_FLOAT_EQ(Angle(Vector2(0, 1), Vector2(-1, -1)), 135);
}

TEST(RectContains, LeftAndTopEdgesCountRightAndBottomDoNot) {
    // The rectangle covers x from 10 up to but not including 40, and y from 20 up to but not
    // including 60.
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    // A height of -50 from y = 100 spans 50 to 100, so 60 lies inside.
    EXPECT_TRUE((Rect{10, 100, 10, -50}).Contains({15, 60})) << "a negative height spans downward";
}

}  // namespace
