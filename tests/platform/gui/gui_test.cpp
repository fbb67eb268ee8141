/*
 * Runs GUI calls inside a live engine: a probe component draws whatever a test gives it, and JSON
 * steps played through the simulator feed input and advance frames. The outcome is then read from
 * the calls' return values, the recorded call list, the dumped state or ImGui's draw data. GUI
 * rectangles count y downward from the top, while input steps count it upward on a screen 720
 * high, so a tap at y 597 lands at GUI y 123. Input takes effect in a frame, so steps are followed
 * by frames before anything is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <imgui.h>

#include "platform/gui/gui.h"
#include "platform/gui/gui_system.h"
#include "platform/resources/resources.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// Lets a test supply the body of OnGUI as a function. With none set it draws nothing, as calling
// an empty std::function would throw.
class GuiProbe : public Component {
  public:
    // The lambdas given here often hold references to a test's locals, so no frame may be played
    // after those locals are gone.
    std::function<void()> draw;
    void OnGUI() override {
        if (draw) draw();
    }
};

class GuiTest : public testing_support::GameTest {
  protected:
    // Some tests call this again in a loop to start each case on a new scene. The probe is then a
    // new component, so draw and the platform must be set again after it.
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("gui"));
        probe = &engine().CreateObject("Probe").AddComponent<GuiProbe>();
    }
    GuiSystem& gui() { return *engine().services.Get<GuiSystem>(); }
    void Play(const json& step) { sim().Play(step); }
    // Counts the presses of one button at (100, 100, 200, 50), that is screen y 570 to 620.
    void DrawCountedButton() {
        // The count is reset here because the member outlasts a repeated SetUp, and each case must
        // count from zero.
        presses = 0;
        probe->draw = [this] {
            if (GUI::Button({100, 100, 200, 50}, "OK")) ++presses;
        };
    }
    GuiProbe* probe = nullptr;
    int presses = 0;
};

TEST_F(GuiTest, ButtonPressesNeedPointerDownAndUpInside) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        std::vector<json> steps;
        int presses;
    };
    // Screen y 595 is GUI y 125, within the button's 100 to 150, and x 200 is within its 100 to
    // 300. The other point is GUI (50, 420), off the button both ways.
    const json inside = {{"x", 200}, {"y", 595}};
    const json outside = {{"x", 50}, {"y", 300}};
    // Takes the point by value, so adding an id leaves the shared inside and outside as they were.
    auto with = [](json at, int id) {
        at["id"] = id;
        return at;
    };
    const Case cases[] = {
        {"finger down and up inside",
         RuntimePlatform::Android,
         {{{"touch_begin", inside}}, {{"frames", 1}}, {{"touch_end", inside}}, {{"frames", 2}}},
         1},
        {"finger slides on",
         RuntimePlatform::Android,
         {{{"touch_begin", outside}},
          {{"frames", 1}},
          {{"touch_move", inside}},
          {{"frames", 1}},
          {{"touch_end", inside}},
          {{"frames", 2}}},
         0},
        {"finger slides off",
         RuntimePlatform::Android,
         {{{"touch_begin", inside}},
          {{"frames", 1}},
          {{"touch_move", outside}},
          {{"frames", 1}},
          {{"touch_end", outside}},
          {{"frames", 2}}},
         0},
        {"only the first finger points",
         RuntimePlatform::Android,
         {{{"touch_begin", with(outside, 0)}},
          {{"touch_begin", with(inside, 1)}},
          {{"frames", 1}},
          {{"touch_end", with(inside, 1)}},
          {{"frames", 2}}},
         0},
        {"finger moved before its first frame begins where it is then",
         RuntimePlatform::Android,
         {{{"touch_begin", outside}},
          {{"touch_move", inside}},
          {{"frames", 1}},
          {{"touch_end", inside}},
          {{"frames", 2}}},
         1},
        {"mouse click on the desktop", RuntimePlatform::LinuxPlayer, {{{"click", inside}}}, 1},
        {"held finger presses nothing yet",
         RuntimePlatform::Android,
         {{{"touch_begin", inside}}, {{"frames", 5}}},
         0},
    };
    for (const Case& c : cases) {
        SetUp();
        engine().application.platform = c.platform;
        DrawCountedButton();
        // One frame before the steps, so that the button has been drawn once by the time the input
        // arrives.
        Play({{"frames", 1}});
        for (const json& step : c.steps) Play(step);
        EXPECT_EQ(presses, c.presses) << c.name;
    }
}

// Two frames are played but five calls are expected, so the list holds one pass and not a running
// total. The second frame also shows which state outlives a pass: the background colour does,
// while depth and matrix start afresh for each component.
TEST_F(GuiTest, RecordsEachCallWithTheStateInForce) {
    const Image* stars = engine().content.resources->LoadImage("Stars_1");
    GUIStyle big{30, {1, 0, 0, 1}, TextAnchor::MiddleCenter};
    probe->draw = [&] {
        EXPECT_EQ(GUI::depth(), 0) << "each component starts at depth 0";
        EXPECT_EQ(GUI::matrix(), Matrix4(1.0f)) << "each component starts with the identity";
        GUI::skin().button.fontSize = 25;
        GUI::Box({0, 0, 1280, 720});
        GUI::Button({10, 20, 30, 40}, "Go");
        GUI::SetDepth(2);
        // The name is taken by the label that follows. The image button drawn later must have
        // none.
        GUI::SetNextControlName("title");
        GUI::Label({1, 2, 3, 4}, "Hi", big);
        Matrix4 saved = GUI::matrix();
        GUIUtility::RotateAroundPivot(90, {50, 50});
        GUI::DrawTexture({40, 40, 20, 20}, stars);
        // Undoes the turn, so the image button below is recorded with the identity again.
        GUI::SetMatrix(saved);
        GUI::Button({0, 0, 5, 5}, stars);
        // Set after the last call on purpose. The colour must show on the box of the next frame,
        // while the depth and the turn below must reach neither the next component nor the next
        // frame.
        GUI::SetBackgroundColor({0, 0, 0, 0});
        GUI::SetDepth(5);
        GUIUtility::RotateAroundPivot(10, {0, 0});
    };
    // Draws nothing and only looks at the state it is handed, so it adds no call to the five.
    auto& next = engine().CreateObject("Next").AddComponent<GuiProbe>();
    next.draw = [] {
        EXPECT_EQ(GUI::depth(), 0) << "depth does not carry over to the next component";
        EXPECT_EQ(GUI::matrix(), Matrix4(1.0f));
    };
    Play({{"frames", 2}});

    const auto& calls = gui().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].kind, GuiCallKind::Box);
    EXPECT_EQ(calls[0].backgroundColor, (Color{0, 0, 0, 0}))
        << "the colour lasts into the next pass";
    EXPECT_EQ(calls[1].kind, GuiCallKind::Button);
    EXPECT_EQ(calls[1].rect, (Rect{10, 20, 30, 40}));
    EXPECT_EQ(calls[1].text, "Go");
    EXPECT_EQ(calls[1].fontSize, 25);
    EXPECT_EQ(calls[2].kind, GuiCallKind::Label);
    EXPECT_EQ(calls[2].name, "title");
    EXPECT_EQ(calls[2].depth, 2);
    EXPECT_EQ(calls[2].fontSize, 30);
    EXPECT_EQ(calls[2].alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(calls[3].kind, GuiCallKind::Texture);
    EXPECT_EQ(calls[3].text, "Stars_1");
    // A quarter turn clockwise about (50, 50) takes (60, 50) to (50, 60) with y downward.
    Vector4 turned = calls[3].matrix * Vector4(60, 50, 0, 1);
    EXPECT_NEAR(turned.x, 50, 1e-4);
    EXPECT_NEAR(turned.y, 60, 1e-4);
    EXPECT_EQ(calls[4].kind, GuiCallKind::ImageButton);
    EXPECT_EQ(calls[4].matrix, Matrix4(1.0f));
    EXPECT_TRUE(calls[4].name.empty()) << "a control name covers only the next control";

    json state = sim().State();
    ASSERT_TRUE(state.contains("gui"));
    const json& dumped = state["gui"]["calls"];
    ASSERT_EQ(dumped.size(), 5u);
    EXPECT_EQ(dumped[1]["kind"], "button");
    EXPECT_EQ(dumped[1]["rect"], json({10, 20, 30, 40}));
    EXPECT_EQ(dumped[2]["name"], "title");
    // The dump gives a matrix for the turned texture and none for the button drawn under the
    // identity.
    EXPECT_TRUE(dumped[3].contains("matrix"));
    EXPECT_FALSE(dumped[1].contains("matrix"));
    EXPECT_EQ(state["gui"]["buttonFontSize"], 25);
}

// The front image is drawn first in code but at the lower depth, so it must come last in the draw
// data. This shows that depth, not call order, decides what lies on top.
TEST_F(GuiTest, LowerDepthDrawsOnTopAndTheMatrixMovesWhatIsDrawn) {
    const Image* back = engine().content.resources->LoadImage("Stars_0");
    const Image* front = engine().content.resources->LoadImage("Stars_3");
    probe->draw = [&] {
        GUI::SetDepth(0);
        GUIUtility::RotateAroundPivot(180, {100, 100});
        GUI::DrawTexture({100, 100, 50, 50}, front);
        // Back to the identity, so that only the front image is turned.
        GUI::SetMatrix(Matrix4(1.0f));
        GUI::SetDepth(3);
        GUI::DrawTexture({0, 0, 10, 10}, back);
    };
    Play({{"frames", 2}});
    ImDrawData* data = gui().drawData();
    ASSERT_TRUE(data && data->CmdListsCount > 0);
    std::vector<const void*> order;
    // Starts far beyond the screen, so the first vertex looked at replaces it.
    ImVec2 lowest(1e9f, 1e9f);
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            // The texture id of a command is the image pointer itself, which tells the two images
            // apart from anything else in the lists.
            if (cmd.TextureId != back && cmd.TextureId != front) continue;
            order.push_back(cmd.TextureId);
            if (cmd.TextureId != front) continue;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                // A command covers ElemCount entries of the index buffer from IdxOffset on, and
                // each entry picks a vertex. The smallest x and y over them give the corner of the
                // turned square.
                ImVec2 p = list->VtxBuffer[list->IdxBuffer[cmd.IdxOffset + i]].pos;
                lowest = ImVec2(std::min(lowest.x, p.x), std::min(lowest.y, p.y));
            }
        }
    }
    EXPECT_EQ(order, (std::vector<const void*>{back, front}));
    EXPECT_NEAR(lowest.x, 50, 1e-3) << "half a turn about (100, 100) takes the square to 50..100";
    EXPECT_NEAR(lowest.y, 50, 1e-3);
}

// The extreme 32-bit depths must keep their order, with the smallest on top. As before, the front
// image is drawn first, so call order alone would give the opposite result.
TEST_F(GuiTest, DepthsFarBeyondTheLayersDrawAsTheOutermostOnes) {
    const Image* back = engine().content.resources->LoadImage("Stars_0");
    const Image* front = engine().content.resources->LoadImage("Stars_3");
    probe->draw = [&] {
        GUI::SetDepth(std::numeric_limits<std::int32_t>::min());
        GUI::DrawTexture({0, 0, 10, 10}, front);
        GUI::SetDepth(std::numeric_limits<std::int32_t>::max());
        GUI::DrawTexture({0, 0, 10, 10}, back);
    };
    Play({{"frames", 2}});
    ImDrawData* data = gui().drawData();
    ASSERT_TRUE(data);
    std::vector<const void*> order;
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawCmd& cmd : data->CmdLists[l]->CmdBuffer)
            if (cmd.TextureId == back || cmd.TextureId == front) order.push_back(cmd.TextureId);
    EXPECT_EQ(order, (std::vector<const void*>{back, front}));
}

// No frame is played, so no pass is open. A button then reports no press, a text field hands back
// the text it was given, and nothing is recorded.
TEST_F(GuiTest, CallsOutsideAPassDrawNothing) {
    bool pressed = GUI::Button({0, 0, 1280, 720}, "Outside");
    EXPECT_FALSE(pressed);
    EXPECT_EQ(GUI::TextField({0, 0, 10, 10}, "kept"), "kept");
    EXPECT_TRUE(gui().calls().empty());
}

TEST_F(GuiTest, FocusedTextFieldTakesTypedText) {
    std::string login = "Baba";
    probe->draw = [&] {
        GUI::SetNextControlName("user");
        // The field keeps no text for the caller: each pass takes login in and gives the edited
        // text back, so the result must be stored again.
        login = GUI::TextField({100, 100, 300, 45}, login);
    };
    Play({{"frames", 1}});
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "");
    // Asks for the focus by control name from outside a pass. The name is reported as focused once
    // frames have run.
    GUI::FocusControl("user");
    Play({{"frames", 2}});
    EXPECT_EQ(GUI::GetNameOfFocusedControl(), "user");
    // Moves the cursor to the end, so that the typed text is added after Baba. Press and release
    // are separate steps with a frame between them, so the press is seen.
    Play({{"key", {{"name", "Right"}}}});
    Play({{"frames", 1}});
    Play({{"key", {{"name", "Right"}, {"down", false}}}});
    Play({{"type_text", "yağ"}});
    Play({{"frames", 1}});
    EXPECT_EQ(login, "Babayağ");
    // The ğ is two bytes in UTF-8 but goes with one backspace.
    Play({{"key", {{"name", "Backspace"}}}});
    Play({{"frames", 1}});
    Play({{"key", {{"name", "Backspace"}, {"down", false}}}});
    Play({{"frames", 1}});
    EXPECT_EQ(login, "Babaya");
}

TEST_F(GuiTest, TextFieldKeepsAnyTextUnchanged) {
    // Characters beyond 16 bits, a byte that is no UTF-8, a control character and a character of
    // the block that stands in for them all survive the field, focused, edited and typed.
    const std::string stored = "\U0001F69A\U0001F69Aab\xFF\t\u3400";
    std::string login = stored;
    probe->draw = [&] {
        GUI::SetNextControlName("user");
        login = GUI::TextField({100, 100, 300, 45}, login);
    };
    Play({{"frames", 1}});
    // GUI point (390, 123), inside the field, which spans x 100 to 400 and y 100 to 145. Here the
    // focus comes from a tap instead of FocusControl.
    Play({{"tap", {{"x", 390}, {"y", 597}}}});
    Play({{"frames", 1}});
    ASSERT_EQ(GUI::GetNameOfFocusedControl(), "user");
    // Taking the focus must not alter the text, even before anything is typed.
    EXPECT_EQ(login, stored);
    Play({{"key", {{"name", "Right"}}}});
    Play({{"frames", 1}});
    Play({{"key", {{"name", "Right"}, {"down", false}}}});
    Play({{"type_text", "\U0001F600x"}});
    Play({{"frames", 1}});
    EXPECT_EQ(login, stored + "\U0001F600x");
    // The first backspace takes the x and the second the whole emoji, four bytes in UTF-8, which
    // leaves the stored text byte for byte.
    for (int i = 0; i < 2; ++i) {
        Play({{"key", {{"name", "Backspace"}}}});
        Play({{"frames", 1}});
        Play({{"key", {{"name", "Backspace"}, {"down", false}}}});
        Play({{"frames", 1}});
    }
    EXPECT_EQ(login, stored) << "an emoji goes with one backspace";
}

// A keyboard that follows the fields (a page's, for a phone) hears of the focus and edits the
// field's text as a whole, emoji included.
TEST_F(GuiTest, AFollowingKeyboardHearsOfTheFocusAndReplacesTheText) {
    std::string login = "Baba Yorgun";
    probe->draw = [&] { login = GUI::TextField({100, 100, 300, 45}, login, true); };
    std::vector<std::optional<GuiSystem::FocusedField>> told;
    // A null pointer means that the focus was lost, kept here as an empty optional. The field is
    // copied so that it can be checked after the callback has returned.
    gui().onTextFocus = [&](const GuiSystem::FocusedField* field) {
        told.push_back(field ? std::optional(*field) : std::nullopt);
    };
    Play({{"frames", 1}});
    EXPECT_TRUE(told.empty());
    Play({{"tap", {{"x", 390}, {"y", 597}}}});
    Play({{"frames", 2}});
    ASSERT_EQ(told.size(), 1u) << "told once while the field keeps the focus";
    ASSERT_TRUE(told[0]);
    EXPECT_EQ(told[0]->text, "Baba Yorgun");
    EXPECT_TRUE(told[0]->selectAll);

    // Replaces the whole text, not just a part at the cursor. The field hands it to login in the
    // next frame.
    gui().ReplaceFocusedText("Şule \U0001F69A");
    Play({{"frames", 1}});
    EXPECT_EQ(login, "Şule \U0001F69A");
    Play({{"type_text", "x"}});
    Play({{"frames", 1}});
    EXPECT_EQ(login, "Şule \U0001F69Ax") << "the cursor is left at the end";

    // GUI point (900, 620), well off the field, so the tap takes the focus away.
    Play({{"tap", {{"x", 900}, {"y", 100}}}});
    Play({{"frames", 1}});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_FALSE(told[1]) << "the focus lost";
    gui().ReplaceFocusedText("lost");
    Play({{"frames", 2}});
    EXPECT_EQ(login, "Şule \U0001F69Ax") << "no field has the focus to take it";
}

// The press by text must count once with either a finger or a mouse as the pointer, and a text
// that no button shows is a script error.
TEST_F(GuiTest, SimulatorPressesAButtonByItsText) {
    for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::LinuxPlayer}) {
        SetUp();
        engine().application.platform = platform;
        DrawCountedButton();
        Play({{"frames", 1}});
        Play({{"gui_press", "OK"}});
        EXPECT_EQ(presses, 1) << EnumName(platform);
        EXPECT_THROW(Play({{"gui_press", "Cancel"}}), ScriptError);
    }
    // This finger stays down in a corner and is the pointer, so the simulator cannot press with
    // one of its own. The count stays at the 1 of the last round.
    Play({{"touch_begin", {{"x", 5}, {"y", 5}}}});
    EXPECT_THROW(Play({{"gui_press", "OK"}}), ScriptError) << "another finger is the pointer";
    EXPECT_EQ(presses, 1);
}

// Keys left out keep what the style had: the text colour is still white after a read that names
// only size and alignment.
TEST(GuiStyleField, ReadsKeysAndRefusesOthers) {
    FieldContext ctx;
    GUIStyle style;
    FieldCodec<GUIStyle>::Read(json::parse(R"({"fontSize": 20, "alignment": "LowerRight"})"), style,
                               ctx);
    EXPECT_EQ(style, (GUIStyle{20, {1, 1, 1, 1}, TextAnchor::LowerRight}));
    EXPECT_EQ(FieldCodec<GUIStyle>::Write(style)["alignment"], "LowerRight");

    // Each pair is a refused text and a part of the message it must give. Keys are matched by
    // case, so fontsize is unknown. A size of 2.5 is refused, and so is a colour of two numbers.
    const std::pair<const char*, const char*> bad[] = {
        {R"([1, 2])", "style object"},
        {R"({"fontsize": 20})", "'fontsize'"},
        {R"({"fontSize": 2.5})", "'fontSize'"},
        {R"({"textColor": [1, 0]})", "'textColor'"},
    };
    for (auto [text, message] : bad) {
        // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
        // ADD_FAILURE lets the remaining pairs still run.
        try {
            FieldCodec<GUIStyle>::Read(json::parse(text), style, ctx);
            ADD_FAILURE() << text << " was accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
