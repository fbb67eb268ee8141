/*
 * Checks which addresses are handed to the program that opens them, and in what form. The opener
 * is replaced by a fixture program that writes its arguments to a file, whose path it gets through
 * an environment variable; the tests read that file back. The later tests go through
 * Application::OpenURL, which records each address whether or not an opener is there to take it.
 */
#include "platform/os/os.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/game_setup.h"
#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;
using platform::os::IsOpenableUrl;
using platform::os::OpenUrlWith;

// Gives each test its own directory, named after the test and the seed, and empties it first,
// because several checks rely on a file not being there.
class OsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("roadhauler-os-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Set in this process so that the opener, started from it, inherits the path.
        setenv("RECORD_ARGS_TO", (dir_ / "args").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Returns an empty string if the opener has not written anything.
    std::string Recorded() const {
        std::ifstream in(dir_ / "args");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string Opener() { return testing_support::FixturePath("bin/record-args"); }

    fs::path dir_;
};

TEST_F(OsTest, AddressWithShellCharactersReachesTheOpenerAsOneArgumentAndRunsNothing) {
    // Each of the shell's ways to start a command would create this file, so its absence shows
    // that no shell read the address.
    std::string pwned = (dir_ / "pwned").string();
    std::string url = "https://example.com/?a=1;touch " + pwned + "&b=$(touch " + pwned +
                      ")`touch " + pwned + "`|touch " + pwned + " \"' *";
    // get() waits for the opener to end; before that the recorded file could be incomplete.
    EXPECT_EQ(OpenUrlWith(Opener(), url).get(), 0);
    // The first line is the number of arguments, then comes the argument itself, unchanged.
    EXPECT_EQ(Recorded(), "1\n" + url + "\n");
    EXPECT_FALSE(fs::exists(pwned));
}

TEST_F(OsTest, OnlyWebAndStoreAddressesAreHandedOn) {
    struct Case {
        const char* url;
        bool openable;
    } cases[] = {
        {"market://details?id=com.maker.game", true},
        {"market://search?q=pub:\"Maker Games\"", true},
        {"https://play.example.com/store/apps/dev?id=1", true},
        {"HTTP://example.com", true},
        {"--help", false},
        {"-e", false},
        {"/etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOpenableUrl(c.url), c.openable) << c.url;
        // Openable addresses are not passed on in this loop, so the missing file proves that the
        // opener was not started. A refused address gives -1.
        if (!c.openable) {
            EXPECT_EQ(OpenUrlWith(Opener(), c.url).get(), -1) << c.url;
            EXPECT_FALSE(fs::exists(dir_ / "args")) << c.url;
        }
    }
}

TEST_F(OsTest, MissingOpenerIsReportedNotFatal) {
    EXPECT_NE(OpenUrlWith((dir_ / "no-such-opener").string(), "https://example.com").get(), 0);
}

// With no opener set, an address is kept as given, space included, and Quit merely raises a flag
// for the caller to act on.
TEST_F(OsTest, HeadlessEngineOnlyRecordsAddresses) {
    auto engine = testing_support::MakeEngine();
    platform::Application::OpenURL("https://example.com/a b");
    EXPECT_EQ(engine->application.openedUrls, std::vector<std::string>{"https://example.com/a b"});
    EXPECT_FALSE(engine->application.urlOpener);
    platform::Application::Quit();
    EXPECT_TRUE(engine->application.quitRequested);
}

// Builds the engine through CreateGameEngine with the desktop opener attached. "--help" could be
// taken as an option by the program opening it, so it must be logged and go no further.
TEST_F(OsTest, DesktopGameRefusesAddressesItCannotOpen) {
    platform::GameOptions options;
    options.contentDir = testing_support::FixturePath("content");
    options.prefsPath = ":memory:";
    platform::Backends backends;
    backends.openUrl = platform::os::OpenUrlOnDesktop;
    auto engine = platform::CreateGameEngine(options, backends);
    ASSERT_TRUE(engine->application.urlOpener);
    platform::Application::OpenURL("--help");
    EXPECT_TRUE(engine->log.Contains("Not an address to open: '--help'"));
    EXPECT_EQ(engine->application.openedUrls, std::vector<std::string>{"--help"})
        << "still recorded";
}

}  // namespace
