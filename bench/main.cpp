// Runs the benchmarks and prints one table: the median of each figure beside its goal.
// Progress and Google Benchmark's own lines go to standard error, the table to standard output.
//
//   bench [Google Benchmark flags]
//
// The level figures are of the heaviest level in the content, found at start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "benchmarks.h"
#include "game/components.h"
#include "platform/core/registry.h"

namespace {

// Times in seconds, sizes in bytes, speeds as multiples of real time (goals for those are
// least values: the figure misses below them).
enum class Unit { Time, Bytes, TimesRealTime, Count };

struct Figure {
    std::string label;
    // Benchmark names: the figure's own; with `over`, the ratio of the two; with `per`, the
    // difference of the two divided by `per` (what one more of something costs). A count is a
    // benchmark's counter: "RenderedFrame.drawCalls".
    std::string benchmark;
    std::string over;
    std::optional<double> goal;  // the figure misses its goal above this
    Unit unit = Unit::Time;
    double per = 0;
};

std::string Yard(int blocks, int crates) {
    return "/" + std::to_string(blocks) + "/" + std::to_string(crates);
}

std::vector<Figure> Figures(const std::string& level) {
    const std::string name = level.empty() ? "the heaviest level" : level;
    const std::string none = Yard(0, 0), blocks = Yard(kYardBlocks, 0),
                      crates = Yard(0, kYardCrates);
    return {
        {"store read (from memory)", "StoreReadCached", "", std::nullopt},
        {"store read, a SQLite query per read", "StoreReadNaive", "", std::nullopt},
        {"  naive / from memory", "StoreReadNaive", "StoreReadCached", std::nullopt},
        {"store write (committed)", "StoreWriteCommitted", "", std::nullopt},
        {"loading " + name, "SceneLoad/level", "", 20e-3},
        {"headless frame of " + name, "HeadlessFrame/level", "", 7e-6},
        {"headless frame of main_menu", "HeadlessFrame/main_menu", "", 5e-6},
        {"headless frame of level_2 + 190 cones", "HeadlessFrame/cones", "", 30e-6},
        {name + " played by the autopilot", "AutopilotLevel", "", 2000, Unit::TimesRealTime},
        {"physics of a frame of " + name, "PhysicsFrame/level", "", std::nullopt},
        {"  Bullet alone on a copy of its world", "BulletFrame/level", "", std::nullopt},
        {"  game physics / Bullet alone", "PhysicsFrame/level", "BulletFrame/level", 1.2},
        {"one static block, a frame", "GameYard" + blocks, "GameYard" + none, 20e-9, Unit::Time,
         kYardBlocks},
        {"  Bullet alone", "BulletYard" + blocks, "BulletYard" + none, std::nullopt, Unit::Time,
         kYardBlocks},
        {"one resting crate, a frame", "GameYard" + crates, "GameYard" + none, 0.2e-6, Unit::Time,
         kYardCrates},
        {"  Bullet alone", "BulletYard" + crates, "BulletYard" + none, std::nullopt, Unit::Time,
         kYardCrates},
        {"start-up to first drawn frame", "StartUp", "", 50e-3},
        {"rendered frame of " + name + ", 1280 x 720", "RenderedFrame", "", 2.5e-3},
        {"  draw calls of that frame", "RenderedFrame.drawCalls", "", std::nullopt, Unit::Count},
        {"  with 1900 extra walls", "RenderedFrame/walls", "", 5e-3},
        {"  draw calls of that frame", "RenderedFrame/walls.drawCalls", "", std::nullopt,
         Unit::Count},
        {"peak memory over " + name, "PeakMemory", "", 150e6, Unit::Bytes},
        {"  a bare SDL and GL window", "PeakMemoryBare", "", std::nullopt, Unit::Bytes},
        {"  the game above that window", "PeakMemory", "PeakMemoryBare", 15e6, Unit::Bytes, 1},
        {"  1200 frames unpaced, every core", "PeakMemoryUnpaced", "", 150e6, Unit::Bytes},
    };
}

// Collects every repetition while the console reporter shows progress; the median is taken
// here, so that it exists for any number of repetitions, one included.
class MedianCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) errors[BaseName(run)] = run.error_message;
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            // A figure that is not a time comes as a counter: "bytes" or "timesRealTime".
            auto counter = run.counters.find("bytes");
            if (counter == run.counters.end()) counter = run.counters.find("timesRealTime");
            values_[BaseName(run)].push_back(
                counter != run.counters.end()
                    ? double(counter->second)
                    : run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
            for (const auto& [name, value] : run.counters)
                values_[BaseName(run) + "." + name].push_back(double(value));
        }
    }

    // Seconds, or bytes, by benchmark name.
    std::map<std::string, double> Medians() {
        std::map<std::string, double> out;
        for (auto& [name, times] : values_) {
            std::sort(times.begin(), times.end());
            const std::size_t n = times.size();
            out[name] = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
        }
        return out;
    }
    // Why a benchmark could not measure, by name.
    std::map<std::string, std::string> errors;

  private:
    // "SceneLoad/level_1/repeats:9" without the settings that Google Benchmark appends.
    static std::string BaseName(const Run& run) {
        std::string name = run.run_name.function_name;
        if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
        return name;
    }

    std::map<std::string, std::vector<double>> values_;
};

std::string Seconds(double s) {
    char text[32];
    if (s < 1e-6)
        std::snprintf(text, sizeof text, "%.1f ns", s * 1e9);
    else if (s < 1e-3)
        std::snprintf(text, sizeof text, "%.2f us", s * 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f ms", s * 1e3);
    return text;
}

std::string Bytes(double b) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", b / 1e6);
    return text;
}

std::string Count(double n) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", n);
    return text;
}

std::string Times(double x) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0fx", x);
    return text;
}

void Row(std::string_view label, std::string_view median, std::string_view goal,
         std::string_view verdict) {
    std::printf("%-38.*s %-14.*s %-12.*s %.*s\n", int(label.size()), label.data(),
                int(median.size()), median.data(), int(goal.size()), goal.data(),
                int(verdict.size()), verdict.data());
}

void PrintTable(const std::vector<Figure>& figures, const std::map<std::string, double>& medians,
                const std::map<std::string, std::string>& errors) {
    Row("figure", "median", "goal", "");
    for (const Figure& f : figures) {
        auto it = medians.find(f.benchmark);
        const auto show = [&](double v) {
            return f.unit == Unit::Bytes           ? Bytes(v)
                   : f.unit == Unit::TimesRealTime ? Times(v)
                   : f.unit == Unit::Count         ? Count(v)
                                                   : Seconds(v);
        };
        const bool least = f.unit == Unit::TimesRealTime;
        const bool ratio = !f.over.empty() && f.per == 0;
        std::string goal = "-";
        if (f.goal && ratio) {
            char text[32];
            std::snprintf(text, sizeof text, "<= %.1fx", *f.goal);
            goal = text;
        } else if (f.goal) {
            goal = (least ? ">= " : "<= ") + show(*f.goal);
        }
        if (it == medians.end()) {
            auto error = errors.find(f.benchmark);
            Row(f.label, "-", goal, error == errors.end() ? "not run" : error->second);
            continue;
        }
        double value = it->second;
        std::string shown;
        if (!f.over.empty()) {
            auto below = medians.find(f.over);
            if (below == medians.end() || (ratio && below->second <= 0)) {
                Row(f.label, "-", goal, "not run");
                continue;
            }
            if (ratio) {
                value /= below->second;
                char text[32];
                std::snprintf(text, sizeof text, "%.2fx", value);
                shown = text;
            } else {
                value = (value - below->second) / f.per;
            }
        }
        if (shown.empty()) shown = show(value);
        const bool met = least ? value >= f.goal.value_or(0) : value <= f.goal.value_or(0);
        Row(f.label, shown, goal, !f.goal ? "" : met ? "met" : "MISSED");
    }
}

}  // namespace

int main(int argc, char** argv) {
    game::RegisterComponents(platform::Registry::Get());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    const std::string level = HeaviestLevel();
    RegisterSceneBenchmarks(level);
    RegisterAutopilotBenchmark(level);
    RegisterPhysicsBenchmarks(level);
    RegisterRenderBenchmarks(level);
    RegisterMemoryBenchmark(level);

    MedianCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintTable(Figures(level), collector.Medians(), collector.errors);
    return 0;
}
