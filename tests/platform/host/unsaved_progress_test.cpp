// Progress that has not reached the disk: the player is told, the simulator never calls it saved.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/gui/gui_system.h"
#include "platform/prefs/pref_values.h"
#include "platform/prefs/prefs.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;

// Lets a test decide whether stored values reach the disk, then follows an unsaved value through
// the notice on screen, the simulator's state and its trace. FullDisk fails every write while the
// test's flag is set, and clearing the flag lets the store's own retry succeed. NoticeShown looks
// through the GUI calls, so a frame has to be played before it is asked.
class FullDisk : public PrefsDisk {
  public:
    explicit FullDisk(bool& full) : full_(full) {}
    std::string Write(std::string_view, const PrefValues::Value&) override {
        // An empty text means the write succeeded; anything else is the reason it failed.
        return full_ ? "database or disk is full" : "";
    }
    std::string Name() const override { return "Progress file 'test'"; }

  private:
    // A reference, because the store takes ownership of the disk and the test can then change its
    // behaviour only through the shared flag.
    bool& full_;
};

class UnsavedProgress : public testing_support::GameTest {
  protected:
    bool NoticeShown() {
        const auto& calls = engine().services.Get<GuiSystem>()->calls();
        return std::any_of(calls.begin(), calls.end(), [&](const GuiCall& c) {
            if (c.kind != GuiCallKind::Label || c.text != kProgressNotSaved) return false;
            // Readable: at least 3 % of the screen's height, in a row that holds it.
            EXPECT_GE(c.fontSize, 0.03f * float(engine().screen.height));
            EXPECT_GE(c.rect.height, float(c.fontSize));
            return true;
        });
    }
    bool full = true;
};

TEST_F(UnsavedProgress, ShowsANoticeAndIsTracedAsNotSavedUntilTheDiskTakesIt) {
    // Replaced before the level opens, so that the game uses this store from its first frame.
    engine().prefs = MakeDiskPrefs(PrefValues(), std::make_unique<FullDisk>(full), engine().log);
    std::vector<std::string> lines;
    sim().trace = [&](const std::string& line) { lines.push_back(line); };
    Open("level_3");
    Frames(1);
    EXPECT_FALSE(NoticeShown());

    sim().Play({{"set_pref", {{"key", "level4"}, {"string", "unlocked"}}}});
    Frames(1);
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(sim().State()["prefsUnsaved"], nlohmann::json({"level4"}));
    auto traced = [&](const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(traced("not saved level4 = \"unlocked\""));
    // The bracket matters: the failure line also contains the words "saved level4", and only a
    // true save has them right after the bracket.
    EXPECT_FALSE(traced("] saved level4"));

    // Freed: the next retry, a second later, saves it without another write.
    full = false;
    // At 60 frames a second, 61 frames pass the one-second mark by one.
    Frames(61);
    EXPECT_FALSE(NoticeShown());
    EXPECT_TRUE(sim().State()["prefsUnsaved"].empty());
    EXPECT_TRUE(traced("] saved level4 = \"unlocked\""));
}

// The game's own level won on a disk that takes nothing: its panel says beside the stars that
// they are not saved, and stops saying so once a retry has saved them.
TEST(UnsavedStars, TheWonLevelsPanelSaysTheStarsAreNotSavedUntilTheyAre) {
    bool full = true;
    auto sim = testing_support::OpenGameLevel("level_3");
    Engine& engine = sim->engine();
    engine.prefs = MakeDiskPrefs(PrefValues(), std::make_unique<FullDisk>(full), engine.log);
    auto text = [&](const char* path) {
        return engine.activeScene()->Find(path)->GetComponent<ScreenText>()->text;
    };
    sim->Play(
        {{"call", {{"object", "LevelManager"}, {"component", "LevelManager"}, {"method", "Win"}}}});
    sim->RunFrames(1);
    EXPECT_EQ(text("GUIResults/Unsaved"), "Stars\nnot saved");
    EXPECT_EQ(sim->State()["prefsUnsaved"], nlohmann::json({"level3star", "level4"}));

    full = false;
    sim->RunFrames(61);
    EXPECT_TRUE(sim->State()["prefsUnsaved"].empty());
    EXPECT_EQ(text("GUIResults/Unsaved"), "");
    EXPECT_FALSE(engine.prefs->GetString("level3star").empty());
}

}  // namespace
