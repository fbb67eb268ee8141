// The simulator plays Road Hauler headless. A script (JSON) gives the scene, the screen and the
// steps to play; the game's state comes out as JSON. See README.md for both formats.
#include "roadhauler-sim/sim_main.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/components.h"
#include "platform/core/registry.h"
#include "platform/host/command_line.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/os/files.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen_capture.h"
#include "platform/scene/loader.h"
#include "roadhauler-sim/autopilot.h"

namespace {

using nlohmann::json;
using namespace platform;

constexpr const char* kUsage =
    "usage: roadhauler-sim [--script FILE|-] [--scene NAME] [--content DIR] [--scenes DIR]\n"
    "                      [--screen WxH] [--insets LEFT,RIGHT,TOP,BOTTOM]\n"
    "                      [--platform android|iphone|windows-editor|desktop]\n"
    "                      [--prefs FILE|:memory:] [--dt SECONDS] [--frames N] [--seconds S]\n"
    "                      [--ads recording|house] [--out FILE] [--trace] [--render]\n"
    "                      [--screenshot FILE.png] [--reach-internet]\n";

struct Args {
    std::optional<std::string> script, scene, content, scenes, prefs, out, platform, ads,
        screenshot;
    std::optional<std::pair<int, int>> screen;
    std::optional<ScreenInsets> insets;
    std::optional<float> dt;
    std::optional<int> frames;
    std::optional<double> seconds;
    bool trace = false;
    bool render = false;         // draw every frame with OpenGL in a hidden window (desktop)
    bool reachInternet = false;  // else only this machine's addresses are fetched
};

[[noreturn]] void Usage(const std::string& problem) {
    // One line: a caller may show it as it stands; --help gives the whole usage.
    std::fprintf(stderr, "roadhauler-sim: %s (--help lists the options)\n", problem.c_str());
    std::exit(2);
}

template <class T>
T Number(std::string_view text, const char* option) {
    auto value = ParseNumber<T>(text);
    if (!value) Usage(std::string(option) + " takes a number, not '" + std::string(text) + "'");
    return *value;
}

int Count(std::string_view text, const char* option) {
    const int count = Number<int>(text, option);
    if (count < 0)
        Usage(std::string(option) + " takes a count of 0 or more, not " + std::string(text));
    return count;
}

std::pair<int, int> ParseScreen(std::string_view text) {
    auto size = ParseScreenSize(text);
    if (!size) Usage("--screen takes a positive WIDTHxHEIGHT, as 1280x720");
    return *size;
}

// "132,132,0,0": the pixels a notch or rounded corners take at the left, right, top and bottom.
ScreenInsets ParseInsets(std::string_view text) {
    constexpr const char* kHow = "--insets takes LEFT,RIGHT,TOP,BOTTOM in pixels, as 132,132,0,0";
    std::array<int, 4> sides{};
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const auto comma = text.find(',');
        const bool last = i + 1 == sides.size();
        if (last != (comma == std::string_view::npos)) Usage(kHow);
        const auto n = ParseNumber<int>(text.substr(0, comma));
        if (!n || *n < 0) Usage(kHow);
        sides[i] = *n;
        if (!last) text = text.substr(comma + 1);
    }
    return {sides[0], sides[1], sides[2], sides[3]};
}

// The options that take a text, and the flags, each with the field it sets.
constexpr std::pair<std::string_view, std::optional<std::string> Args::*> kTextOptions[] = {
    {"--script", &Args::script},        {"--scene", &Args::scene},
    {"--content", &Args::content},      {"--scenes", &Args::scenes},
    {"--prefs", &Args::prefs},          {"--out", &Args::out},
    {"--platform", &Args::platform},    {"--ads", &Args::ads},
    {"--screenshot", &Args::screenshot}};
constexpr std::pair<std::string_view, bool Args::*> kFlags[] = {
    {"--trace", &Args::trace},
    {"--render", &Args::render},
    {"--reach-internet", &Args::reachInternet}};

[[noreturn]] void Help() {
    std::fputs(kUsage, stdout);
    std::vector<ScriptStep> steps = Simulator::BuiltInSteps();
    steps.push_back(sim::AutopilotStep());
    std::fputs(("\nscript steps (README.md, \"Script\"):\n" + Simulator::StepsHelp(steps)).c_str(),
               stdout);
    std::exit(0);
}

// What the build's backends cannot do is refused: the core alone draws nothing, keeps progress
// for the run only and reaches nothing.
void KeepToTheBuild(Args& a, const Backends& backends) {
    constexpr const char* desktop = ": roadhauler-sim-desktop does";
    if (a.render && !backends.drawing)
        Usage(std::string("--render and --screenshot need OpenGL") + desktop);
    if (backends.prefs == OpenHeadlessPrefs) {
        if (a.prefs && *a.prefs != ":memory:")
            Usage(std::string("--prefs FILE needs the SQLite store") + desktop);
        a.prefs = ":memory:";
    }
    if (a.reachInternet && backends.http == MakeHeadlessHttp)
        Usage(std::string("--reach-internet needs a network") + desktop);
}

template <class Table>
auto Find(const Table& table, std::string_view name) {
    auto it = std::find_if(std::begin(table), std::end(table),
                           [name](const auto& entry) { return entry.first == name; });
    return it == std::end(table) ? nullptr : it->second;
}

Args ParseArgs(int argc, char** argv, const Backends& backends) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (auto text = Find(kTextOptions, arg))
            a.*text = value();
        else if (auto flag = Find(kFlags, arg))
            a.*flag = true;
        else if (arg == "--screen")
            a.screen = ParseScreen(value());
        else if (arg == "--insets")
            a.insets = ParseInsets(value());
        else if (arg == "--dt")
            a.dt = Number<float>(value(), "--dt");
        else if (arg == "--frames")
            a.frames = Count(value(), "--frames");
        else if (arg == "--seconds")
            a.seconds = Number<double>(value(), "--seconds");
        else if (arg == "--help" || arg == "-h")
            Help();
        else
            Usage("unknown option '" + std::string(arg) + "'");
    }
    // A picture is drawn.
    if (a.screenshot) a.render = true;
    KeepToTheBuild(a, backends);
    return a;
}

// The largest screen drawn: the GL's usual texture limit, and a picture of 800 MB at most.
constexpr int kMaxRenderSide = 16384;

bool FitsRender(int width, int height) {
    return width <= kMaxRenderSide && height <= kMaxRenderSide;
}

std::string RenderLimit() {
    return "--render and --screenshot draw screens of at most " + std::to_string(kMaxRenderSide) +
           " x " + std::to_string(kMaxRenderSide) + " pixels";
}

// A run that cannot go on: one line on standard error, and status 2.
int Refuse(const std::string& line) {
    std::fprintf(stderr, "roadhauler-sim: %s\n", line.c_str());
    return 2;
}

json ReadScript(const std::string& path) {
    try {
        if (path == "-") return ParseScript(std::cin);
        std::ifstream in(path, std::ios::binary);
        if (!in) Usage("cannot read script '" + path + "'");
        return ParseScript(in);
    } catch (const ScriptError& e) {
        std::exit(Refuse(path + ": " + e.what()));
    }
}

std::string ScriptName(const Args& args) {
    return args.script.value_or("script");
}

struct Setup {
    GameOptions options;
    Backends backends;
};

// The command line holds over the script's head.
Setup SetupFor(const Args& args, const ScriptHead& head, const sim::Build& build) {
    Setup setup{{}, build.backends};
    GameOptions& options = setup.options;
    if (args.content) options.contentDir = *args.content;
    if (args.scenes) options.scenesDir = *args.scenes;
    options.prefsPath = args.prefs;
    options.reachInternet = args.reachInternet;
    if (auto screen = args.screen ? args.screen : head.screen)
        std::tie(options.screenWidth, options.screenHeight) = *screen;
    if (auto insets = args.insets ? args.insets : head.insets) options.screenInsets = *insets;
    options.platform = head.platform.value_or(RuntimePlatform::Android);
    if (args.platform && !ParseEnum(*args.platform, options.platform))
        Usage("unknown platform '" + *args.platform + "'");
    // Scripts play against the recording backend unless they ask for house ads.
    std::string ads = args.ads.value_or(head.ads.value_or("recording"));
    setup.backends.ads = AdBackendNamed(ads);
    if (!setup.backends.ads) Usage("unknown ads backend '" + ads + "'");
    // The picture is read into memory at the end, three bytes a pixel.
    if (args.render && !FitsRender(options.screenWidth, options.screenHeight)) Usage(RenderLimit());
    if (!args.render) setup.backends.drawing = nullptr;
    // A script may override build settings (a network check's page, the ads) for its own run.
    options.settingsOverrides = head.settings;
    return setup;
}

// The script's steps, then the command line's frames and seconds. Status 2 for a script or
// content that cannot be played.
int Play(Simulator& sim, const Args& args, const ScriptHead& head, json& script) {
    try {
        std::string scene = args.scene.value_or(head.scene.value_or(FirstScene(sim.engine())));
        sim.Open(scene);
        if (script.contains("steps")) sim.PlayAll(script["steps"]);
        if (args.frames) sim.RunFrames(*args.frames);
        if (args.seconds) sim.Play({{"seconds", *args.seconds}});
    } catch (const ScriptError& e) {
        return Refuse(ScriptName(args) + ": " + e.what());
    } catch (const std::exception& e) {
        // Bad content: one line naming the file, the object and the field.
        return Refuse(e.what());
    }
    return 0;
}

// The last frame as drawn; replaces an older picture of the same name.
bool SaveScreenshot(Engine& e, const std::string& path) {
    if (!FitsRender(e.screen.width, e.screen.height)) {
        Refuse(RenderLimit());
        return false;
    }
    RgbImage image(e.screen.width, e.screen.height);
    image.ReadPixels({0, 0, float(e.screen.width), float(e.screen.height)}, 0, 0);
    std::filesystem::remove(path);
    std::string error = WriteNewFile(path, image.EncodeToPNG());
    if (!error.empty()) Refuse(error);
    return error.empty();
}

// A write that never reached the disk is a failed run, whatever the script checked.
bool ProgressSaved(PrefsStore& prefs) {
    prefs.RetryUnsaved();
    if (prefs.unsavedCount() == 0) return true;
    std::fprintf(stderr, "roadhauler-sim: progress not saved: %zu values did not reach the disk\n",
                 prefs.unsavedCount());
    return false;
}

// Status 2 for content errors, a picture not saved or progress not saved.
int CheckRun(Simulator& sim, const Args& args) {
    int status = 0;
    for (auto& error : sim.engine().content.errors) status = Refuse(error);
    if (args.screenshot && !SaveScreenshot(sim.engine(), *args.screenshot)) status = 2;
    if (!ProgressSaved(*sim.engine().prefs)) status = 2;
    return status;
}

// The game's state to --out ("-": standard output), or to standard output unless the trace
// has it.
bool WriteState(Simulator& sim, const Args& args) {
    json out = sim.State();
    if (!sim.snapshots().empty()) out["snapshots"] = sim.snapshots();
    out["expectations"] = {{"checked", sim.expectationsChecked()}, {"failed", sim.failures()}};
    if (args.out == "-") {
        std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    } else if (args.out) {
        std::ofstream file(*args.out, std::ios::binary);
        file << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
        if (!file) {
            Refuse("cannot write '" + *args.out + "'");
            return false;
        }
    } else if (!args.trace) {
        std::cout << out.dump(2, ' ', false, json::error_handler_t::replace) << '\n';
    }
    return true;
}

// Each failed expectation, and the closing count that test runners read.
void ReportExpectations(const Simulator& sim, const Args& args) {
    for (auto& failure : sim.failures())
        std::fprintf(stderr, "roadhauler-sim: %s\n", failure.c_str());
    if (args.script && sim.expectationsChecked() > 0)
        std::fprintf(stderr, "%d passed, %zu failed\n",
                     sim.expectationsChecked() - static_cast<int>(sim.failures().size()),
                     sim.failures().size());
}

}  // namespace

int sim::Main(int argc, char** argv, const Build& build) {
    game::RegisterComponents(Registry::Get());
    Args args = ParseArgs(argc, argv, build.backends);
    json script = args.script ? ReadScript(*args.script) : json::object();
    ScriptHead head;
    try {
        head = ReadScriptHead(script);
    } catch (const ScriptError& e) {
        return Refuse(ScriptName(args) + ": " + e.what());
    }
    Setup setup = SetupFor(args, head, build);
    std::shared_ptr<void> window;
    std::unique_ptr<Engine> engine;
    try {
        if (args.render) window = build.openWindow();
        engine = CreateGameEngine(setup.options, setup.backends);
    } catch (const std::exception& e) {
        return Refuse(e.what());
    }
    if (args.dt && !IsSaneFrameSeconds(*args.dt)) Usage("--dt takes " + FrameSecondsRange());
    Simulator sim(std::move(engine), args.dt.value_or(head.dt.value_or(1.0f / 60.0f)));
    sim::AddAutopilot(sim);
    // Each line as it happens, also through a pipe: a watcher may act on it (or kill us) at once.
    if (args.trace)
        sim.trace = [](const std::string& line) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        };
    if (int status = Play(sim, args, head, script)) return status;
    int status = CheckRun(sim, args);
    if (!WriteState(sim, args)) return 2;
    ReportExpectations(sim, args);
    if (!sim.failures().empty() && status == 0) status = 1;
    return status;
}
