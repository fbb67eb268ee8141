// The simulator with the desktop's backends: the progress file shared by two runs, and the last
// frame drawn with OpenGL kept as a picture.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/prefs/prefs.h"
#include "support/game_test.h"
#include "support/sim_run.h"

namespace {

namespace fs = std::filesystem;
using testing_support::SimRun;

// Runs the desktop build of the simulator as a separate process, with its files in a scratch
// directory named after the test's process id. What two runs share goes through that directory.
class DesktopSimulator : public testing::Test {
  protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment. The simulator
        // inherits the variable, so it must be set before the first run.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // no display needed to draw
        dir = fs::temp_directory_path() / ("roadhauler-sim-desktop-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // simulator is started to read it.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    SimRun Sim(const std::string& args) {
        return testing_support::Sim(args, ROADHAULER_SIM_DESKTOP);
    }
    fs::path dir;
};

// The two runs are separate processes that share only prefs.sqlite, so the second can pass only if
// the first stored its progress there.
TEST_F(DesktopSimulator, ASecondRunReadsWhatTheFirstStored) {
    fs::path prefs = dir / "prefs.sqlite";
    // Sets the level's time to 13, plays one second and then wins. The second script expects that
    // to have earned 2 stars and unlocked level4.
    Write(dir / "win.json", R"({"scene": "level_3", "steps": [
        {"set": {"object": "LevelManager", "component": "LevelManager", "field": "time", "value": 13}},
        {"seconds": 1},
        {"call": {"object": "LevelManager", "component": "LevelManager", "method": "Win"}}]})");
    Write(dir / "read.json", R"({"scene": "level_3", "steps": [
        {"expect": {"pref": "level3star", "equals": "2"}},
        {"expect": {"pref": "level4", "equals": "unlocked"}}]})");
    std::string common =
        "--content " + testing_support::FixturePath("content") + " --prefs " + prefs.string();
    SimRun win = Sim(common + " --script " + (dir / "win.json").string() + " --out " +
                     (dir / "out.json").string());
    // Stops the test here on failure, since the second run would have nothing to read.
    ASSERT_EQ(win.exitCode, 0) << win.stderrText;
    SimRun read = Sim(common + " --script " + (dir / "read.json").string() + " --out " +
                      (dir / "out2.json").string());
    EXPECT_EQ(read.exitCode, 0) << read.stderrText;
    // Two expect steps, two passes: this also catches a run that exits with 0 without having
    // checked them.
    EXPECT_NE(read.stderrText.find("2 passed, 0 failed"), std::string::npos) << read.stderrText;
}

// Content authors' mistakes in a script or on the command line: one clear line, exit 2, no hang.
TEST_F(DesktopSimulator, AStoreValueThatIsNotUtf8IsWrittenOutReplaced) {
    const fs::path prefs = dir / "prefs.sqlite";
    {
        // The log is declared first because the store is given it. The store is a temporary, gone
        // at the end of its statement, so it is closed before the simulator opens the same file.
        platform::Log log;
        // The bytes FF and FE can't occur in UTF-8, so the stored text is invalid from its fourth
        // byte on.
        platform::OpenSqlitePrefs(prefs, log)->SetString("yazi", "Ali\xff\xfe");
    }
    SimRun run = Sim("--content " + testing_support::FixturePath("content") + " --prefs " +
                     prefs.string() + " --scene level_3 --frames 2 --trace");
    EXPECT_FALSE(run.signalled);
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    // Run again without --trace and without --out, so that standard output can be parsed as one
    // JSON document.
    SimRun out = Sim("--content " + testing_support::FixturePath("content") + " --prefs " +
                     prefs.string() + " --scene level_3 --frames 2");
    EXPECT_EQ(out.exitCode, 0) << out.stderrText;
    // Each bad byte becomes one U+FFFD, which is EF BF BD in UTF-8: two bytes in, two replacement
    // characters out, with "Ali" untouched.
    EXPECT_EQ(nlohmann::json::parse(out.stdoutText)["prefs"]["yazi"],
              "Ali\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(DesktopSimulator, ScreenshotOfTheLastFrame) {
    fs::path png = dir / "shot.png";
    auto run =
        Sim("--scene level_1 --screen 640x360 --frames 3 --prefs :memory: --out /dev/null"
            " --screenshot " +
            png.string());
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    int w = 0, h = 0, channels = 0;
    // stbi_info reads the size and channel count without decoding the pixels. Three channels mean
    // RGB with no alpha.
    ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(channels, 3);
}

TEST_F(DesktopSimulator, AScreenTooLargeToDrawIsRefusedWithOneLine) {
    // 100000 is over the limit of 16384 on both sides, and the run must end with exit code 2 and
    // one line on the error stream.
    auto run = Sim("--prefs :memory: --scene level_3 --screen 100000x100000 --screenshot " +
                   (dir / "big.png").string());
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("at most 16384 x 16384 pixels"), std::string::npos)
        << run.stderrText;
}

}  // namespace
