/*
 * Checks a level from its first frame to its end, by the clock or by a win, and the texts shown
 * for losses and hints. The scene tests open a level, set fields on its manager, let frames or
 * seconds pass and then read the screen texts, the stored preferences and the manager's static
 * values. Those statics belong to the class and not to one scene, so they are read without an
 * object. The level number and text lookups at the end need no scene at all.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "level/game_manager.h"
#include "level/level_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using level::GameManager;
using level::LevelManager;

class LevelManagerTest : public testing_support::GameTest {
  protected:
    // Looked up again on each call, so it also finds the manager of a scene opened later in the
    // same test.
    LevelManager& Controller() { return *Object("LevelManager").GetComponent<LevelManager>(); }
    std::string Text(const std::string& path) {
        return Object(path).GetComponent<ScreenText>()->text;
    }
    // A texture without an image gives an empty string, so callers can compare names without a
    // null check.
    std::string StarsImage() {
        const Image* image = Object("GUIResults/Stars").GetComponent<ScreenTexture>()->texture;
        return image ? image->name : "";
    }
    const std::string& Pref(const char* key) { return engine().prefs->GetString(key); }
};

TEST_F(LevelManagerTest, ClockRunsOutToTimeOutAfterItsSeconds) {
    Open("level_3");
    // Set before the first frame, because the countdown starts from this value there.
    Controller().time = 3;
    Frames(1);  // the clock starts here and runs out 3 s later
    // Ticks come at 1 s and 2 s and take the time from 3 to 2 to 1. The third, at 3 s, brings it
    // to 0 and ends the level.
    Seconds(2.9);
    EXPECT_EQ(Text("Timer"), "1");
    EXPECT_FALSE(LevelManager::gameEnded);
    EXPECT_FALSE(Object("GUIResults").activeSelf());
    Seconds(0.1);
    EXPECT_EQ(Text("Timer"), "0");
    EXPECT_EQ(Text("GUIResults/Result"), "Time Out!");
    EXPECT_TRUE(Object("GUIResults").activeSelf());
    EXPECT_FALSE(Object("GUIResults/NextButton").activeSelf());
    EXPECT_FALSE(Object("PauseButton").activeSelf());
    EXPECT_FALSE(Object("CameraButton").activeSelf());
    EXPECT_FALSE(Object("GUIGameControls").activeSelf());
    EXPECT_TRUE(LevelManager::gameEnded);
    // The repeating call must be gone, or it would go on ticking after the level has ended.
    EXPECT_FALSE(Controller().IsInvoking("Clock"));
    EXPECT_TRUE(engine().prefs->Dump().empty()) << "a loss writes no key";
}

TEST_F(LevelManagerTest, PausedTimeDoesNotCount) {
    Open("level_3");
    Controller().time = 3;
    Frames(1);
    Seconds(1.5);
    // The pause falls halfway between two ticks. The 1.5 s before it and the 1.4 s after it make
    // 2.9 s, just short of the third tick; the 10 s in between add nothing.
    Time::SetTimeScale(0);
    Seconds(10);
    EXPECT_EQ(Controller().time, 2);
    Time::SetTimeScale(1);
    Seconds(1.4);
    EXPECT_FALSE(LevelManager::gameEnded);
    Seconds(0.1);
    EXPECT_TRUE(LevelManager::gameEnded);
    EXPECT_EQ(Text("GUIResults/Result"), "Time Out!");
}

TEST_F(LevelManagerTest, StartShowsTaskAndAsksForSixtyFrames) {
    Open("level_3");
    Frames(1);
    EXPECT_EQ(Text("Task"), "Task: Park in the parking zone");
    EXPECT_EQ(Text("Timer"), "") << "the timer first changes at the first tick";
    EXPECT_EQ(Time::targetFrameRate(), 60);

    // Run again by hand so that the second half has a fixture set up anew before it opens its
    // scene.
    SetUp();
    Open("level_3");
    // Must be set between opening and the first frame, since the task text and requireTrailerToWin
    // already follow it after that frame.
    Controller().romorkgereklimi = true;
    Frames(1);
    EXPECT_EQ(Text("Task"), "Task: Attach the trailer");
    EXPECT_TRUE(LevelManager::requireTrailerToWin);
}

// One win and what it must leave behind. The null keys mean that the preference must be absent,
// not empty.
struct WinCase {
    const char* scene;
    // Measured against the limits the test sets: 20 for three stars and 10 for two.
    int timeLeft;
    int totalLevels;
    const char* starKey;  // null: no rating stored
    const char* stars;
    const char* image;
    const char* text;
    const char* unlockKey;  // null: no level key written
    bool nextButtonShown;
    // The scene's number plus one, expected even where no such level is unlocked.
    int nextLevel;
};

class LevelWinTest : public LevelManagerTest, public testing::WithParamInterface<WinCase> {};

TEST_P(LevelWinTest, RatesStoresAndUnlocks) {
    const WinCase& c = GetParam();
    // The content is level_3 in each case; only the scene name changes. The number in it decides
    // the keys, so level_15 gives level15star and level16.
    OpenAs("level_3", c.scene);
    Frames(1);
    // The scene's GameManager would refresh totalLevels; hold the case's value.
    Object("GameManager").SetActive(false);
    GameManager::totalLevels = c.totalLevels;
    // Set after the first frame and followed directly by Win, so no tick can change it in between.
    Controller().time = c.timeLeft;
    Controller().timeFor3Stars = 20;
    Controller().timeFor2Stars = 10;
    Controller().Win();
    EXPECT_EQ(StarsImage(), c.image);
    EXPECT_EQ(Text("GUIResults/Result"), c.text);
    EXPECT_EQ(LevelManager::nextLevel, c.nextLevel);
    EXPECT_TRUE(LevelManager::gameEnded);
    EXPECT_EQ(Object("GUIResults/NextButton").activeSelf(), c.nextButtonShown);
    EXPECT_TRUE(Object("GUIResults").activeSelf());
    // The whole store is compared, so a key written by mistake fails the case just as a missing
    // one does.
    nlohmann::json expected = nlohmann::json::object();
    if (c.starKey) expected[c.starKey] = c.stars;
    if (c.unlockKey) expected[c.unlockKey] = "unlocked";
    EXPECT_EQ(engine().prefs->Dump(), expected);
}

// Both limits are inclusive: 20 gives three stars, 10 gives two and 9 gives one. With 16 levels in
// total, level_15 still unlocks level16, while level_16 shows the closing text, hides the next
// button and unlocks nothing. level_20 lies beyond the total, so its stars are shown but not
// stored. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int
// before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P(
    Ratings, LevelWinTest,
    testing::Values(
        WinCase{"level_3", 12, 16, "level3star", "2", "Stars_2", "Good job!", "level4", true, 4},
        WinCase{"level_3", 20, 16, "level3star", "3", "Stars_3", "Excellent!", "level4", true, 4},
        WinCase{"level_3", 10, 16, "level3star", "2", "Stars_2", "Good job!", "level4", true, 4},
        WinCase{"level_3", 9, 16, "level3star", "1", "Stars_1", "Could be better..", "level4", true,
                4},
        WinCase{"level_16", 25, 16, "level16star", "3", "Stars_3",
                "Congratulations! You've unlocked all levels", nullptr, false, 17},
        // No GameManager has run yet: the last level is not recognised and nothing unlocks.
        WinCase{"level_16", 25, 0, "level16star", "3", "Stars_3", "Excellent!", nullptr, true, 17},
        WinCase{"level_20", 25, 16, nullptr, "", "Stars_3", "Excellent!", nullptr, true, 21},
        WinCase{"level_15", 5, 16, "level15star", "1", "Stars_1", "Could be better..", "level16",
                true, 16},
        // The next level's number wraps around, without an overflow.
        WinCase{"level_2147483647", 25, 16, nullptr, "", "Stars_3", "Excellent!", nullptr, true,
                -2147483647 - 1}));

TEST_F(LevelManagerTest, BothThresholdsAtZeroAlwaysGiveThreeStars) {
    Open("level_3");
    Controller().timeFor3Stars = 0;
    Controller().timeFor2Stars = 0;
    // One second left would be a poor result under ordinary limits, but 1 is not below 0.
    Controller().time = 1;
    Frames(1);
    Controller().Win();
    EXPECT_EQ(Pref("level3star"), "3");
}

TEST_F(LevelManagerTest, AWinAgainOverwritesTheRating) {
    // Stored before the level opens, as if from an earlier win. The latest result counts and not
    // the best, so 3 gives way to 1.
    engine().prefs->SetString("level3star", "3");
    Open("level_3");
    Frames(1);
    Controller().time = 1;
    Controller().Win();
    EXPECT_EQ(Pref("level3star"), "1");
}

TEST_F(LevelManagerTest, WinStopsTheClock) {
    Open("level_3");
    Frames(1);
    Controller().Win();
    // Taken after the win, so that later ticks would show as a difference.
    int left = Controller().time;
    Seconds(40);
    EXPECT_EQ(Controller().time, left);
    EXPECT_EQ(Text("GUIResults/Result"), "Excellent!")
        << "the clock never calls GameOver afterwards";
}

TEST(LevelId, TakesTheTextBetweenTheFirstTwoUnderscores) {
    // With a single underscore the text runs to the end of the name; with none there is no number
    // and the result is empty.
    EXPECT_EQ(LevelManager::LevelId("level_7"), "7");
    EXPECT_EQ(LevelManager::LevelId("level_12_night"), "12");
    EXPECT_EQ(LevelManager::LevelId("level"), "");
}

TEST(LossText, EveryCauseIsSaidInEveryLanguage) {
    using Loss = level::LevelManager::Loss;
    // English is compared word for word and also tells which causes carry a speed. A cause added
    // to the enum is covered once it is listed here.
    const std::pair<Loss, const char*> english[] = {
        {Loss::TimeUp, "Time is up"},
        {Loss::Hump, "The hump was taken too fast"},
        {Loss::Turn, "The turn was too sharp"},
        {Loss::Braking, "You braked too hard"},
        {Loss::HitWall, "You hit the wall at 15 km/h"},
        {Loss::HitBarrier, "You hit the barrier at 15 km/h"},
        {Loss::HitObstacle, "You hit an obstacle at 15 km/h"},
        {Loss::CargoDown, "The cargo fell off"},
    };
    for (const char* language : {"eng", "tr", "ru", "alman"}) {
        // Started afresh for each language, so the same wording in two languages is no clash.
        std::set<std::string> said;
        for (auto [loss, text] : english) {
            const std::string line = level::LevelManager::LossText(loss, 15, language);
            if (std::string_view(language) == "eng") {
                EXPECT_EQ(line, text);
            }
            // A leftover {} would mean that the speed was not filled in.
            EXPECT_EQ(line.find("{}"), std::string::npos) << language << ": " << line;
            // Where the English line holds the 15, the translation must hold it too; the other
            // causes are handed the same 15 without having to show it.
            if (std::string_view(text).find("15") != std::string_view::npos) {
                EXPECT_NE(line.find("15"), std::string::npos) << language << ": " << line;
            }
            // insert reports false in second when the line is already in the set, which means two
            // causes share one wording.
            EXPECT_TRUE(said.insert(line).second) << language << " says two causes alike";
        }
    }
    EXPECT_EQ(level::LevelManager::LossText(Loss::TimeUp, 0, "xx"), "") << "no such language";
}

TEST(HintText, EveryHintIsSaidInEveryLanguage) {
    using Hint = level::LevelManager::Hint;
    for (const char* language : {"eng", "tr", "ru", "alman"}) {
        std::set<std::string> said;
        // Listed by hand, so a new hint is checked once it is added here.
        for (Hint hint : {Hint::TrailerAttached, Hint::TrailerFirst, Hint::Throttle, Hint::Steer,
                          Hint::Brake, Hint::Stand, Hint::Reverse, Hint::KingPin}) {
            const std::string text = level::LevelManager::HintText(hint, language);
            EXPECT_FALSE(text.empty()) << language;
            EXPECT_TRUE(said.insert(text).second) << language << " says two hints alike: " << text;
        }
    }
}

}  // namespace
