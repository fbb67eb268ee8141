/*
 * Drives the level buttons of the main menu through a simulated engine and checks the picture each
 * one shows and the scene it asks for. Lock state and stars are written to the string preference
 * store, a frame is run, and the textures are read back. For choices, input is played and only the
 * first half of a frame is run, which leaves the request for "loading" pending while the chosen
 * level's name already stands in GameManager.
 */
#include <gtest/gtest.h>

#include "level/GameManager.h"
#include "menus/LoadLevelButton.h"
#include "menus/LoadLevelButton1.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using menus::LoadLevelButton;
using menus::LoadLevelButton1;
using nlohmann::json;

class LevelSelectTest : public testing_support::GameTest {
  protected:
    // A texture with no image reads as "(none)", so a failed lookup shows up as a plain mismatch.
    std::string Image(const std::string& path) {
        const platform::Image* image = Object(path).GetComponent<ScreenTexture>()->texture;
        return image ? image->name : "(none)";
    }
    // Plays the first half of a frame, so that a scene request can be seen before it opens.
    void Update() {
        engine().BeginFrame(1.0f / 60);
        engine().StartPass();
        engine().UpdatePass();
    }
};

TEST_F(LevelSelectTest, ImagesFollowTheStoreEveryFrame) {
    Open("main_menu");
    Frames(1);
    EXPECT_EQ(Image("Level1"), "BotonLevel1");
    EXPECT_EQ(Image("Level1/Stars"), "Stars_") << "a level never won looks up \"Stars_\"";
    EXPECT_EQ(Image("Level2"), "BotonLevelCandado");
    // A locked level shows zero stars, while the open but unwon level above has no stored value,
    // so nothing follows the underscore.
    EXPECT_EQ(Image("Level2/Stars"), "Stars_0");

    // Both entries are strings: the star value is appended to "Stars_", giving "Stars_2", and the
    // lock state is compared with one exact word.
    engine().prefs->SetString("level1star", "2");
    engine().prefs->SetString("level2", "unlocked");
    Frames(1);
    EXPECT_EQ(Image("Level1/Stars"), "Stars_2");
    EXPECT_EQ(Image("Level2"), "BotonLevel2");
    EXPECT_EQ(Image("Level2/Stars"), "Stars_");
    EXPECT_EQ(LoadLevelButton::EstadoNivel(2), "unlocked");
    EXPECT_EQ(LoadLevelButton::EstrellasNivel(1), "2");
    EXPECT_EQ(LoadLevelButton::totalLevels, 16);
    EXPECT_EQ(LoadLevelButton1::totalLevels, 29);

    engine().prefs->SetString("level17", "Unlocked");
    Frames(1);
    EXPECT_EQ(Image("Level17"), "BotonLevelCandado") << "only \"unlocked\" unlocks";
    // "level2" was stored once above, and both classes read that same entry.
    EXPECT_EQ(LoadLevelButton1::EstadoNivel(2), "unlocked") << "the 29-level tables read too";
    EXPECT_EQ(LoadLevelButton1::levels.size(), 29u);
    engine().prefs->SetString("level17", "unlocked");
    Frames(1);
    EXPECT_EQ(Image("Level17"), "BotonLevel17");
}

TEST_F(LevelSelectTest, ChoosingByTouchOrClick) {
    struct Case {
        const char* name;
        RuntimePlatform platform;
        json input;
        const char* button;
        bool opens;
        // True for the touches that open Level1, but not for the mouse click that opens the same
        // level.
        bool bannerHidden;
    };
    const Case cases[] = {
        {"touch on an open level",
         RuntimePlatform::Android,
         {{"touch_begin", {{"at", "Level1"}}}},
         "Level1",
         true,
         true},
        {"touch on iPhone",
         RuntimePlatform::IPhonePlayer,
         {{"touch_begin", {{"at", "Level1"}}}},
         "Level1",
         true,
         true},
        {"touch on a locked level",
         RuntimePlatform::Android,
         {{"touch_begin", {{"at", "Level2"}}}},
         "Level2",
         false,
         false},
        {"click on the desktop",
         RuntimePlatform::LinuxPlayer,
         {{"mouse", {{"at", "Level1"}, {"down", true}}}},
         "Level1",
         true,
         false},
        {"click on a phone",
         RuntimePlatform::Android,
         {{"mouse", {{"at", "Level1"}, {"down", true}}}},
         "Level1",
         false,
         false},
        {"touch on the desktop",
         RuntimePlatform::LinuxPlayer,
         {{"touch_begin", {{"at", "Level1"}}}},
         "Level1",
         false,
         false},
        {"29-level button chooses without the banner",
         RuntimePlatform::Android,
         {{"touch_begin", {{"at", "Level17"}}}},
         "Level17",
         true,
         false},
    };
    for (const Case& c : cases) {
        // gtest has already run SetUp once; running it again gives each row a clean start. The
        // locked row depends on this, since the row before it leaves levelToLoad at "level_1".
        SetUp();
        engine().application.platform = c.platform;
        engine().prefs->SetString("level17", "unlocked");
        Open("main_menu");
        Frames(1);
        sim().Play(c.input);
        Update();
        // Drops the five letters of "Level", so "Level17" gives "17" and the expected name
        // "level_17".
        std::string level = std::string(c.button).substr(5);
        EXPECT_EQ(engine().pendingScene().value_or(""), c.opens ? "loading" : "") << c.name;
        EXPECT_EQ(level::GameManager::levelToLoad, c.opens ? "level_" + level : "") << c.name;
        EXPECT_EQ(Object("BannerHide").activeSelf(), c.bannerHidden) << c.name;
    }
}

TEST_F(LevelSelectTest, TwoFingersAskTwiceAndASlidingFingerNever) {
    Open("main_menu");
    Frames(1);
    // The finger lands away from the button and slides on to it. A choice needs the touch to begin
    // on the button, so levelToLoad stays empty.
    sim().Play({{"touch_begin", {{"id", 0}, {"x", 700}, {"y", 400}}}});
    Frames(1);
    sim().Play({{"touch_move", {{"id", 0}, {"at", "Level1"}}}});
    Frames(1);
    EXPECT_EQ(level::GameManager::levelToLoad, "");
    // Finger 0 is lifted and a frame is run, so that the same id can begin a new touch below.
    sim().Play({{"touch_end", {{"id", 0}}}});
    Frames(1);

    engine().prefs->SetString("level17", "unlocked");
    // Both touches begin before the same Update, so one button is hit twice within a frame; the
    // outcome must match that of a single touch.
    sim().Play({{"touch_begin", {{"id", 0}, {"at", "Level17"}}}});
    sim().Play({{"touch_begin", {{"id", 1}, {"at", "Level17"}}}});
    Update();
    EXPECT_EQ(level::GameManager::levelToLoad, "level_17");
    EXPECT_EQ(engine().pendingScene().value_or(""), "loading");
}

}  // namespace
