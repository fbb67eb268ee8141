// roadhauler: the desktop game. The mouse is a finger unless --platform desktop says otherwise.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/components.h"
#include "platform/core/registry.h"
#include "platform/host/command_line.h"
#include "platform/host/desktop_host.h"
#include "platform/prefs/prefs.h"

namespace {

using namespace platform;

constexpr const char* kUsage =
    "usage: roadhauler [--screen WxH] [--fullscreen] [--platform "
    "android|iphone|windows-editor|desktop]\n"
    "                  [--scene NAME] [--content DIR] [--prefs FILE|:memory:] [--vsync]\n"
    "                  [--frames N] [--dt SECONDS]\n";

// Never returns, so callers may use a parsed value right after their check. Status 2 is also what
// a failed run gives.
[[noreturn]] void Usage(const std::string& problem) {
    // One line: a caller may show it as it stands; --help gives the whole usage.
    std::fprintf(stderr, "roadhauler: %s (--help lists the options)\n", problem.c_str());
    std::exit(2);
}

struct Args {
    DesktopOptions options;
    int frames = 0;  // 0: until the window closes
};

// Options apply from left to right over the defaults set first, so a repeated option keeps its
// last value. A bad option ends the program at once, and --help wins only over what follows it.
Args ParseArgs(int argc, char** argv) {
    Args a;
    DesktopOptions& options = a.options;
    options.game.reachInternet = true;
    options.game.deviceLanguage = LocaleLanguage();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Moves the loop's own index on, so the value is not read again as an option: with
        // "--frames 10" at 1 and 2, i becomes 2 here and the loop goes on at 3. The next argument
        // is taken even if it starts with dashes.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--screen") {
            auto size = ParseScreenSize(value());
            if (!size) Usage("--screen takes WIDTHxHEIGHT, as 1280x720");
            std::tie(options.window.width, options.window.height) = *size;
        } else if (arg == "--fullscreen") {
            options.window.fullscreen = true;
        } else if (arg == "--vsync") {
            options.window.vsync = true;
        } else if (arg == "--platform") {
            std::string name = value();
            if (!ParseEnum(name, options.game.platform)) Usage("unknown platform '" + name + "'");
        } else if (arg == "--scene") {
            options.scene = value();
        } else if (arg == "--content") {
            options.game.contentDir = value();
        } else if (arg == "--prefs") {
            options.game.prefsPath = value();
        } else if (arg == "--frames") {
            auto n = ParseNumber<int>(value());
            // Zero is refused because a count of 0 in Args means no limit.
            if (!n || *n <= 0) Usage("--frames takes a positive count");
            a.frames = *n;
        } else if (arg == "--dt") {
            auto dt = ParseNumber<float>(value());
            // The empty result is tested first, since the range check reads the number.
            if (!dt || !IsSaneFrameSeconds(*dt)) Usage("--dt takes " + FrameSecondsRange());
            options.fixedFrameSeconds = *dt;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            Usage("unknown option '" + std::string(arg) + "'");
        }
    }
    return a;
}

// Status 2 when content had errors or progress never reached the disk.
int Play(const Args& args) {
    DesktopGame game(args.options);
    if (args.frames > 0) {
        // The count is tested before Frame() is called, so --frames 3 runs at most three frames; a
        // false from Frame() ends the run sooner.
        for (int f = 0; f < args.frames && game.Frame(); ++f) {
        }
    } else {
        game.Run();
    }
    // Content errors are printed but do not return yet, so progress still gets its last try below.
    for (auto& error : game.engine().content.errors)
        std::fprintf(stderr, "roadhauler: %s\n", error.c_str());
    // One last try for progress that is still waiting for the disk.
    PrefsStore& prefs = *game.engine().prefs;
    prefs.RetryUnsaved();
    if (prefs.unsavedCount() > 0) {
        std::fprintf(stderr, "roadhauler: progress not saved: %zu values did not reach the disk\n",
                     prefs.unsavedCount());
        return 2;
    }
    return game.engine().content.errors.empty() ? 0 : 2;
}

}  // namespace

// Components are registered before Play builds the game. Parsing stays outside the try because its
// own errors exit through Usage.
int main(int argc, char** argv) {
    game::RegisterComponents(Registry::Get());
    Args args = ParseArgs(argc, argv);
    try {
        return Play(args);
    } catch (const std::exception& e) {
        // The game is already destroyed here, as unwinding leaves Play first.
        std::fprintf(stderr, "roadhauler: %s\n", e.what());
        return 2;
    }
}
