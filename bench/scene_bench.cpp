// Scenes of the shipped content: opening one (reading, parsing, building, Awake and OnEnable)
// and one headless frame of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/host/frame_loop.h"
#include "platform/host/game_setup.h"

namespace {

using platform::Engine;

std::unique_ptr<Engine> MakeEngine() {
    platform::GameOptions options;
    options.prefsPath = ":memory:";
    return platform::CreateGameEngine(options);
}

bool HasScene(const std::string& name) {
    return MakeEngine()->sceneProvider->Has(name);
}

// A new engine each time, so every load decodes its images as the first visit would.
void SceneLoad(benchmark::State& state, const std::string& scene) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = MakeEngine();
        state.ResumeTiming();
        engine->OpenScene(scene);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}

constexpr float kFrameSeconds = 1.0f / 60.0f;
// Reopened well before a level's clock could end it, so every frame measured is one of play.
constexpr int kFramesPerVisit = 600;

void HeadlessFrame(benchmark::State& state, const std::string& scene) {
    auto engine = MakeEngine();
    int frames = kFramesPerVisit;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            engine->OpenScene(scene);
            // The first frame starts every component; later frames are the steady state.
            platform::RunFrame(*engine, kFrameSeconds);
            frames = 0;
            state.ResumeTiming();
        }
        platform::RunFrame(*engine, kFrameSeconds);
        engine->input.Advance();
        ++frames;
    }
    if (!engine->contentErrors.empty()) state.SkipWithError(engine->contentErrors.front().c_str());
}

// A scene that the content lacks still has its rows, which say so.
void MissingScene(benchmark::State& state, const std::string& scene) {
    const std::string why = "no " + scene + " scene in the content yet";
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
}

const bool kRegistered = [] {
    for (const std::string scene : {"level_1", "main_menu"}) {
        const bool present = HasScene(scene);
        if (scene.starts_with("level_"))
            benchmark::RegisterBenchmark(("SceneLoad/" + scene).c_str(),
                                         present ? SceneLoad : MissingScene, scene)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("HeadlessFrame/" + scene).c_str(),
                                     present ? HeadlessFrame : MissingScene, scene)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
