// Any bytes as a simulator script, played on the shipped content: every step either plays or is
// refused with a ScriptError, the state can be written out afterwards, and a second run of the
// script ends in the same state.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/components.h"
#include "platform/core/registry.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/scene/loader.h"

namespace {

using nlohmann::json;

// Frames that one input may ask for; longer scripts are no better at finding faults, only slower.
constexpr double kFrameBudget = 1200;

// Counts the frames that steps ask for in the range a script may use; counts beyond it must be
// refused by the simulator, and if they were not, the run would hang and be reported.
bool Affordable(const json& script, double framesPerSecond) {
    auto steps = script.find("steps");
    if (steps == script.end() || !steps->is_array()) return true;
    double frames = 0;
    for (const json& step : *steps) {
        if (!step.is_object()) continue;
        for (auto& [verb, arg] : step.items()) {
            frames += verb == "tap" || verb == "click" ? 2 : 0;
            if (!arg.is_number()) continue;
            const double n = arg.get<double>() * (verb == "seconds" ? framesPerSecond : 1);
            if ((verb == "frames" || verb == "seconds") && n > 0 &&
                n <= std::numeric_limits<int>::max())
                frames += n;
        }
    }
    return frames <= kFrameBudget;
}

// Plays a script as roadhauler-sim does and gives the state it would write; null when the script
// names a scene that is not there.
json Play(const json& script, const platform::ScriptHead& head) {
    platform::GameOptions options;
    options.prefsPath = ":memory:";
    if (head.screen) std::tie(options.screenWidth, options.screenHeight) = *head.screen;
    options.platform = head.platform.value_or(options.platform);
    platform::Backends backends;
    backends.ads = platform::AdBackendNamed(head.ads.value_or("recording"));
    if (!backends.ads) return nullptr;
    auto engine = platform::CreateGameEngine(options, backends);
    for (auto& [key, value] : head.settings.items())
        engine->content.settings["settings"][key] = value;
    platform::Simulator sim(std::move(engine), head.dt.value_or(1.0f / 60.0f));
    try {
        sim.Open(head.scene.value_or(platform::FirstScene(sim.engine())));
    } catch (const std::runtime_error&) {
        return nullptr;
    }
    if (auto steps = script.find("steps"); steps != script.end()) {
        try {
            sim.PlayAll(*steps);
        } catch (const platform::ScriptError&) {
        }
    }
    json state = sim.State();
    state["expectations"] = {{"checked", sim.expectationsChecked()}, {"failed", sim.failures()}};
    if (!sim.snapshots().empty()) state["snapshots"] = sim.snapshots();
    return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (game::RegisterComponents(platform::Registry::Get()), true);
    (void)registered;
    // Read as roadhauler-sim reads a script file.
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    json script;
    try {
        script = platform::ParseScript(text);
    } catch (const platform::ScriptError&) {
        return 0;
    }
    platform::ScriptHead head;
    try {
        head = platform::ReadScriptHead(script);
    } catch (const platform::ScriptError&) {
        return 0;
    }
    if (!Affordable(script, 1.0 / head.dt.value_or(1.0f / 60.0f))) return 0;
    // Shared values as at start-up, so that one input cannot change what the next one plays.
    platform::Registry::Get().ResetShared();
    const json first = Play(script, head);
    // The simulator writes the state out as text.
    (void)first.dump(2, ' ', false, json::error_handler_t::replace);
    // A script gives the same result on every run.
    platform::Registry::Get().ResetShared();
    const json second = Play(script, head);
    if (second != first) {
        std::fprintf(stderr, "a second run differs: %s\n",
                     json::diff(first, second).dump().c_str());
        std::abort();
    }
    return 0;
}
