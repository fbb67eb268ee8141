// Any bytes as a simulator script, played on the shipped content: every step either plays or is
// refused with a ScriptError, and the state can be written out afterwards.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/scene/loader.h"
#include "platform/scene/registry.h"

namespace {

using nlohmann::json;

// Frames that one input may ask for; longer scripts are no better at finding faults, only slower.
constexpr double kFrameBudget = 1200;
constexpr double kFramesPerSecond = 60;

// Counts the frames that steps ask for in the range a script may use; counts beyond it must be
// refused by the simulator, and if they were not, the run would hang and be reported.
bool Affordable(const json& script) {
    auto steps = script.find("steps");
    if (steps == script.end() || !steps->is_array()) return true;
    double frames = 0;
    for (const json& step : *steps) {
        if (!step.is_object()) continue;
        for (auto& [verb, arg] : step.items()) {
            frames += verb == "tap" || verb == "click" ? 2 : 0;
            if (!arg.is_number()) continue;
            const double n = arg.get<double>() * (verb == "seconds" ? kFramesPerSecond : 1);
            if ((verb == "frames" || verb == "seconds") && n > 0 &&
                n <= std::numeric_limits<int>::max())
                frames += n;
        }
    }
    return frames <= kFrameBudget;
}

// The values that component classes share for the whole program, as they are at start-up, so
// that one input cannot change what the next one plays.
class SharedValues {
  public:
    SharedValues() : initial_(platform::DumpShared()) {}
    void Restore() const {
        platform::FieldContext none;
        for (auto& cls : platform::Registry::Get().classes())
            for (auto& shared : cls->shared) shared.read(initial_[cls->name][shared.name], none);
    }

  private:
    json initial_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const SharedValues shared;
    const json script = json::parse(data, data + size, nullptr, false);
    if (!script.is_object() || !Affordable(script)) return 0;
    shared.Restore();

    platform::GameOptions options;
    options.prefsPath = ":memory:";
    platform::Simulator sim(platform::CreateGameEngine(options));
    auto scene = script.find("scene");
    try {
        sim.Open(scene != script.end() && scene->is_string() ? scene->get<std::string>()
                                                             : platform::FirstScene(sim.engine()));
    } catch (const std::runtime_error&) {
        return 0;  // no such scene: the simulator says so and stops
    }
    if (auto steps = script.find("steps"); steps != script.end()) {
        try {
            sim.PlayAll(*steps);
        } catch (const platform::ScriptError&) {
        }
    }
    (void)sim.State().dump(2);
    return 0;
}
