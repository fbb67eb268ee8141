// Runs the benchmarks and prints one table: the median of each figure beside its goal.
// Progress and Google Benchmark's own lines go to standard error, the table to standard output.
//
//   bench [--slot='label|goal|why'] ... [Google Benchmark flags]
//
// A slot is a figure that this program cannot measure yet; it is listed with the reason.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Unit { Time, Ratio };

struct Figure {
    std::string label;
    // Benchmark names: the figure's own, or a numerator and a denominator for a ratio.
    std::string benchmark;
    std::string over;
    std::optional<double> goalSeconds;  // a time figure misses its goal above this
};

const std::vector<Figure> kFigures = {
    {"store read (from memory)", "StoreReadCached", "", std::nullopt},
    {"store read, a SQLite query per read", "StoreReadNaive", "", std::nullopt},
    {"  naive / from memory", "StoreReadNaive", "StoreReadCached", std::nullopt},
    {"store write (committed)", "StoreWriteCommitted", "", std::nullopt},
    {"loading level_1", "SceneLoad/level_1", "", 20e-3},
    {"headless frame of level_1", "HeadlessFrame/level_1", "", 200e-6},
    {"headless frame of main_menu", "HeadlessFrame/main_menu", "", 30e-6},
    {"start-up to first drawn frame", "StartUp", "", 300e-3},
    {"rendered frame of level_1, 1280 x 720", "RenderedFrame", "", 1.0 / 60},
};

// Collects every repetition while the console reporter shows progress; the median is taken
// here, so that it exists for any number of repetitions, one included.
class MedianCollector : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) errors[BaseName(run)] = run.error_message;
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            times_[BaseName(run)].push_back(run.GetAdjustedRealTime() /
                                            benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    // Seconds by benchmark name.
    std::map<std::string, double> Medians() {
        std::map<std::string, double> out;
        for (auto& [name, times] : times_) {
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

    std::map<std::string, std::vector<double>> times_;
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

void Row(std::string_view label, std::string_view median, std::string_view goal,
         std::string_view verdict) {
    std::printf("%-38.*s %-14.*s %-12.*s %.*s\n", int(label.size()), label.data(),
                int(median.size()), median.data(), int(goal.size()), goal.data(),
                int(verdict.size()), verdict.data());
}

void PrintTable(const std::map<std::string, double>& medians,
                const std::map<std::string, std::string>& errors,
                const std::vector<std::string>& slots) {
    Row("figure", "median", "goal", "");
    for (const Figure& f : kFigures) {
        auto it = medians.find(f.benchmark);
        const std::string goal = f.goalSeconds ? "<= " + Seconds(*f.goalSeconds) : "-";
        if (it == medians.end()) {
            auto error = errors.find(f.benchmark);
            Row(f.label, "-", goal, error == errors.end() ? "not run" : error->second);
            continue;
        }
        if (!f.over.empty()) {
            auto below = medians.find(f.over);
            if (below == medians.end() || below->second <= 0) {
                Row(f.label, "-", goal, "not run");
                continue;
            }
            char ratio[32];
            std::snprintf(ratio, sizeof ratio, "%.1fx", it->second / below->second);
            Row(f.label, ratio, goal, "");
            continue;
        }
        const char* verdict = !f.goalSeconds ? "" : it->second <= *f.goalSeconds ? "met" : "MISSED";
        Row(f.label, Seconds(it->second), goal, verdict);
    }
    for (const std::string& slot : slots) {
        // label|goal|why
        const auto first = slot.find('|');
        const auto second = slot.find('|', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            Row(slot, "-", "-", "");
            continue;
        }
        Row(slot.substr(0, first), "-", slot.substr(first + 1, second - first - 1),
            slot.substr(second + 1));
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::string> slots;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.starts_with("--slot="))
            slots.emplace_back(arg.substr(7));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

    MedianCollector collector;
    collector.SetOutputStream(&std::cerr);
    collector.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    PrintTable(collector.Medians(), collector.errors, slots);
    return 0;
}
