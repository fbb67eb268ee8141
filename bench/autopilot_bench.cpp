// A whole level played headless by the autopilot along its route (tests/levels/routes.json),
// as fast as the machine goes: the figure is game time over wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include "benchmarks.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "roadhauler-sim/autopilot.h"

namespace {

using namespace platform;
using nlohmann::json;

void AutopilotLevel(benchmark::State& state, const std::string& level) {
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    const json routes = json::parse(in, nullptr, false);
    if (!routes.is_object() || !routes.contains(level)) {
        state.SkipWithError(("no route for " + level).c_str());
        return;
    }
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameOptions options;
        options.prefsPath = ":memory:";
        Simulator sim(CreateGameEngine(options));
        sim::AddAutopilot(sim);
        sim.Open(level);
        const double start = sim.engine().timeState.unscaledTime;
        const auto wallStart = std::chrono::steady_clock::now();
        state.ResumeTiming();
        // The level's first frame starts it, which clears the end that the run before left in
        // the level's shared flag: the autopilot's end test reads that flag before it drives.
        sim.Play({{"frames", 1}});
        sim.Play({{"autopilot",
                   {{"route", routes[level]},
                    {"seconds", 300},
                    {"until", {{"shared", "LevelManager.gameEnded"}, {"equals", true}}}}}});
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        gameSeconds += sim.engine().timeState.unscaledTime - start;
    }
    state.counters["timesRealTime"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
}

}  // namespace

void RegisterAutopilotBenchmark(const std::string& level) {
    if (level.empty()) return;
    benchmark::RegisterBenchmark("AutopilotLevel", AutopilotLevel, level)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}
