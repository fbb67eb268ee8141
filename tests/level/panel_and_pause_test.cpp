/*
 * Plays the end-of-level panel and the pause menu with simulated input, then checks what they
 * leave behind: the stored attempt count, the scene asked for, the time scale, the rectangles
 * placed and the GUI calls recorded. The ended state is reached by writing LevelManager's static
 * fields directly instead of playing a level. Tests that walk a table call SetUp again for each
 * row, so that no row builds on the one before. Screen sizes are set before the frame that starts
 * the layout elements, because an element is placed only once.
 */
#include <gtest/gtest.h>

#include <map>

#include "level/game_manager.h"
#include "level/level_layout.h"
#include "level/level_manager.h"
#include "level/panel_button.h"
#include "level/pause_menu.h"
#include "platform/gui/gui_system.h"
#include "platform/prefs/prefs.h"
#include "platform/screen/control_spacing.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using level::LevelManager;
using nlohmann::json;

class PanelTest : public testing_support::GameTest {
  protected:
    // Level 5 with its panel shown, as after a loss.
    void OpenEnded() {
        // The first frame starts the level with the panel as the scene has it; the second runs
        // with the panel shown, so its parts are in place before a touch is aimed at them.
        Open("level_5");
        Frames(1);
        Object("GUIResults").SetActive(true);
        LevelManager::gameEnded = true;
        Frames(1);
    }
    // Only begins a touch: the finger stays down, and the caller must run a frame before the
    // button can react. A second finger needs its own id.
    void Touch(const std::string& path, int id = 0) {
        sim().Play({{"touch_begin", {{"id", id}, {"at", path}}}});
    }
    // The default of -1 lets a missing key be told from the small counts the buttons store.
    int Attempts() { return engine().prefs->GetInt("carpmak", -1); }
    // Gives an empty string while no scene change is waiting.
    std::string Requested() { return engine().pendingScene().value_or(""); }
};

TEST_F(PanelTest, ButtonsActOnATouchThatBeginsOnThem) {
    struct Case {
        const char* button;
        int attemptsBefore;  // -1: no key
        int attemptsAfter;
        const char* scene;
    };
    // Replay adds one to the count, and a missing key counts as 1, hence 2 afterwards; Menu and
    // Next put it back to 1. The lowest int is spelled -2147483647 - 1 because the literal
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {"GUIResults/Menu", 5, 1, "main_menu"},
        {"GUIResults/Replay", -1, 2, "level_5"},
        {"GUIResults/Replay", 3, 4, "level_5"},
        {"GUIResults/Replay", 2147483647, -2147483647 - 1, "level_5"},  // wraps, no overflow
        {"GUIResults/Next", 4, 1, "loading"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.attemptsBefore >= 0) engine().prefs->SetInt("carpmak", c.attemptsBefore);
        OpenEnded();
        LevelManager::nextLevel = 6;
        Touch(c.button);
        // Steps the passes by hand and stops after Update, so that the scene request is read while
        // it is still pending.
        engine().BeginFrame(1.0f / 60);
        engine().StartPass();
        engine().UpdatePass();
        EXPECT_EQ(Attempts(), c.attemptsAfter) << c.button;
        EXPECT_EQ(Requested(), c.scene) << c.button;
        EXPECT_TRUE(Object("Ad").activeSelf()) << c.button;
        // The Menu row makes no demand on gameEnded; Replay and Next must both clear it.
        if (std::string(c.button) != "GUIResults/Menu") {
            EXPECT_FALSE(LevelManager::gameEnded) << c.button;
        }
    }
    // Set by the Next row from nextLevel = 6. It is read after the loop, so that row has to stay
    // the last one.
    EXPECT_EQ(level::GameManager::levelToLoad, "level_6");
}

TEST_F(PanelTest, TwoFingersReplayTwiceAndOtherTouchesDoNothing) {
    engine().prefs->SetInt("carpmak", 1);
    OpenEnded();
    Touch("GUIResults/Replay", 0);
    // Both touches begin before the same frame, and each counts as a replay of its own: 1 + 2 = 3.
    Touch("GUIResults/Replay", 1);
    Frames(1);
    EXPECT_EQ(Attempts(), 3);

    SetUp();
    engine().prefs->SetInt("carpmak", 1);
    OpenEnded();
    // The finger comes down away from the button, then slides onto it, rests there and lifts. A
    // frame after each step gives the button a chance to react wrongly to that phase.
    sim().Play({{"touch_begin", {{"x", 900}, {"y", 700}}}});
    Frames(1);
    sim().Play({{"touch_move", {{"at", "GUIResults/Replay"}}}});
    Frames(1);
    sim().Play({{"touch_stationary", {{"at", "GUIResults/Replay"}}}});
    Frames(1);
    sim().Play({{"touch_end", json::object()}});
    Frames(1);
    engine().application.platform = RuntimePlatform::LinuxPlayer;
    sim().Play({{"click", {{"at", "GUIResults/Replay"}}}});
    EXPECT_EQ(Attempts(), 1) << "no slide, hold or click acts; only a touch that begins";
}

TEST_F(PanelTest, LayoutPlacesOnceWhenTheSceneStarts) {
    engine().screen.width = 854;
    engine().screen.height = 480;
    OpenEnded();
    auto inset = [&](const char* path) {
        return Object(path).GetComponent<ScreenTexture>()->pixelInset;
    };
    // The width checked below is the screen's width over 6.5: 854 / 6.5 = 131.3846.
    EXPECT_NEAR(inset("GUIResults/Next").x, 521, 1e-4);
    EXPECT_NEAR(inset("GUIResults/Next").width, 131.3846f, 1e-3);

    // An empty scene, still at 854 x 480, so that only the elements made here are placed.
    engine().OpenScene(std::make_unique<Scene>("layout"));
    GameObject& o = engine().CreateObject("Element");
    auto& texture = o.AddComponent<ScreenTexture>();
    texture.pixelInset = {1, 2, 3, 4};
    auto& layout = o.AddComponent<level::BotonesResultado>();
    layout.tipoBoton = static_cast<level::LayoutElement>(13);
    // Has a layout but no ScreenTexture to place. Nothing is asserted on it; the frame just has to
    // get through its Start.
    GameObject& bare = engine().CreateObject("NoTexture");
    bare.AddComponent<level::BotonesResultado>().tipoBoton = level::LayoutElement::kutu;
    Frames(1);
    EXPECT_EQ(texture.pixelInset, (Rect{1, 2, 3, 4})) << "a value without a rule leaves it";

    // Start is called by hand because the frame above has already used up the element's own. The
    // expected x is -0.45 * 854 = -384.3; the same share of the later width of 1280 would be -576,
    // so an unchanged value shows that nothing was placed again.
    layout.tipoBoton = level::LayoutElement::timer;
    layout.Start();
    EXPECT_NEAR(texture.pixelInset.x, -384.3f, 1e-3);
    engine().screen.width = 1280;
    Frames(1);
    EXPECT_NEAR(texture.pixelInset.x, -384.3f, 1e-3) << "a later screen size places nothing";
}

TEST_F(PanelTest, EveryShapeKeepsThePanelTheClockAndTheHandbrakeApart) {
    struct Case {
        int width, height;
        ScreenInsets insets;
    };
    const Case cases[] = {{800, 480, {}},   {1280, 720, {}},  {2340, 1080, {}},
                          {2520, 1080, {}}, {2048, 1536, {}}, {2532, 1170, {132, 132, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SetUp();
        engine().screen.width = c.width;
        engine().screen.height = c.height;
        engine().screen.insets = c.insets;
        engine().OpenScene(std::make_unique<Scene>("layout"));
        std::map<level::LayoutElement, level::BotonesResultado*> layouts;
        // Builds one element and keeps its layout in the map, so that the parts can be linked
        // afterwards. The position is set before any frame runs, as Start may use it as the
        // anchor.
        auto element = [&](level::LayoutElement which, Vector3 at = {0, 0, 0}) -> ScreenTexture& {
            GameObject& o = engine().CreateObject(std::string(EnumName(which)));
            o.transform().SetPosition(at);
            auto& texture = o.AddComponent<ScreenTexture>();
            layouts[which] = &o.AddComponent<level::BotonesResultado>();
            layouts[which]->tipoBoton = which;
            return texture;
        };
        ScreenTexture& replay = element(level::LayoutElement::repetir);
        ScreenTexture& stars = element(level::LayoutElement::yildiz);
        ScreenTexture& panel = element(level::LayoutElement::kutu);
        ScreenTexture& handbrake = element(level::LayoutElement::elfreni);
        ScreenTexture& camera = element(level::LayoutElement::cameraa);
        // The clock's anchor as the level scenes set it; it starts after the panel's parts.
        ScreenTexture& clock = element(level::LayoutElement::timer, {0.9f, 0.92f, 0});
        // The link has to be made before the first frame, since a part that has already been
        // placed would not move for it.
        for (auto part : {level::LayoutElement::repetir, level::LayoutElement::yildiz,
                          level::LayoutElement::kutu})
            layouts[part]->keepBelow =
                layouts[level::LayoutElement::timer]->ref<level::BotonesResultado>();
        Frames(1);
        const Rect button = replay.DrawnRect(), star = stars.DrawnRect(), box = clock.DrawnRect();
        const Rect safe = Screen::safeArea(), brake = handbrake.DrawnRect();
        // Rectangles count y upwards from the bottom, so y + height is the top edge: the button's
        // top must not reach above the star's bottom. The 0.01 allows for float rounding.
        EXPECT_LE(button.y + button.height, star.y + 0.01f);
        EXPECT_LE(box.y + box.height, safe.y + safe.height + 0.01f);
        EXPECT_NEAR(button.width, static_cast<float>(c.width) / 6.5f, 1e-3) << "it keeps its size";
        const Rect sheet = panel.DrawnRect();
        EXPECT_LT(sheet.y + sheet.height, box.y) << "the panel's top clears the clock";
        EXPECT_GE(button.y, sheet.y) << "its parts come down with it";
        // Coming down to clear the clock must not push the sheet off the bottom of the screen.
        EXPECT_GE(sheet.y, 0);
        // Up in the top band, where only sky shows, never over the road ahead or a bay.
        EXPECT_GE(brake.y, 0.75f * static_cast<float>(c.height));
        EXPECT_LE(brake.x + brake.width, safe.x + safe.width);
        EXPECT_FALSE(Overlapping(brake, box));
        EXPECT_FALSE(Overlapping(brake, camera.DrawnRect()));
    }
}

class PauseTest : public PanelTest {
  protected:
    // Returns a copy of the GUI state as of the last frame run, so a value held by a test does not
    // follow later frames.
    json Gui() { return sim().State()["gui"]; }
};

TEST_F(PauseTest, PauseButtonStopsTimeOnceAndOnlyByTouch) {
    Open("level_5");
    Frames(1);
    engine().application.platform = RuntimePlatform::LinuxPlayer;
    sim().Play({{"click", {{"at", "PauseButton"}}}});
    EXPECT_EQ(Time::timeScale(), 1) << "no mouse path";
    EXPECT_TRUE(Gui()["calls"].empty());

    // The platform is still LinuxPlayer here, so the tap works where the click did not: what
    // counts is the kind of input.
    sim().Play({{"tap", {{"at", "PauseButton"}}}});
    EXPECT_EQ(Time::timeScale(), 0);
    // Three veils, the three buttons, the title's plate and the title.
    EXPECT_EQ(Gui()["calls"].size(), 8u);
    sim().Play({{"tap", {{"at", "PauseButton"}}}});
    EXPECT_EQ(Time::timeScale(), 0);
    // Copied, not bound by reference: Gui() returns a temporary, and a reference into it would
    // dangle after this line.
    const json calls = Gui()["calls"];
    ASSERT_EQ(calls.size(), 8u) << "a second touch changes nothing";
    // Calls are listed in drawing order: 0 to 2 are the veils, 3 to 5 the buttons, 6 the plate and
    // 7 the title. A new call in the menu shifts these indices.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i]["kind"], "box");
        const float alpha = calls[i]["backgroundColor"][3].get<float>();
        EXPECT_TRUE(alpha > 0 && alpha < 1) << "each veil dims the level and lets it show";
    }
    EXPECT_EQ(calls[3]["backgroundColor"], json({1, 1, 1, 1})) << "the buttons are not bare text";
    EXPECT_EQ(calls[7]["kind"], "label");
    EXPECT_EQ(calls[7]["text"], "Paused");
    EXPECT_LT(calls[7]["depth"].get<int>(), 0) << "in front of the dashboard";
}

TEST_F(PauseTest, TheControlsAndDashboardItHidesComeBackAsTheyWereOnResuming) {
    // Pointers to members let the same steps run for both fields, each with an object that was
    // shown and one that was not: four runs.
    for (auto field : {&level::pausemenu::guiler, &level::pausemenu::dashboard})
        for (bool shownBefore : {true, false}) {
            SetUp();
            Open("level_5");
            Frames(1);
            GameObject& hidden = engine().CreateObject("Hidden");
            hidden.SetActive(shownBefore);
            Object("PauseButton").GetComponent<level::pausemenu>()->*field = hidden.ref();
            sim().Play({{"tap", {{"at", "PauseButton"}}}});
            EXPECT_FALSE(hidden.activeSelf()) << "hidden under the menu";
            hidden.SetActive(true);  // as the level's clock does on its tick
            Frames(1);
            EXPECT_FALSE(hidden.activeSelf()) << "kept hidden while the menu shows";
            // The state to restore is the one found when the pause began. With shownBefore false,
            // the object was switched on again under the menu, yet it must end up hidden.
            sim().Play({{"gui_press", "Resume Game"}});
            EXPECT_EQ(hidden.activeSelf(), shownBefore);
        }
}

TEST_F(PauseTest, ALevelStartsWithTimeRunningWhateverThePauseLeft) {
    Open("level_5");
    Frames(1);
    // The pause touched in the frame of the clock's last tick: the level ends while paused and
    // hides the pause button, so no menu is left to resume by.
    sim().Play({{"tap", {{"at", "PauseButton"}}}});
    sim().Play({{"call",
                 {{"object", "LevelManager"},
                  {"component", "LevelManager"},
                  {"method", "GameOver"},
                  {"args", {"Time Out!"}}}}});
    // These two checks establish the starting point; without them the test could pass with no
    // pause left over.
    ASSERT_EQ(Time::timeScale(), 0);
    ASSERT_FALSE(Object("PauseButton").activeSelf());

    Frames(1);
    Touch("GUIResults/Replay");
    // Leaves room for the touch to be handled and for the level to be opened again, whose start
    // must set the time scale back to 1.
    Frames(2);
    EXPECT_EQ(Time::timeScale(), 1);
    Seconds(2);
    EXPECT_EQ(Object("LevelManager").GetComponent<LevelManager>()->time, 28) << "the clock runs";
}

TEST_F(PauseTest, MenuFontAndClearBackgroundForEveryPass) {
    engine().screen.width = 854;
    engine().screen.height = 480;
    Open("level_5");
    // Zeroed first, so that a size set by the menu can be told from one the skin already had.
    GUI::skin().button.fontSize = 0;
    Frames(1);
    EXPECT_EQ(Gui()["backgroundColor"], json({0, 0, 0, 0})) << "cleared even while running";
    EXPECT_EQ(Gui()["buttonFontSize"], 0) << "the font is set only while paused";
    sim().Play({{"tap", {{"at", "PauseButton"}}}});
    EXPECT_EQ(Gui()["buttonFontSize"], 26) << "854 / 800 * 25 = 26.69, truncated";
    // Call 3 is the first button, after the three veils, and a rect lists x, y, width, height: 480
    // / 6 = 80. The next button's y is 480 / 12 = 40, times 4.2, so 168.
    EXPECT_EQ(Gui()["calls"][3]["rect"][3], 80) << "H div 6";
    EXPECT_NEAR(Gui()["calls"][4]["rect"][1].get<double>(), 40 * 4.2, 1e-3) << "(H div 12) * 4.2";
}

}  // namespace
