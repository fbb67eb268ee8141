// The engine's screen placement: anchors, sizes by the shorter side with the image's aspect,
// covering backgrounds, labels on their buttons, placing again on a new screen size; hiding
// while paused; and which texture a touch reaches.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/screen/control_spacing.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_placement.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// Texture and Text hand back references into the live scene, so the path must name an object that
// carries the component, and a reference should be fetched again after another document is opened.
class ScreenPlacementTest : public testing_support::GameTest {
  protected:
    ScreenTexture& Texture(const std::string& path) {
        return *Object(path).GetComponent<ScreenTexture>();
    }
    ScreenText& Text(const std::string& path) { return *Object(path).GetComponent<ScreenText>(); }
    // The frame after the size change is part of the helper because placement and spacing are
    // worked out as frames run; a rectangle read before it could still belong to the old screen.
    void Resize(int w, int h) {
        sim().Play({{"screen", {{"width", w}, {"height", h}}}});
        Frames(1);
    }
};

// The placement is taken by value, so adding its type here leaves the caller's case table
// unchanged. The position becomes the object's own anchor, which one case sets to the middle to
// show that it does not shift the placed picture.
json Element(const std::string& image, json placement, json position = {0, 0, 0}) {
    placement["type"] = "ScreenPlacement";
    return {{"name", "Element"},
            {"position", position},
            {"components", {{{"type", "ScreenTexture"}, {"texture", image}}, placement}}};
}

// The tolerance absorbs float rounding in shares such as 0.1 of 720, far below anything visible in
// pixels.
void ExpectRect(const Rect& r, Rect expected) {
    EXPECT_NEAR(r.x, expected.x, 0.01);
    EXPECT_NEAR(r.y, expected.y, 0.01);
    EXPECT_NEAR(r.width, expected.width, 0.01);
    EXPECT_NEAR(r.height, expected.height, 0.01);
}

TEST_F(ScreenPlacementTest, PlacesByAnchorSizeAndAspectOnEveryScreen) {
    // Stars_0 is 192 x 64, BotonLevel1 128 x 128.
    struct Case {
        const char* what;
        std::string image;
        json placement;
        json position;
        int width, height;
        // Pixels from the bottom-left corner, which is why an upper anchor gives a large y.
        Rect drawn;
    };
    // The unit for size and offset is the shorter side. At 1280 x 720 a size of 0.2 gives height
    // 144, the 3:1 picture makes that 432 wide, and the offset of 72 puts x at 1280 - 72 - 432 =
    // 776. Covering scales up until neither side is bare and centres the excess: 720 high means
    // 2160 wide, so x = (1280 - 2160) / 2 = -440; a square picture on 1024 x 768 becomes 1024 x
    // 1024 with y = -128. A screenShare takes each side separately and ignores the aspect: 640 x
    // 180.
    const Case cases[] = {
        {"lower right, width from the aspect",
         "Stars_0",
         {{"anchor", "LowerRight"},
          {"pivot", "LowerRight"},
          {"offset", {-0.1, 0.1}},
          {"size", {0, 0.2}}},
         {0, 0, 0},
         1280,
         720,
         {776, 72, 432, 144}},
        {"the same on a wide phone",
         "Stars_0",
         {{"anchor", "LowerRight"},
          {"pivot", "LowerRight"},
          {"offset", {-0.1, 0.1}},
          {"size", {0, 0.2}}},
         {0, 0, 0},
         2340,
         1080,
         {1584, 108, 648, 216}},
        {"centred, height from the aspect, whatever the object's anchor",
         "Stars_0",
         {{"anchor", "MiddleCenter"}, {"pivot", "MiddleCenter"}, {"size", {0.5, 0}}},
         {0.5, 0.5, 0},
         1280,
         720,
         {460, 300, 360, 120}},
        {"a background covers the screen",
         "Stars_0",
         {{"anchor", "MiddleCenter"}, {"pivot", "MiddleCenter"}, {"cover", true}},
         {0, 0, 0},
         1280,
         720,
         {-440, 0, 2160, 720}},
        {"a tall background covers a 4:3 screen",
         "BotonLevel1",
         {{"anchor", "MiddleCenter"}, {"pivot", "MiddleCenter"}, {"cover", true}},
         {0, 0, 0},
         1024,
         768,
         {0, -128, 1024, 1024}},
        {"shares of the screen's sides",
         "Stars_0",
         {{"anchor", "MiddleCenter"}, {"pivot", "MiddleCenter"}, {"screenShare", {0.5, 0.25}}},
         {0, 0, 0},
         1280,
         720,
         {320, 270, 640, 180}},
        {"upright, the unit is the width",
         "BotonLevel1",
         {{"anchor", "UpperLeft"}, {"pivot", "UpperLeft"}, {"size", {0, 0.2}}},
         {0, 0, 0},
         720,
         1280,
         {0, 1136, 144, 144}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The size is set before the document opens, so the first frame already places the element
        // for this case's screen.
        engine().screen.width = c.width;
        engine().screen.height = c.height;
        OpenDocument({{"objects", {Element(c.image, c.placement, c.position)}}});
        Frames(1);
        ExpectRect(Texture("Element").DrawnRect(), c.drawn);
    }
}

TEST_F(ScreenPlacementTest, PlacesAgainWhenTheScreenChanges) {
    OpenDocument(
        {{"objects",
          {Element("BotonLevel1",
                   {{"anchor", "UpperRight"}, {"pivot", "UpperRight"}, {"size", {0.1, 0}}})}}});
    Frames(1);
    // 0.1 of 720 is 72, flush with the upper right corner: x = 1280 - 72, y = 720 - 72. At 854 x
    // 480 the same share gives 48.
    ExpectRect(Texture("Element").DrawnRect(), {1208, 648, 72, 72});
    Resize(854, 480);
    ExpectRect(Texture("Element").DrawnRect(), {806, 432, 48, 48});
}

TEST_F(ScreenPlacementTest, LabelStaysCentredInsideItsButton) {
    // The label's own position and font size of 30 are both overruled by the placement: it centres
    // on the button named by relativeTo, and its font is a share of the screen.
    auto label = [](const std::string& name, const std::string& words) {
        return json{{"name", name},
                    {"position", {0.5, 0.5, 1}},
                    {"components",
                     {{{"type", "ScreenText"}, {"text", words}, {"fontSize", 30}},
                      {{"type", "ScreenPlacement"},
                       {"relativeTo", "#Element"},
                       {"anchor", "MiddleCenter"},
                       {"pivot", "MiddleCenter"},
                       {"fontSize", 0.05}}}}};
    };
    OpenDocument({{"objects",
                   {Element("Stars_0", {{"anchor", "LowerLeft"},
                                        {"pivot", "LowerLeft"},
                                        {"offset", {0.1, 0.1}},
                                        {"size", {0, 0.2}}}),
                    label("Short", "GO"), label("Long", "A VERY LONG LABEL FOR A BUTTON")}}});
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}, {800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Resize(w, h);
        const Rect button = Texture("Element").DrawnRect();
        for (const char* name : {"Short", "Long"}) {
            const Rect words = Text(name).DrawnRect();
            EXPECT_GE(words.x, button.x) << name;
            EXPECT_LE(words.x + words.width, button.x + button.width) << name;
            EXPECT_NEAR(words.x + words.width / 2, button.x + button.width / 2, 1) << name;
            EXPECT_NEAR(words.y + words.height / 2, button.y + button.height / 2, 1) << name;
        }
        // These sizes are landscape, so the height is the shorter side: 0.05 gives 36 at 720, 54
        // at 1080 and 24 at 480. The short label gets that size in full, while the long one has to
        // shrink to fit the button's width.
        EXPECT_EQ(Text("Short").fontSize, static_cast<int>(std::lround(0.05 * h)));
        EXPECT_LT(Text("Long").fontSize, Text("Short").fontSize);
    }
}

TEST_F(ScreenPlacementTest, HiddenWhilePausedAndBackAsTheSceneHadIt) {
    // Two buttons differ only in whether the scene enabled them, so that resuming can be told
    // apart from simply switching textures on.
    auto button = [](const std::string& name, bool enabled) {
        return json{{"name", name},
                    {"components",
                     {{{"type", "ScreenTexture"},
                       {"texture", "BotonLevel1"},
                       {"enabled", enabled},
                       {"pixelInset", {0, 0, 100, 100}}},
                      {{"type", "HideWhilePaused"}}}}};
    };
    OpenDocument({{"objects", {button("Shown", true), button("KeptHidden", false)}}});
    Frames(1);
    // A time scale of zero is the pause. HideWhilePaused still has to act in the frame that
    // follows, although game time stands still.
    sim().Play({{"time_scale", 0}});
    Frames(1);
    EXPECT_FALSE(Texture("Shown").Shown());
    EXPECT_FALSE(Texture("Shown").HitTest(Vector2{50, 50}));
    sim().Play({{"time_scale", 1}});
    Frames(1);
    EXPECT_TRUE(Texture("Shown").Shown());
    // Resuming must restore the state from before the pause; enabling the texture unconditionally
    // would reveal a button the scene keeps hidden.
    EXPECT_FALSE(Texture("KeptHidden").Shown());
}

TEST_F(ScreenPlacementTest, ATouchReachesOnlyWhatIsShownOnTop) {
    // A screen that Below fills, so that no control finds a clear place to move to.
    engine().screen.width = engine().screen.height = 200;
    // A larger z lies in front, and at equal z the later object does. Front is therefore listed
    // first with z 2, so that order alone would give the wrong answer, while Over beats Below at z
    // 0 by coming later.
    auto texture = [](const std::string& name, json inset, bool blocks, double z) {
        return json{{"name", name},
                    {"position", {0, 0, z}},
                    {"components",
                     {{{"type", "ScreenTexture"},
                       {"texture", "BotonLevel1"},
                       {"pixelInset", inset},
                       {"blocksTouches", blocks}}}}};
    };
    OpenDocument(
        {{"objects",
          {texture("Front", {150, 0, 40, 40}, true, 2), texture("Below", {0, 0, 200, 200}, true, 0),
           texture("Over", {100, 100, 200, 200}, true, 0),
           texture("Glass", {0, 150, 50, 50}, false, 1)}}});
    Frames(1);
    struct Case {
        const char* what;
        const char* path;
        Vector2 at;
        bool reaches;
    };
    // Each point is picked to lie inside the named texture's rectangle, except the last: Over
    // starts at 100, 100, so 50, 50 misses it. Glass spans 0 to 50 by 150 to 200 and lies above
    // Below at 25, 175, but does not block touches.
    const Case cases[] = {
        {"where nothing covers it", "Below", {50, 50}, true},
        {"under a control drawn later", "Below", {150, 150}, false},
        {"the control drawn later", "Over", {150, 150}, true},
        {"under a texture that lets touches through", "Below", {25, 175}, true},
        {"under a control with a larger z, though earlier", "Below", {160, 10}, false},
        {"outside", "Over", {50, 50}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Texture(c.path).HitTest(c.at), c.reaches) << c.what;
    // No frame runs between hiding Over and the two checks, so HitTest has to respect the active
    // state at the moment it is called.
    Object("Over").SetActive(false);
    EXPECT_TRUE(Texture("Below").HitTest(Vector2{150, 150})) << "a hidden control covers nothing";
    EXPECT_FALSE(Texture("Over").HitTest(Vector2{150, 150})) << "a hidden control takes nothing";
}

// The spacing follows what changes between frames: a control that hides, comes back, is added
// or is moved by its layout formula, with no stale place kept from a frame before.
TEST_F(ScreenPlacementTest, SpacingFollowsControlsAsTheyChange) {
    auto button = [](const std::string& name, json inset) {
        return json{{"name", name},
                    {"components",
                     {{{"type", "ScreenTexture"},
                       {"texture", "BotonLevel1"},
                       {"pixelInset", inset},
                       {"blocksTouches", true}}}}};
    };
    OpenDocument(
        {{"objects", {button("Upper", {0, 150, 50, 50}), button("Lower", {0, 110, 50, 50})}}});
    // On a screen 200 high, Upper spans 150 to 200 and touches the top edge, so it cannot move up.
    // Lower spans 110 to 160 and overlaps it by 10, which makes 10 down the shortest way out.
    Resize(400, 200);
    EXPECT_EQ(Texture("Lower").spacing, Vector2(0, -10)) << "the lower one has the shorter way";
    Object("Upper").SetActive(false);
    Frames(1);
    EXPECT_EQ(Texture("Lower").spacing, Vector2(0, 0)) << "alone, it goes back";
    Object("Upper").SetActive(true);
    Frames(1);
    EXPECT_EQ(Texture("Lower").spacing, Vector2(0, -10));
    // Spacing is kept apart from pixelInset and measured from it afresh. Lower now reaches 180, 30
    // into Upper, so the shift is -30 in total, not added to the earlier -10.
    Texture("Lower").pixelInset = {0, 130, 50, 50};
    Frames(1);
    EXPECT_EQ(Texture("Lower").spacing, Vector2(0, -30)) << "moved by its formula, spaced again";
    auto& late = engine().CreateObject("Late").AddComponent<ScreenTexture>();
    late.pixelInset = {20, 120, 50, 50};
    late.blocksTouches = true;
    Frames(1);
    // Late starts out across both of the others. Which control gives way is left open; the check
    // is that no two drawn rectangles, shifts included, overlap.
    const Rect upper = Texture("Upper").DrawnRect(), lower = Texture("Lower").DrawnRect(),
               added = late.DrawnRect();
    EXPECT_FALSE(Overlapping(added, upper) || Overlapping(added, lower) ||
                 Overlapping(upper, lower))
        << "a control added later is spaced with the others";
}

}  // namespace

namespace {

TEST(ControlSpacingTest, OnlyWhatCollidesMovesAndByTheShortestWay) {
    using platform::Rect;
    const Rect screen{0, 0, 400, 200};
    struct Case {
        const char* what;
        // The fixed rectangles are obstacles that are not moved and do not appear in the result;
        // expected lists the controls in their input order.
        std::vector<Rect> controls, fixed, expected;
    };
    // In the sideways case the third control overlaps the second by 50 across and 20 up. Moving it
    // up or the second one down would leave the screen, and the second would need 100 to the left,
    // so the third goes 50 left to x = 250. The control over the banner rises from 20 to 40, flush
    // with its top: touching edges do not count as a collision.
    const Case cases[] = {
        {"apart already", {{0, 0, 50, 50}, {60, 0, 50, 50}}, {}, {{0, 0, 50, 50}, {60, 0, 50, 50}}},
        {"the one with the shorter way moves: the lower goes down 10",
         {{0, 150, 50, 50}, {0, 110, 50, 50}},
         {},
         {{0, 150, 50, 50}, {0, 100, 50, 50}}},
        {"against the edge the way out is sideways, for the one with the shorter way",
         {{0, 0, 100, 100}, {350, 0, 50, 120}, {300, 100, 100, 100}},
         {},
         {{0, 0, 100, 100}, {350, 0, 50, 120}, {250, 100, 100, 100}}},
        {"partly off the screen comes whole onto it", {{380, 10, 50, 50}}, {}, {{350, 10, 50, 50}}},
        {"a banner never moves; the control clears it",
         {{100, 20, 50, 50}},
         {{0, 0, 400, 40}},
         {{100, 40, 50, 50}}},
        {"no clear place: it stays",
         {{0, 0, 400, 200}, {10, 10, 50, 50}},
         {},
         {{0, 0, 400, 200}, {10, 10, 50, 50}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::SpacedApart(c.controls, c.fixed, screen), c.expected) << c.what;
}

}  // namespace
