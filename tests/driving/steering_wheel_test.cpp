#include <gtest/gtest.h>

#include <cmath>

#include "driving/steering_wheel.h"
#include "platform/gui/gui_system.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using driving::kontrolmobile;
using nlohmann::json;

// The wheel on a 1920 x 1080 screen: its square is (8, 532, 540, 540) in GUI pixels and its
// centre (278, 278) in touch pixels.
class SteeringWheelTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().screen.width = 1920;
        engine().screen.height = 1080;
        engine().OpenScene(std::make_unique<Scene>("wheel"));
        text = &engine().CreateObject("SteeringText").AddComponent<ScreenText>();
        text->text = "7";
        wheel = &engine().CreateObject("Wheel").AddComponent<kontrolmobile>();
        wheel->kol = text->ref<ScreenText>();
        wheel->wheelFreeSpeed = 10;
    }
    void Touch(const char* verb, float x, float y, int id = 0) {
        sim().Play({{verb, {{"id", id}, {"x", x}, {"y", y}}}});
    }
    // A point at `degrees` from the top of the wheel, counter-clockwise, `radius` from its centre.
    static Vector2 Around(float degrees, float radius = 200) {
        float a = (90 + degrees) * Mathf::Deg2Rad;
        return {278 + radius * std::cos(a), 278 + radius * std::sin(a)};
    }
    void Grab(float degrees = 0, int id = 0) {
        Vector2 p = Around(degrees);
        Touch("touch_begin", p.x, p.y, id);
        Frames(1);
    }
    void MoveTo(float degrees, int id = 0, float radius = 200) {
        Vector2 p = Around(degrees, radius);
        Touch("touch_move", p.x, p.y, id);
        Frames(1);
    }
    ScreenText* text = nullptr;
    kontrolmobile* wheel = nullptr;
};

TEST_F(SteeringWheelTest, LaysItselfOutFromTheScreenHeightInTheSafeArea) {
    struct Case {
        ScreenInsets insets;
        Rect square;  // GUI pixels
        Vector2 centre;
    };
    const Case cases[] = {
        {{}, {8, 532, 540, 540}, {278, 278}},
        {{132, 132, 0, 0}, {140, 532, 540, 540}, {410, 278}},  // a notch on the left
        {{0, 0, 0, 40}, {8, 492, 540, 540}, {278, 318}},       // a home bar at the bottom
    };
    for (const Case& c : cases) {
        SetUp();
        engine().screen.insets = c.insets;
        Frames(1);
        EXPECT_EQ(wheel->wheelPosition(), c.square) << c.insets.left << "," << c.insets.bottom;
        EXPECT_EQ(wheel->wheelCenter(), c.centre) << c.insets.left << "," << c.insets.bottom;
    }
    EXPECT_EQ(wheel->wheelFreeSpeed, 550) << "the scene's own speed is replaced";
    EXPECT_EQ(text->text, "0") << "the first frame writes the starting angle";
}

TEST_F(SteeringWheelTest, AFingerTurnsItAroundItsCentre) {
    Frames(1);
    Grab(0);
    EXPECT_TRUE(wheel->wheelBeingHeld());
    MoveTo(40);  // counter-clockwise on the left half
    EXPECT_NEAR(wheel->angle, 40, 1e-3f);
    MoveTo(90);
    MoveTo(150);
    EXPECT_NEAR(wheel->angle, 150, 1e-3f);
    Frames(1);
    EXPECT_NEAR(std::stof(text->text), 150, 1e-3f) << "written at the start of the next frame";
    // Back clockwise and over the top to the right half.
    MoveTo(20);
    MoveTo(-30);
    EXPECT_NEAR(wheel->angle, 20 - 10, 1e-3f) << "the straddled part is not counted";
    MoveTo(-80);
    EXPECT_NEAR(wheel->angle, -40, 1e-3f);
}

TEST_F(SteeringWheelTest, DeadZoneAroundTheCentreHoldsTheAngle) {
    Frames(1);
    Grab(0);
    MoveTo(60);
    MoveTo(120, 0, 15);  // inside the dead zone: no change, but the direction is kept
    EXPECT_NEAR(wheel->angle, 60, 1e-3f);
    MoveTo(130);
    EXPECT_NEAR(wheel->angle, 70, 1e-3f) << "measured from the direction seen inside";
}

TEST_F(SteeringWheelTest, TurningOnStopsAtTheLimitEachWay) {
    Frames(1);
    Grab(0);
    // Steps that never land on the vertical through the centre.
    float a = 15;
    for (int i = 0; i < 24; ++i) MoveTo(a += 30);
    EXPECT_NEAR(wheel->angle, 500, 1e-3f);
    Grab(0, 1);  // a second finger is ignored
    EXPECT_NEAR(wheel->angle, 500, 1e-3f);
    sim().Play({{"touch_end", {{"id", 1}}}});
    for (int i = 0; i < 48; ++i) MoveTo(a -= 30);
    EXPECT_NEAR(wheel->angle, -500, 1e-3f);
}

TEST_F(SteeringWheelTest, ReleasedAtFiveHundredItReturnsInFiftyFiveFrames) {
    Frames(1);
    wheel->angle = 500;
    Grab(0);
    EXPECT_NEAR(wheel->angle, 500 - 550.0f / 60, 1e-3f) << "the grab frame still returns once";
    wheel->angle = 500;
    sim().Play({{"touch_end", {{"id", 0}}}});
    Frames(1);  // the release frame tracks the finger one last time
    EXPECT_FALSE(wheel->wheelBeingHeld());
    EXPECT_EQ(wheel->angle, 500);
    Frames(1);
    EXPECT_NEAR(wheel->angle, 500 - 9.1667f, 1e-3f);
    Frames(53);
    EXPECT_GT(wheel->angle, 0);
    Frames(1);
    EXPECT_EQ(wheel->angle, 0) << "the last step snaps to the centre";
}

TEST_F(SteeringWheelTest, OnlyATouchThatBeginsInsideGrabs) {
    Frames(1);
    Touch("touch_begin", 1000, 100);  // outside the square
    Frames(1);
    Touch("touch_move", 278, 400);
    Frames(1);
    EXPECT_FALSE(wheel->wheelBeingHeld());
    sim().Play({{"touch_end", {{"id", 0}}}});
    Frames(1);
    // The square's edges: left and top inclusive, right and bottom exclusive (GUI y = 1080 - y).
    const struct {
        float x, y;
        bool grabs;
    } edges[] = {{8, 548, true},   {547.9f, 548, true}, {548, 548, false},
                 {100, 548, true}, {100, 8.01f, true},  {100, 8, false}};
    for (auto e : edges) {
        SetUp();
        Frames(1);
        Touch("touch_begin", e.x, e.y);
        Frames(1);
        EXPECT_EQ(wheel->wheelBeingHeld(), e.grabs) << e.x << ", " << e.y;
    }
}

TEST_F(SteeringWheelTest, PausedTimeStopsTheReturnButNotTheFinger) {
    Frames(1);
    wheel->angle = 100;
    Time::SetTimeScale(0);
    Frames(5);
    EXPECT_EQ(wheel->angle, 100);
    Grab(0);
    MoveTo(30);
    EXPECT_NEAR(wheel->angle, 130, 1e-3f);
}

TEST_F(SteeringWheelTest, AFingerMissingFromTheListCountsAsTheCorner) {
    Frames(1);
    Grab(0);
    engine().input.touches.clear();  // gone without an ended phase
    Frames(1);
    EXPECT_TRUE(wheel->wheelBeingHeld());
    // (0, 0) lies down-left of the centre: 135 degrees from the top, on the left half.
    EXPECT_NEAR(wheel->angle, 135, 1e-3f);
}

TEST_F(SteeringWheelTest, HiddenItLetsGoOfItsFinger) {
    Frames(1);
    Grab(0);
    ASSERT_TRUE(wheel->wheelBeingHeld());
    wheel->gameObject().SetActive(false);
    engine().input.touches.clear();  // the finger lifts while the wheel is hidden
    Frames(1);
    wheel->gameObject().SetActive(true);
    Frames(1);
    EXPECT_FALSE(wheel->wheelBeingHeld());
    EXPECT_EQ(wheel->angle, 0) << "no swing toward a finger no longer there";
}

TEST_F(SteeringWheelTest, DrawnRotatedAboutItsPivot) {
    Frames(1);
    wheel->deltaPivot = {10, -20};
    wheel->angle = 90;
    Frames(1);
    const auto& calls = engine().services.Get<GuiSystem>()->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, GuiCallKind::Texture);
    EXPECT_EQ(calls[0].rect, (Rect{8, 532, 540, 540}));
    // Turned counter-clockwise on screen by the angle about the square's centre moved by the
    // pivot offset, (288, 782).
    Vector4 corner = calls[0].matrix * Vector4(8, 532, 0, 1);
    float pass = wheel->angle;
    EXPECT_NEAR(pass, 90 - 550.0f / 60, 1e-3f);
    float a = -pass * Mathf::Deg2Rad;
    Vector2 d{8 - 288.0f, 532 - 782.0f};
    EXPECT_NEAR(corner.x, 288 + d.x * std::cos(a) - d.y * std::sin(a), 0.01f);
    EXPECT_NEAR(corner.y, 782 + d.x * std::sin(a) + d.y * std::cos(a), 0.01f);
}

}  // namespace
