/*
 * Stores keys in the preferences, opens a scene, steps whole frames and then reads GameManager's
 * static tables, which follow the store when a frame runs. A key stored after the last frame is
 * therefore not yet visible in them. A second SetUp inside a test gives its second half a fresh
 * start, with an empty log.
 */
#include <gtest/gtest.h>

#include "level/game_manager.h"
#include "level/level_manager.h"
#include "platform/prefs/prefs.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using level::GameManager;

class GameManagerTest : public testing_support::GameTest {};

// The arrays count from 0 and the methods from 1, so levels[0] and EstadoNivel(1) both concern
// level 1.
TEST_F(GameManagerTest, TablesStartLockedAndMirrorTheStoreAfterARefresh) {
    EXPECT_EQ(GameManager::levels[0], "unlocked");
    EXPECT_EQ(GameManager::levels[1], "locked");
    EXPECT_EQ(GameManager::levelStars[5], "0");

    engine().prefs->SetString("level1", "locked");  // level 1 is never read
    engine().prefs->SetString("level2", "unlocked");
    engine().prefs->SetString("level3", "Unlocked");
    engine().prefs->SetString("level1star", "2");
    Open("level_3");
    Frames(1);
    EXPECT_EQ(GameManager::totalLevels, 16);
    EXPECT_EQ(GameManager::EstadoNivel(1), "unlocked");
    EXPECT_EQ(GameManager::EstadoNivel(2), "unlocked");
    EXPECT_EQ(GameManager::EstadoNivel(3), "Unlocked")
        << "mirrored as stored; only \"unlocked\" unlocks";
    EXPECT_EQ(GameManager::EstadoNivel(4), "") << "an absent key reads empty, no longer \"locked\"";
    EXPECT_EQ(GameManager::EstrellasNivel(1), "2");
    EXPECT_EQ(GameManager::EstrellasNivel(16), "");
}

TEST_F(GameManagerTest, RefreshesEveryFrame) {
    Open("level_3");
    Frames(1);
    EXPECT_EQ(GameManager::EstadoNivel(9), "");
    engine().prefs->SetString("level9", "unlocked");
    Frames(1);
    EXPECT_EQ(GameManager::EstadoNivel(9), "unlocked");
}

// The frame in level_3 mirrored level2, and that entry outlives the scene because the tables are
// static. The key for level5 is stored after that frame, so its entry still holds the empty text.
TEST_F(GameManagerTest, TablesKeepTheirContentInScenesWithoutOne) {
    engine().prefs->SetString("level2", "unlocked");
    Open("level_3");
    Frames(1);
    Open("loading");
    engine().prefs->SetString("level5", "unlocked");
    EXPECT_EQ(GameManager::EstadoNivel(2), "unlocked");
    EXPECT_EQ(GameManager::EstadoNivel(5), "");
}

// OpenAs loads level_3's content under the name main_menu, so both halves run the same objects and
// differ only in the scene name that the back key rule looks at. When the key is acted on, karar
// turns false.
TEST_F(GameManagerTest, BackKeyOnTheLevelSelectAsksForTheHomeScene) {
    OpenAs("level_3", "main_menu");
    engine().input.keyHeld[int(kBackKey)] = true;
    Frames(1);
    // The home scene is not in this build, so the request is logged and the game stays.
    EXPECT_TRUE(engine().log.Contains("'anasayfa'"));
    EXPECT_FALSE(Object("GameManager").GetComponent<GameManager>()->karar);

    SetUp();
    Open("level_3");
    engine().input.keyHeld[int(kBackKey)] = true;
    Frames(1);
    EXPECT_TRUE(Object("GameManager").GetComponent<GameManager>()->karar);
    EXPECT_FALSE(engine().log.Contains("'anasayfa'")) << "only the level select reacts";
}

// The single frame both resets the count, here from 5 to 1, and completes the change to
// levelToLoad. With no level chosen the count is still set to 1.
TEST_F(GameManagerTest, LoadingSceneStartsAFreshAttemptAtTheChosenLevel) {
    engine().prefs->SetInt("carpmak", 5);
    GameManager::levelToLoad = "level_3";
    Open("loading");
    Frames(1);
    EXPECT_EQ(engine().prefs->GetInt("carpmak", 0), 1);
    EXPECT_EQ(SceneManager::activeSceneName(), "level_3");

    SetUp();
    Open("loading");
    Frames(1);
    EXPECT_EQ(engine().prefs->GetInt("carpmak", 0), 1);
    EXPECT_TRUE(engine().log.Contains("no level chosen"));
}

}  // namespace
