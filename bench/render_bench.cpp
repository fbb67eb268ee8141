// The desktop game's frames as drawn: SDL's offscreen driver and Mesa, so no display is needed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "benchmarks.h"
#include "platform/host/desktop_host.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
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

// Walls added to the level for the walls figure: scenery that only draws, each with its own
// copy of one material, as a scene file writes materials out, in rows over the level's ground.
constexpr int kExtraWalls = 1900;

void AddWalls(DesktopGame& game) {
    Engine& engine = game.engine();
    auto* line = engine.activeScene()->Find("ParkingBay/LineLeft");
    auto* filter = line ? line->GetComponent<MeshFilter>() : nullptr;
    auto* renderer = line ? line->GetComponent<MeshRenderer>() : nullptr;
    if (!filter || !renderer || !renderer->sharedMaterial()) return;
    for (int i = 0; i < kExtraWalls; ++i) {
        GameObject& wall = engine.CreateObject("Wall");
        wall.transform().localPosition = {float(i % 50) * 4 - 100, 0.5f, float(i / 50) * 4 - 76};
        wall.transform().localScale = {3, 1, 0.3f};
        wall.AddComponent<MeshFilter>().sharedMesh = filter->sharedMesh;
        wall.AddComponent<MeshRenderer>().SetSharedMaterial(
            std::make_shared<Material>(*renderer->sharedMaterial()));
    }
}

void RenderedFrame(benchmark::State& state, const std::string& level, bool walls) {
    std::unique_ptr<DesktopGame> game;
    int frames = kFramesPerVisit;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            game.reset();
            game = std::make_unique<DesktopGame>(Options(level));
            game->Frame();  // starts every component
            if (walls) AddWalls(*game);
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
    if (walls && !game->engine().activeScene()->Find("Wall"))
        state.SkipWithError("no ParkingBay/LineLeft in the level to copy walls from");
}
}  // namespace

void RegisterRenderBenchmarks(const std::string& level) {
    if (level.empty()) return;
    benchmark::RegisterBenchmark("StartUp", StartUp, level)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderedFrame", RenderedFrame, level, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderedFrame/walls", RenderedFrame, level, true)
        ->Unit(benchmark::kMillisecond);
}
