// The desktop game's frames as drawn: SDL's offscreen driver and Mesa, so no display is needed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks.h"
#include "platform/host/desktop_host.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/screen_capture.h"

namespace {

using namespace platform;

DesktopOptions Options(const std::string& level) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DesktopOptions options;
    options.game.prefsPath = ":memory:";
    options.window.hidden = true;
    options.window.width = 1280;
    options.window.height = 720;
    options.scene = level;
    options.fixedFrameSeconds = 1.0f / 60.0f;
    return options;
}

// Reading a pixel back waits for the drawing to finish, so the GPU's time is counted too.
void WaitForTheFrame() {
    RgbImage pixel(1, 1);
    pixel.ReadPixels({0, 0, 1, 1}, 0, 0);
}

// Opening the window and the level up to the first frame on screen.
void StartUp(benchmark::State& state, const std::string& level) {
    for (auto _ : state) {
        DesktopGame game(Options(level));
        game.Frame();
        WaitForTheFrame();
    }
}

// Reopened well before the level's clock could end it, so every frame measured is one of play.
constexpr int kFramesPerVisit = 600;

void RenderedFrame(benchmark::State& state, const std::string& level) {
    std::unique_ptr<DesktopGame> game;
    int frames = kFramesPerVisit;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<DesktopGame>(Options(level));
            game->Frame();  // starts every component
            frames = 0;
            state.ResumeTiming();
        }
        game->Frame();
        WaitForTheFrame();
        ++frames;
    }
    if (!game) return;
    nlohmann::json drawn;
    game->engine().services.Get<GlRenderer>()->DumpState(drawn);
    state.counters["drawCalls"] = drawn["renderer"]["drawCalls"].get<double>();
}
}  // namespace

void RegisterRenderBenchmarks(const std::string& level) {
    if (level.empty()) return;
    benchmark::RegisterBenchmark("StartUp", StartUp, level)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderedFrame", RenderedFrame, level)
        ->Unit(benchmark::kMillisecond);
}
