// Peak memory of the desktop game over a level: the game itself is started, through SDL's
// offscreen driver, for a fixed number of frames, and the kernel tells its peak resident size;
// the same of a bare SDL and GL window over as many frames, the floor the game stands on.
// Once paced on the benchmark's one core, once unpaced on every core: there the game runs
// ahead of the software renderer's threads, and memory stays flat only if frames do not queue.
#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks.h"

namespace {

// The program with its arguments: the desktop game on `level`, or with none the bare window.
std::vector<std::string> Program(const std::string& level, const char* frames) {
    if (level.empty()) return {ROADHAULER_BARE_WINDOW, frames};
    return {ROADHAULER_GAME, "--scene", level,      "--frames", frames,    "--dt",
            "0.0166667",     "--prefs", ":memory:", "--screen", "1280x720"};
}

void PeakMemory(benchmark::State& state, const std::string& level, const char* frames,
                bool everyCore) {
    std::vector<std::string> args = Program(level, frames);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    long peakKiB = 0;
    for (auto _ : state) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            if (everyCore) {
                cpu_set_t all;
                CPU_ZERO(&all);
                for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) CPU_SET(cpu, &all);
                sched_setaffinity(0, sizeof all, &all);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError((args[0] + " did not run to its last frame").c_str());
            return;
        }
        peakKiB = usage.ru_maxrss;
    }
    state.counters["bytes"] = double(peakKiB) * 1024;
}

}  // namespace

void RegisterMemoryBenchmark(const std::string& level) {
    if (level.empty()) return;
    // Ten seconds of play at the game's own frame time, well before a level's clock ends it;
    // twenty unpaced.
    benchmark::RegisterBenchmark("PeakMemory", PeakMemory, level, "600", false)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PeakMemoryBare", PeakMemory, "", "600", false)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PeakMemoryUnpaced", PeakMemory, level, "1200", true)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
}
