// The desktop game's frame: SDL's events reach the game as its input, and closing ends it.
#include "platform/host/desktop_host.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "support/game_test.h"

namespace {

using namespace platform;

// Keeps what the game saw in each Update.
struct Recorder : Component {
    std::vector<std::pair<TouchPhase, Vector2>> touches;
    int updates = 0;
    void Update() override {
        ++updates;
        for (const Touch& t : Input::touches()) touches.emplace_back(t.phase, t.position);
    }
};

// Drives a whole DesktopGame without a visible window. A test pushes events into SDL's own queue,
// calls Frame() to let the game take them, then reads what the Recorder inside the engine saw.
// Frame() returns false once the game has been told to end. Each test process uses its own data
// folder, named by process id, so parallel runs do not meet.
class DesktopGameTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::ResetSharedValues();
        // The last argument 0 keeps a video driver already chosen in the environment; offscreen is
        // only the default.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The game makes its data folder; here it goes under the temporary folder.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg = xdg;
        // Must come before OpenGame, because the game picks its data folder while it is being
        // opened.
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        OpenGame();
    }
    void OpenGame() {
        DesktopOptions options;
        options.game.contentDir = testing_support::FixturePath("content");
        options.game.prefsPath = ":memory:";
        options.window = {"tests", 320, 200, false, true, false};
        options.scene = "level_3";
        options.fixedFrameSeconds = 1.0f / 60.0f;
        // Destroys the old game before the next one is built. With the assignment alone, the new
        // game would be constructed while the old one still lived.
        game.reset();
        game = std::make_unique<DesktopGame>(options);
        // The engine owns the Recorder, so this pointer is good only until the game is reset; each
        // OpenGame fetches a new one with empty counts.
        recorder = &game->engine().CreateObject("Recorder").AddComponent<Recorder>();
    }
    void Push(SDL_Event e) {
        // SDL_Event is a union, and the window id is written through its button member, so this
        // helper suits mouse button events.
        e.button.windowID = SDL_GetWindowID(game->window().sdl());
        SDL_PushEvent(&e);
    }
    void Button(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    void TearDown() override {
        // The game goes first, while its folder and environment are still in place; only then is
        // the variable restored and the folder deleted.
        game.reset();
        if (savedXdg)
            setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(data);
    }
    std::unique_ptr<DesktopGame> game;
    Recorder* recorder = nullptr;
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("roadhauler-desktop-" + std::to_string(::getpid()));
    std::optional<std::string> savedXdg;
};

TEST_F(DesktopGameTest, TheMouseIsAFingerAndTheScreenIsTheWindow) {
    EXPECT_TRUE(std::filesystem::is_directory(game->engine().application.dataPath));
    EXPECT_TRUE(game->Frame());
    EXPECT_EQ(game->engine().screen.width, 320);
    EXPECT_EQ(game->engine().screen.height, 200);
    Button(true, 10, 20);
    EXPECT_TRUE(game->Frame());
    Button(false, 10, 20);
    EXPECT_TRUE(game->Frame());
    ASSERT_EQ(recorder->touches.size(), 2u);
    // SDL counts y from the top and the game from the bottom, with the last row as 0: 200 - 1 - 20
    // = 179.
    EXPECT_EQ(recorder->touches[0], std::pair(TouchPhase::Began, Vector2(10, 179)));
    EXPECT_EQ(recorder->touches[1].first, TouchPhase::Ended);
}

TEST_F(DesktopGameTest, ClosingTheWindowOrQuittingEndsTheGame) {
    EXPECT_TRUE(game->Frame());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(game->Frame());
    // The first game has already ended, so the second way of ending needs a fresh one to show that
    // Quit alone does it.
    OpenGame();
    Application::Quit();
    EXPECT_FALSE(game->Frame());
}

TEST_F(DesktopGameTest, AddressesGoToTheDesktopOpenerOnlyWhenOpenable) {
    // A stand-in xdg-open first in PATH records what it is handed.
    const std::filesystem::path bin = data / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(testing_support::FixturePath("bin/record-args"),
                                    bin / "xdg-open");
    const std::filesystem::path args = data / "args";
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    setenv("RECORD_ARGS_TO", args.c_str(), 1);

    Application::OpenURL("--help");
    Application::OpenURL("file:///etc/passwd");
    // The space and the semicolon would split the address if it passed through a shell unquoted;
    // the expected record holds it whole.
    Application::OpenURL("https://example.com/a b;c");
    std::string recorded;
    // The opener runs as a separate process, so its file is polled for up to 500 x 10 ms = 5
    // seconds. A missing or half-written file lacks the awaited ending and is simply read again.
    for (int i = 0; i < 500 && recorded.find("b;c\n") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(args);
        std::stringstream s;
        s << in.rdbuf();
        recorded = s.str();
    }
    setenv("PATH", path.c_str(), 1);
    // Compared whole rather than searched, so extra text from either refused address would fail
    // here.
    EXPECT_EQ(recorded, "1\nhttps://example.com/a b;c\n");
    EXPECT_TRUE(game->engine().log.Contains("Not an address to open: '--help'"));
    EXPECT_TRUE(game->engine().log.Contains("Not an address to open: 'file:///etc/passwd'"));
}

TEST_F(DesktopGameTest, TerminateAndInterruptSignalsEndTheGame) {
    for (int signal : {SIGTERM, SIGINT}) {
        OpenGame();
        EXPECT_TRUE(game->Frame());
        // raise returns only after the signal's handler has run, so the very next Frame must
        // already see the request to end.
        std::raise(signal);
        EXPECT_FALSE(game->Frame()) << signal;
    }
}

}  // namespace
