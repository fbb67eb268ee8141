/*
 * Presses the buttons of three home pages and checks the links, scenes and quit requests that
 * follow, along with the layout of the two pages drawn by GUI calls. Those two are pressed by the
 * text on a button and inspected through the calls of the last frame. The third is made of screen
 * pictures and is pressed by touches at pixel positions. Leaving for another scene removes the
 * page, so a test that needs another press afterwards restarts and adds the page again.
 */
#include <gtest/gtest.h>

#include "menus/gui_home.h"
#include "menus/icon_home.h"
#include "menus/menu_test.h"
#include "menus/texture_home.h"
#include "platform/resources/resources.h"

namespace {

using namespace platform;

class HomeTest : public menus_test::MenuTest {
  protected:
    void Press(const std::string& text) { sim().Play({{"gui_press", text}}); }
};

struct Layout {
    int width, height;
    float x, width_, height_;
    float y[4];
    int fontSize;
};

void ExpectButtons(const std::vector<GuiCall>& calls, const Layout& l,
                   const std::vector<std::string>& texts) {
    // At least four, as one of the pages draws an icon after its buttons. A failed assertion ends
    // only this helper, so the caller checks the exact count itself before it reads a fifth call.
    ASSERT_GE(calls.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(texts[i] + " on " + std::to_string(l.width) + "x" + std::to_string(l.height));
        EXPECT_EQ(calls[i].kind, GuiCallKind::Button);
        EXPECT_EQ(calls[i].text, texts[i]);
        EXPECT_NEAR(calls[i].rect.x, l.x, 0.01);
        EXPECT_NEAR(calls[i].rect.y, l.y[i], 0.01);
        EXPECT_NEAR(calls[i].rect.width, l.width_, 0.01);
        EXPECT_NEAR(calls[i].rect.height, l.height_, 0.01);
        EXPECT_EQ(calls[i].fontSize, l.fontSize);
        EXPECT_EQ(calls[i].backgroundColor, (Color{0, 0, 0, 1}));
    }
}

TEST_F(HomeTest, GuiHomeButtonsAct) {
    Add<menus::gui::anasayfa>(Make("Home"));
    Frames(1);
    Press("ROAD HAULER");
    Press("MORE");
    EXPECT_EQ(engine().application.openedUrls,
              (std::vector<std::string>{"market://details?id=com.test.game",
                                        "https://store.test/dev?id=Test+Maker"}));
    EXPECT_FALSE(engine().application.quitRequested);
    Press("PLAY");
    // The press alone does not leave the page: this extra frame draws the loading text and then
    // changes the scene.
    Frames(1);
    EXPECT_EQ(Scene(), "main_menu");
    Restart(1280, 720);
    Add<menus::gui::anasayfa>(Make("Home"));
    Frames(1);
    Press("EXIT");
    EXPECT_TRUE(engine().application.quitRequested);
}

TEST_F(HomeTest, PlayShowsTheLoadingTextInAFrameBeforeTheSceneIsReplaced) {
    Add<menus::gui::anasayfa>(Make("Home"));
    Frames(1);
    Press("PLAY");
    EXPECT_EQ(Scene(), "menu") << "the frame of the press drew PLAY";
    Frames(1);
    // The calls of the last drawn frame can still be read after the scene that made them has been
    // replaced.
    EXPECT_EQ(Calls()[0].text, "LOADING..");
    EXPECT_EQ(Scene(), "main_menu") << "replaced at the end of the frame that drew LOADING..";
}

// The GUI home divides in floats; anasayfaasil takes the first y and the height by integer
// division, which shows with H = 723.
TEST_F(HomeTest, HomeButtonsFollowTheScreenSize) {
    const std::vector<std::string> guiTexts{"PLAY", "ROAD HAULER", "MORE", "EXIT"};
    const std::vector<std::string> asilTexts{"PLAY", "LOT LEGEND", "MORE", "EXIT"};
    // With H = 723 the first y is 723 / 5 = 144.6 in floats and 144 in whole numbers, and the
    // height is 723 / 8 = 90.375 against 90. With H = 768 the height is 96 either way, so only the
    // first y tells the pages apart.
    struct Case {
        bool asil;
        Layout layout;
    } cases[] = {
        {false, {1280, 720, 800, 378.95f, 90, {144, 276.92f, 406.78f, 533.33f}, 40}},
        {false, {800, 480, 500, 252.63f, 60, {96, 184.62f, 271.19f, 355.56f}, 25}},
        {false, {1280, 723, 800, 380.53f, 90.375f, {144.6f, 278.08f, 408.47f, 535.56f}, 40}},
        {true, {1280, 720, 825.81f, 378.95f, 90, {144, 276.92f, 406.78f, 533.33f}, 40}},
        {true, {800, 480, 516.13f, 252.63f, 60, {96, 184.62f, 271.19f, 355.56f}, 25}},
        {true, {1280, 723, 825.81f, 380.53f, 90, {144, 278.08f, 408.47f, 535.56f}, 40}},
        // On a 4:3 tablet the column comes left, W / 40 short of the right edge.
        {false, {1024, 768, 594.19f, 404.21f, 96, {153.6f, 295.38f, 433.90f, 568.89f}, 32}},
        {true, {1024, 768, 594.19f, 404.21f, 96, {153, 295.38f, 433.90f, 568.89f}, 32}},
    };
    // The tablet rows show why the column moves: at 1024 / 1.6 = 640 a button 404.21 wide would
    // end at 1044.21, off the screen. It starts at 1024 - 404.21 - 25.6 = 594.19 instead, the same
    // on both pages.
    for (const Case& c : cases) {
        Restart(c.layout.width, c.layout.height);
        if (c.asil)
            Add<menus::anasayfaasil>(Make("Home")).iconn =
                engine().content.resources->LoadImage("Stars_0");
        else
            Add<menus::gui::anasayfa>(Make("Home"));
        Frames(1);
        ExpectButtons(Calls(), c.layout, c.asil ? asilTexts : guiTexts);
        ASSERT_EQ(Calls().size(), c.asil ? 5u : 4u);
        if (!c.asil) continue;
        // The icon button, on a clear background, starts at W / 6.5 and has grown one step.
        EXPECT_EQ(Calls()[4].kind, GuiCallKind::ImageButton);
        EXPECT_EQ(Calls()[4].text, "Stars_0");
        EXPECT_EQ(Calls()[4].backgroundColor, (Color{0, 0, 0, 0}));
        EXPECT_NEAR(Calls()[4].rect.width, c.layout.width / 6.5f + 0.4f, 0.01);
        EXPECT_EQ(Calls()[4].rect.x, 10);
        EXPECT_EQ(Calls()[4].rect.y, 10);
    }
}

TEST_F(HomeTest, AsilIconPulsesOneStepAFrame) {
    Restart(800, 480);
    auto& home = Add<menus::anasayfaasil>(Make("Home"));
    Frames(1);  // Start, then the first step
    EXPECT_NEAR(Calls()[4].rect.width, 123.08f + 0.4f, 0.01);
    // Together with the first frame this makes 35 steps of 0.4, so the width has grown by 14, from
    // 123.08 to 137.08.
    Frames(34);
    EXPECT_EQ(home.say, 35);
    EXPECT_TRUE(home.durum);
    EXPECT_NEAR(home.genislik, 137.08f, 0.01);
    EXPECT_NEAR(Calls()[4].rect.width, 137.08f, 0.01);
    Time::SetTimeScale(0);  // the pulse counts frames, not game time
    // The turn at the top shares its frame with the first step down, so 35 frames bring the count
    // from 35 back to 0.
    Frames(35);
    EXPECT_FALSE(home.durum);
    EXPECT_EQ(home.say, 0);
    EXPECT_NEAR(home.genislik, 123.08f, 0.01);
    // The turn at the bottom takes a frame of its own: the direction changes while the count stays
    // at 0, and growth starts in the next frame. A whole pulse therefore lasts 35 + 35 + 1 = 71
    // frames.
    Frames(1);
    EXPECT_TRUE(home.durum);
    EXPECT_EQ(home.say, 0);
    Frames(1);
    EXPECT_EQ(home.say, 1);
}

TEST_F(HomeTest, AsilButtonsAct) {
    Add<menus::anasayfaasil>(Make("Home")).iconn = engine().content.resources->LoadImage("Stars_0");
    Frames(1);
    Press("LOT LEGEND");
    Press("MORE");
    // The icon has no caption and is pressed by the name of its image, which is why the image is
    // loaded above.
    Press("Stars_0");
    EXPECT_EQ(engine().application.openedUrls,
              (std::vector<std::string>{"market://details?id=com.test.sibling",
                                        "market://search?q=pub:\"Test Maker\"",
                                        "market://details?id=com.test.game"}));
    Press("EXIT");
    EXPECT_TRUE(engine().application.quitRequested);
    Restart(1280, 720);
    Add<menus::anasayfaasil>(Make("Home"));
    Frames(1);
    Press("PLAY");
    // No further frame is needed here: this page changes the scene in the frame of the press,
    // without a loading text in between.
    EXPECT_EQ(Scene(), "main_menu");
}

class TextureHomeTest : public HomeTest {
  protected:
    menus::texture::anasayfa& Home() {
        auto& home = Add<menus::texture::anasayfa>(Make("Home"));
        // The rectangles count y from the bottom, as touches do, so Start is the topmost button
        // and Exit the lowest.
        home.img_start = Button("Start", {32, 514.29f, 300, 85.51f}).ref<ScreenTexture>();
        home.img_free = Button("Free", {32, 411.43f, 300, 85.51f}).ref<ScreenTexture>();
        home.img_more = Button("More", {32, 310.34f, 300, 85.51f}).ref<ScreenTexture>();
        home.img_exit = Button("Exit", {32, 205.71f, 300, 85.51f}).ref<ScreenTexture>();
        home.banergizle = Make("BannerHider", false).ref();
        return home;
    }
    // Each point lies inside its own button alone: 550 is between 514.29 and 599.8, and 450
    // between 411.43 and 496.94.
    static constexpr Vector2 kStart{100, 550}, kFree{100, 450}, kMore{100, 350}, kExit{100, 250};
};

TEST_F(TextureHomeTest, TouchedButtonsAct) {
    Home();
    Frames(1);
    // The page sets the frame rate for the whole game when it starts.
    EXPECT_EQ(Time::targetFrameRate(), 50);
    TouchBegin(kFree, 0);
    TouchBegin(kMore, 1);
    Frames(1);
    EXPECT_EQ(engine().application.openedUrls,
              (std::vector<std::string>{"market://details?id=com.test.partner",
                                        "https://store.test/dev?id=Partner"}));
    EXPECT_FALSE(Object("BannerHider").activeSelf());
    // The first two fingers are still down on their buttons. A new finger elsewhere gives the page
    // another frame with touches, in which the old ones must not open their links again.
    TouchBegin({600, 600}, 2);  // off every button
    Frames(1);
    EXPECT_EQ(engine().application.openedUrls.size(), 2u)
        << "moved and stationary fingers do not press";

    Restart(1280, 720);
    Home();
    Frames(1);
    TouchBegin(kStart, 0);
    TouchBegin(kExit, 1);
    sim().Play({{"frames", 1}});
    EXPECT_TRUE(engine().application.quitRequested);
    EXPECT_EQ(Scene(), "main_menu") << "start and exit both act in the same frame";
}

TEST_F(TextureHomeTest, StartHidesTheBannerBeforeLeaving) {
    Home();
    Frames(1);
    TouchBegin(kStart);
    // The frame is stopped after its updates, while the page still exists: the banner hider is
    // already on and the new scene is only requested.
    engine().BeginFrame(1.0f / 60);
    engine().StartPass();
    engine().FixedSteps();
    engine().UpdatePass();
    EXPECT_TRUE(Object("BannerHider").activeSelf());
    EXPECT_EQ(engine().pendingScene(), std::optional<std::string>("main_menu"));
}

TEST_F(TextureHomeTest, OnlyPhonesAreListenedTo) {
    for (RuntimePlatform platform :
         {RuntimePlatform::LinuxPlayer, RuntimePlatform::WindowsEditor}) {
        Restart(1280, 720, platform);
        Home();
        Frames(1);
        TouchBegin(kFree);
        Frames(1);
        // On the desktop platforms neither the touch nor the click may act, so one check after
        // both covers them.
        Click(kMore);
        EXPECT_TRUE(engine().application.openedUrls.empty());
    }
    Restart(1280, 720, RuntimePlatform::IPhonePlayer);
    Home();
    Frames(1);
    Click(kMore);
    EXPECT_TRUE(engine().application.openedUrls.empty()) << "a mouse click is not a touch";
    TouchBegin(kMore);
    Frames(1);
    EXPECT_EQ(engine().application.openedUrls.size(), 1u);
}

TEST_F(HomeTest, MissingStoreSettingIsReportedAndTheLinkStillOpens) {
    // One setting is removed and the other given the wrong type. Both are read as an empty text:
    // the first link ends after \"id=\" and the second is empty, yet each is still opened, and the
    // log tells the two causes apart.
    engine().content.settings["settings"].erase("gamePackageId");
    engine().content.settings["settings"]["developerPageUrl"] = 7;
    Add<menus::gui::anasayfa>(Make("Home"));
    Frames(1);
    Press("ROAD HAULER");
    Press("MORE");
    EXPECT_EQ(engine().application.openedUrls,
              (std::vector<std::string>{"market://details?id=", ""}));
    EXPECT_TRUE(engine().log.Contains("content/build.json: setting \"gamePackageId\" is missing"));
    EXPECT_TRUE(
        engine().log.Contains("content/build.json: setting \"developerPageUrl\" must be a string"));
}

}  // namespace
