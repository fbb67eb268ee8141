// roadhauler-sim: plays Road Hauler headless. A script (JSON) gives the scene, the screen and
// the steps to play; the game's state comes out as JSON. See README.md for both formats.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/host/command_line.h"
#include "platform/host/desktop_window.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/os/files.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/scene/loader.h"

namespace {

using nlohmann::json;
using namespace platform;

constexpr const char* kUsage =
    "usage: roadhauler-sim [--script FILE|-] [--scene NAME] [--content DIR] [--scenes DIR]\n"
    "                      [--screen WxH] [--platform android|iphone|windows-editor|desktop]\n"
    "                      [--prefs FILE|:memory:] [--dt SECONDS] [--frames N] [--seconds S]\n"
    "                      [--ads recording|house] [--out FILE] [--trace] [--render]\n"
    "                      [--screenshot FILE.png]\n";

struct Args {
    std::optional<std::string> script, scene, content, scenes, prefs, out, platform, ads,
        screenshot;
    std::optional<std::pair<int, int>> screen;
    std::optional<float> dt;
    std::optional<int> frames;
    std::optional<double> seconds;
    bool trace = false;
    bool render = false;  // draw every frame with OpenGL in a hidden window
};

[[noreturn]] void Usage(const std::string& problem) {
    std::fprintf(stderr, "roadhauler-sim: %s\n%s", problem.c_str(), kUsage);
    std::exit(2);
}

template <class T>
T Number(std::string_view text, const char* option) {
    auto value = ParseNumber<T>(text);
    if (!value) Usage(std::string(option) + " takes a number, not '" + std::string(text) + "'");
    return *value;
}

std::pair<int, int> ParseScreen(std::string_view text) {
    auto size = ParseScreenSize(text);
    if (!size) Usage("--screen takes a positive WIDTHxHEIGHT, as 1280x720");
    return *size;
}

Args ParseArgs(int argc, char** argv) {
    Args a;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(std::string(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == "--script")
            a.script = value();
        else if (arg == "--scene")
            a.scene = value();
        else if (arg == "--content")
            a.content = value();
        else if (arg == "--scenes")
            a.scenes = value();
        else if (arg == "--prefs")
            a.prefs = value();
        else if (arg == "--out")
            a.out = value();
        else if (arg == "--platform")
            a.platform = value();
        else if (arg == "--ads")
            a.ads = value();
        else if (arg == "--screen")
            a.screen = ParseScreen(value());
        else if (arg == "--dt")
            a.dt = Number<float>(value(), "--dt");
        else if (arg == "--frames")
            a.frames = Number<int>(value(), "--frames");
        else if (arg == "--seconds")
            a.seconds = Number<double>(value(), "--seconds");
        else if (arg == "--trace")
            a.trace = true;
        else if (arg == "--render")
            a.render = true;
        else if (arg == "--screenshot")
            a.screenshot = value(), a.render = true;
        else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else
            Usage("unknown option '" + std::string(arg) + "'");
    }
    return a;
}

json ReadScript(const std::string& path) {
    try {
        if (path == "-") return ParseScript(std::cin);
        std::ifstream in(path, std::ios::binary);
        if (!in) Usage("cannot read script '" + path + "'");
        return ParseScript(in);
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "roadhauler-sim: %s: %s\n", path.c_str(), e.what());
        std::exit(2);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Args args = ParseArgs(argc, argv);
    json script = args.script ? ReadScript(*args.script) : json::object();
    if (!script.is_object()) Usage("a script is a JSON object");
    static const char* kScriptKeys[] = {"scene",   "screen", "platform", "steps",
                                        "comment", "dt",     "settings", "ads"};
    for (auto& [key, value] : script.items())
        if (std::find(std::begin(kScriptKeys), std::end(kScriptKeys), key) == std::end(kScriptKeys))
            Usage("unknown script key '" + key + "'");

    GameOptions options;
    if (args.content) options.contentDir = *args.content;
    if (args.scenes) options.scenesDir = *args.scenes;
    options.prefsPath = args.prefs;
    try {
        auto screen = args.screen;
        // As --screen: a positive size, never a number wrapped around into one.
        auto side = [&](int i) {
            const json& v = script["screen"].at(i);
            if (!v.is_number_unsigned() || v.get<std::uint64_t>() == 0 ||
                v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
                Usage("the script's \"screen\" takes a positive width and height");
            return static_cast<int>(v.get<std::uint64_t>());
        };
        if (!screen && script.contains("screen")) screen = std::pair{side(0), side(1)};
        if (screen) std::tie(options.screenWidth, options.screenHeight) = *screen;
        std::string platform = args.platform.value_or(script.value("platform", "android"));
        if (!ParsePlatform(platform, options.platform))
            Usage("unknown platform '" + platform + "'");
        // Scripts play against the recording backend unless they ask for house ads.
        std::string ads = args.ads.value_or(script.value("ads", "recording"));
        if (!ParseAdBackendKind(ads, options.ads)) Usage("unknown ads backend '" + ads + "'");
    } catch (const json::exception&) {
        Usage("the script's \"screen\" is [width, height]");
    }

    std::unique_ptr<Engine> engine;
    try {
        engine = CreateGameEngine(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roadhauler-sim: %s\n", e.what());
        return 2;
    }
    // A script may override build settings (a network check's page, say) for its own run.
    if (auto overrides = script.find("settings"); overrides != script.end()) {
        if (!overrides->is_object()) Usage("the script's \"settings\" is an object");
        for (auto& [key, value] : overrides->items()) engine->settings["settings"][key] = value;
    }
    // Drawing needs a GL context; under SDL_VIDEODRIVER=offscreen no display is needed.
    std::unique_ptr<DesktopWindow> window;
    if (args.render) {
        try {
            window = std::make_unique<DesktopWindow>(
                WindowOptions{"roadhauler-sim", 64, 64, false, true});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "roadhauler-sim: %s\n", e.what());
            return 2;
        }
        engine->subsystems.push_back(std::make_unique<GlRenderer>(*engine, true));
    }
    float dt = args.dt.value_or(script.value("dt", 1.0f / 60.0f));
    if (!(dt > 0)) Usage("--dt takes a positive frame time");
    Simulator sim(std::move(engine), dt);
    // Each line as it happens, also through a pipe: a watcher may act on it (or kill us) at once.
    if (args.trace)
        sim.trace = [](const std::string& line) {
            std::fprintf(stdout, "%s\n", line.c_str());
            std::fflush(stdout);
        };

    int status = 0;
    try {
        std::string scene = args.scene.value_or(script.value("scene", FirstScene(sim.engine())));
        sim.Open(scene);
        if (script.contains("steps")) sim.PlayAll(script["steps"]);
        if (args.frames) sim.RunFrames(*args.frames);
        if (args.seconds) sim.Play({{"seconds", *args.seconds}});
    } catch (const ScriptError& e) {
        std::fprintf(stderr, "roadhauler-sim: %s: %s\n", args.script.value_or("script").c_str(),
                     e.what());
        return 2;
    } catch (const std::exception& e) {
        // Bad content: one line naming the file, the object and the field.
        std::fprintf(stderr, "roadhauler-sim: %s\n", e.what());
        return 2;
    }
    for (auto& error : sim.engine().contentErrors) {
        std::fprintf(stderr, "roadhauler-sim: %s\n", error.c_str());
        status = 2;
    }

    if (args.screenshot) {
        // The last frame as drawn; replaces an older picture of the same name.
        Engine& e = sim.engine();
        RgbImage image(e.screenWidth, e.screenHeight);
        image.ReadPixels({0, 0, float(e.screenWidth), float(e.screenHeight)}, 0, 0);
        std::filesystem::remove(*args.screenshot);
        if (std::string error = WriteNewFile(*args.screenshot, image.EncodeToPNG());
            !error.empty()) {
            std::fprintf(stderr, "roadhauler-sim: %s\n", error.c_str());
            status = 2;
        }
    }

    json out = sim.State();
    if (!sim.snapshots().empty()) out["snapshots"] = sim.snapshots();
    out["expectations"] = {{"checked", sim.expectationsChecked()}, {"failed", sim.failures()}};
    if (args.out) {
        std::ofstream file(*args.out, std::ios::binary);
        file << out.dump(2) << '\n';
        if (!file) {
            std::fprintf(stderr, "roadhauler-sim: cannot write '%s'\n", args.out->c_str());
            return 2;
        }
    } else if (!args.trace) {
        std::cout << out.dump(2) << '\n';
    }
    for (auto& failure : sim.failures())
        std::fprintf(stderr, "roadhauler-sim: %s\n", failure.c_str());
    if (!sim.failures().empty() && status == 0) status = 1;
    if (args.script && sim.expectationsChecked() > 0)
        std::fprintf(stderr, "%d passed, %zu failed\n",
                     sim.expectationsChecked() - static_cast<int>(sim.failures().size()),
                     sim.failures().size());
    return status;
}
