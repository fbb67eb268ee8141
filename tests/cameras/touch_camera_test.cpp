/*
 * Covers two touch controls: a look script turned by a finger's drag, and an on-screen button that
 * cycles the camera views. The look cases put touches straight into the engine's input and compare
 * the change in angles after one frame. The button tests play scripted touches through the
 * simulator, then read the counter degertik and the view it selected. View boils the active
 * cameras and the follow target down to one string, so each step of the cycle is a single
 * comparison.
 */
#include <gtest/gtest.h>

#include "cameras/camera_button.h"
#include "cameras/follow_camera.h"
#include "cameras/touch_look.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

struct LookCase {
    const char* name;
    bool invertX, invertY;
    std::vector<Touch> touches;
    // The expected change from the starting angles, not the final angles.
    Vector3 turn;  // pitch, yaw, roll in degrees
};

class TouchLookTest : public testing_support::GameTest,
                      public testing::WithParamInterface<LookCase> {
  protected:
    TouchLookTest() { frameSeconds = 0.02f; }
};

TEST_P(TouchLookTest, TurnsByTheFirstFingersDrag) {
    const LookCase& c = GetParam();
    OpenDocument(
        {{"objects",
          {{{"name", "Eye"},
            {"rotation", {10, 100, 0}},
            {"components",
             {{{"type", "touchlook"}, {"invertX", c.invertX}, {"invertY", c.invertY}}}}}}}});
    // A frame without touches comes first, so the script has started before the drag arrives.
    Frames(1);
    engine().input.touches = c.touches;
    Frames(1);
    Vector3 e = Object("Eye").transform().localEulerAngles();
    // A drag of 10 units turns the eye by 1 degree. DeltaAngle takes the shortest difference, so a
    // roll read back as just under 360 still counts as about 0.
    EXPECT_NEAR(Mathf::DeltaAngle(10, e.x), c.turn.x, 1e-3);
    EXPECT_NEAR(Mathf::DeltaAngle(100, e.y), c.turn.y, 1e-3);
    EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), 0, 1e-3);
}

// The position is the same for every finger, since only the phase, the delta and the order in the
// list vary between cases.
Touch Finger(TouchPhase phase, Vector2 delta, int id = 0) {
    return {id, {400, 300}, delta, phase};
}

// Dragging right lowers the yaw and dragging up lowers the pitch, unless inverted: (-5, 10) with
// invertY gives pitch +1 and yaw +0.5. The other phases carry the same 10 unit delta as the moving
// case, so a script that ignored the phase would fail. A second finger's drag must not count while
// the first rests.
INSTANTIATE_TEST_SUITE_P(
    Look, TouchLookTest,
    testing::Values(
        LookCase{"RightTurnsLeft", false, false, {Finger(TouchPhase::Moved, {10, 0})}, {0, -1, 0}},
        LookCase{"InvertedX", true, false, {Finger(TouchPhase::Moved, {10, 0})}, {0, 1, 0}},
        LookCase{"UpTiltsUp", false, false, {Finger(TouchPhase::Moved, {0, 10})}, {-1, 0, 0}},
        LookCase{"InvertedY", false, true, {Finger(TouchPhase::Moved, {-5, 10})}, {1, 0.5f, 0}},
        LookCase{"Began", false, false, {Finger(TouchPhase::Began, {10, 0})}, {0, 0, 0}},
        LookCase{"Stationary", false, false, {Finger(TouchPhase::Stationary, {10, 0})}, {0, 0, 0}},
        LookCase{"Ended", false, false, {Finger(TouchPhase::Ended, {10, 0})}, {0, 0, 0}},
        LookCase{"Cancelled", false, false, {Finger(TouchPhase::Canceled, {10, 0})}, {0, 0, 0}},
        LookCase{"OnlyTheFirstFinger",
                 false,
                 false,
                 {Finger(TouchPhase::Stationary, {0, 0}), Finger(TouchPhase::Moved, {30, 30}, 1)},
                 {0, 0, 0}},
        LookCase{"NoFinger", false, false, {}, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The main camera follows the truck; the button cycles it to the trailer and a second camera.
const json kViews = json::parse(R"({"objects": [
  {"name": "Truck", "position": [0, 0, 0]},
  {"name": "Trailer", "position": [0, 0, -8]},
  {"name": "MainCamera", "components": [{"type": "Camera"}, {"type": "SmoothFollow3", "target": "#Truck"}]},
  {"name": "CabCamera", "active": false, "components": [{"type": "Camera", "depth": 1}]},
  {"name": "CameraButton", "components": [
    {"type": "ScreenTexture", "pixelInset": [1170, 611, 98, 98]},
    {"type": "camerakontrolondis", "target1": "#Truck", "target2": "#Trailer",
     "anacamera": "#MainCamera", "anacam": "#MainCamera", "oncamera": "#CabCamera"}]}
]})");

class CameraButtonTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kViews);
        Frames(1);
    }
    cameras::camerakontrolondis& Button() {
        return *Object("CameraButton").GetComponent<cameras::camerakontrolondis>();
    }
    // Playing a tap also runs the frames it needs, so callers can check the result straight away.
    // The touch_begin and touch_move commands below are followed by Frames instead.
    void Tap() { sim().Play({{"tap", {{"at", "CameraButton"}}}}); }
    // "main <target>" or "cab".
    std::string View() {
        bool main = Object("MainCamera").activeSelf(), cab = Object("CabCamera").activeSelf();
        // Exactly one of the two cameras may be active, so a switch that leaves both on or both
        // off shows up as a mismatch.
        if (main == cab) return "both or neither";
        if (cab) return "cab";
        auto* follow = Object("MainCamera").GetComponent<cameras::SmoothFollow3>();
        return "main " + (follow->target ? follow->target->gameObject().name : std::string("none"));
    }
};

TEST_F(CameraButtonTest, TapsCycleThroughTheThreeViews) {
    // The counter starts at 0 on the truck and runs 1, 2, 0, 1, 2, so the first tap already shows
    // the trailer.
    const char* expected[] = {"main Trailer", "cab", "main Truck", "main Trailer", "cab"};
    for (const char* view : expected) {
        Tap();
        EXPECT_EQ(View(), view);
    }
    EXPECT_EQ(Button().degertik, 2);
    // The render list confirms that the main camera has really stopped drawing, beyond its active
    // flag.
    EXPECT_EQ(sim().State()["render"]["cameras"], json({"CabCamera"}));
}

TEST_F(CameraButtonTest, OnlyATouchThatBeginsOnTheButtonCounts) {
    // The finger lands well outside the button, whose inset starts at x 1170, and only then slides
    // onto it.
    sim().Play({{"touch_begin", {{"x", 600}, {"y", 300}}}});
    Frames(1);
    sim().Play({{"touch_move", {{"at", "CameraButton"}}}});
    Frames(1);
    EXPECT_EQ(Button().degertik, 0) << "sliding onto it";
    sim().Play({{"touch_end", json::object()}});
    Frames(1);

    sim().Play({{"touch_begin", {{"at", "CameraButton"}}}});
    // Ten frames with the finger down must add one step, not one for each frame.
    Frames(10);
    EXPECT_EQ(Button().degertik, 1) << "holding it";
    EXPECT_EQ(View(), "main Trailer");
    sim().Play({{"touch_end", json::object()}});
    Frames(1);

    // Two fingers that land on it in one frame advance twice.
    sim().Play({{"touch_begin", {{"at", "CameraButton"}, {"id", 1}}}});
    sim().Play({{"touch_begin", {{"at", "CameraButton"}, {"id", 2}}}});
    Frames(1);
    // The counter goes from 1 through 2 to 0, so both touches counted and the view passes the cab
    // and returns to the truck.
    EXPECT_EQ(Button().degertik, 0);
    EXPECT_EQ(View(), "main Truck");
}

TEST_F(CameraButtonTest, ACounterOutsideTheCycleOnlyCounts) {
    // From 3 the counter goes to 4 and 5 without wrapping, and the view stays on the truck. From
    // -1 it reaches 0, and the next tap joins the normal cycle at 1.
    Button().degertik = 3;
    Tap();
    Tap();
    EXPECT_EQ(Button().degertik, 5);
    EXPECT_EQ(View(), "main Truck");

    Button().degertik = -1;
    Tap();
    EXPECT_EQ(Button().degertik, 0);
    EXPECT_EQ(View(), "main Truck");
    Tap();
    EXPECT_EQ(View(), "main Trailer");
}

TEST_F(CameraButtonTest, MissingReferencesAreSkipped) {
    json views = kViews;
    auto& button = views["objects"][4]["components"][1];
    // All five references are taken out together, so each of the three views has something missing
    // to step over.
    for (const char* field : {"target1", "target2", "anacamera", "anacam", "oncamera"})
        button.erase(field);
    OpenDocument(views);
    for (int i = 0; i < 3; ++i) Tap();
    // Three taps still bring the counter round to 0, although no view could change.
    EXPECT_EQ(Button().degertik, 0);
    EXPECT_EQ(View(), "main Truck");
}

}  // namespace
