// Peak memory of the desktop game over a level: the game itself is started, through SDL's
// offscreen driver, for a fixed number of frames, and the kernel tells its peak resident size.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks.h"

namespace {

// Ten seconds of play at the game's own frame time, well before a level's clock ends it.
constexpr const char* kFrames = "600";

void PeakMemory(benchmark::State& state, const std::string& level) {
    std::vector<std::string> args = {ROADHAULER_GAME, "--scene",  level,       "--frames",
                                     kFrames,         "--dt",     "0.0166667", "--prefs",
                                     ":memory:",      "--screen", "1280x720"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("the desktop game did not run to its last frame");
            return;
        }
        peakKiB = usage.ru_maxrss;
    }
    state.counters["bytes"] = double(peakKiB) * 1024;
}

}  // namespace

void RegisterMemoryBenchmark(const std::string& level) {
    if (level.empty()) return;
    benchmark::RegisterBenchmark("PeakMemory", PeakMemory, level)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
}
