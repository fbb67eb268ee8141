// Scenes of the shipped content: opening one (reading, parsing, building, Awake and OnEnable)
// and one headless frame of it.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>

#include "benchmarks.h"
#include "platform/host/frame_loop.h"
#include "platform/host/game_setup.h"
#include "platform/physics/physics.h"

namespace {

using platform::Engine;

std::unique_ptr<Engine> MakeEngine() {
    platform::GameOptions options;
    options.prefsPath = ":memory:";
    return platform::CreateGameEngine(options);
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
// The level of the cones, and its cone's name.
constexpr const char* kConeLevel = "level_2";
constexpr const char* kConeName = "yasak";
// Reopened well before a level's clock could end it, so every frame measured is one of play.
constexpr int kFramesPerVisit = 600;

// The cone level with this many more of its cones, standing on a slab of their own beside it.
constexpr int kExtraCones = 190;

// Copies of the level's first cone (its body and convex collider; a headless frame draws
// nothing), in rows on a slab away from the road.
bool AddCones(Engine& engine) {
    platform::GameObject* cone = engine.activeScene()->Find(kConeName);
    auto* collider = cone ? cone->GetComponent<platform::MeshCollider>() : nullptr;
    auto* body = cone ? cone->GetComponent<platform::Rigidbody>() : nullptr;
    if (!collider || !body) return false;
    const platform::Vector3 yard{1000, 0, 0};
    platform::GameObject& slab = engine.CreateObject("ConeYard");
    slab.transform().localPosition = yard - platform::Vector3(0, 0.5f, 0);
    slab.AddComponent<platform::BoxCollider>().size = {100, 1, 100};
    for (int i = 0; i < kExtraCones; ++i) {
        platform::GameObject& c = engine.CreateObject("Cone");
        c.transform().localPosition =
            yard + platform::Vector3(float(i % 19) * 2 - 19, 0, float(i / 19) * 2 - 10);
        auto& mesh = c.AddComponent<platform::MeshCollider>();
        mesh.vertices = collider->vertices;
        mesh.triangles = collider->triangles;
        mesh.convex = true;
        c.AddComponent<platform::Rigidbody>().mass = body->mass;
    }
    return true;
}

// Frames the cones are given to come to rest and fall asleep before frames are measured.
constexpr int kSettleFrames = 600;

// Headless frames of the scene, opened again every kFramesPerVisit; `ready`, when given, readies
// each visit after its first frame.
void PlayHeadless(benchmark::State& state, const std::string& scene,
                  const std::function<void(Engine&)>& ready = {}) {
    auto engine = MakeEngine();
    int frames = kFramesPerVisit;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            engine->OpenScene(scene);
            // The first frame starts every component; later frames are the steady state.
            platform::RunFrame(*engine, kFrameSeconds);
            if (ready) ready(*engine);
            frames = 0;
            state.ResumeTiming();
        }
        platform::RunFrame(*engine, kFrameSeconds);
        engine->input.Advance();
        ++frames;
    }
    if (!engine->content.errors.empty())
        state.SkipWithError(engine->content.errors.front().c_str());
}

void HeadlessFrame(benchmark::State& state, const std::string& scene) {
    PlayHeadless(state, scene);
}

// The cones added, and given the time to come to rest and fall asleep.
void ConesFrame(benchmark::State& state, const std::string& scene) {
    PlayHeadless(state, scene, [&state](Engine& engine) {
        if (!AddCones(engine)) state.SkipWithError("no cone in the level");
        for (int i = 0; i < kSettleFrames; ++i) platform::RunFrame(engine, kFrameSeconds);
    });
}

// A scene that the content lacks still has its rows, which say so.
void MissingScene(benchmark::State& state, const std::string& scene) {
    const std::string why = "no " + scene + " scene in the content yet";
    state.SkipWithError(why.c_str());
    for (auto _ : state) {
    }
}

}  // namespace

std::string HeaviestLevel() {
    auto engine = MakeEngine();
    std::string heaviest;
    std::size_t most = 0;
    for (const auto& entry : engine->content.settings.value("scenes", nlohmann::json::array())) {
        const std::string name = entry.get<std::string>();
        if (!name.starts_with("level_") || !engine->content.scenes->Has(name)) continue;
        engine->OpenScene(name);
        platform::RunFrame(*engine, kFrameSeconds);
        const std::size_t components = engine->activeScene()->ComponentsInOrder().size();
        if (components > most) {
            most = components;
            heaviest = name;
        }
    }
    return heaviest;
}

// Names stay fixed, whichever level is the heaviest, so that the table finds them.
void RegisterSceneBenchmarks(const std::string& level) {
    const bool menu = MakeEngine()->content.scenes->Has("main_menu");
    benchmark::RegisterBenchmark("SceneLoad/level", level.empty() ? MissingScene : SceneLoad,
                                 level.empty() ? "level_N" : level)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("HeadlessFrame/level",
                                 level.empty() ? MissingScene : HeadlessFrame,
                                 level.empty() ? "level_N" : level)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("HeadlessFrame/main_menu", menu ? HeadlessFrame : MissingScene,
                                 std::string("main_menu"))
        ->Unit(benchmark::kMicrosecond);
    const bool cones = MakeEngine()->content.scenes->Has(kConeLevel);
    benchmark::RegisterBenchmark("HeadlessFrame/cones", cones ? ConesFrame : MissingScene,
                                 std::string(kConeLevel))
        ->Unit(benchmark::kMicrosecond);
}
