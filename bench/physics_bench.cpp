// The game's physics against Bullet alone. The level figures step the heaviest level's world as
// the engine does, frame by frame at 60 frames a second; the anchor takes the same world and
// does only what Bullet itself must: the same fixed steps and one ray per wheel. The block and
// crate figures are what one more static block or resting crate costs a frame, measured as the
// difference between a scene with many and one with none, for the game and for Bullet alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "benchmarks.h"
#include "platform/host/frame_loop.h"
#include "platform/host/game_setup.h"
#include "platform/physics/bullet_backend.h"

namespace {

using namespace platform;

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kStep = 0.02f;
// Reopened well before anything settles into a different state.
constexpr int kFramesPerVisit = 600;

std::unique_ptr<Engine> MakeEngine() {
    GameOptions options;
    options.prefsPath = ":memory:";
    return CreateGameEngine(options);
}

// The fixed steps that fall in one frame, as the engine's accumulator takes them.
template <class StepOnce>
void OneFrame(double& accumulator, StepOnce step) {
    accumulator += kFrameSeconds;
    while (accumulator + kTimeEpsilon >= kStep) {
        accumulator -= kStep;
        step();
    }
}

// Bullet's own closest-hit ray, skipping the wheel's body and triggers, with the game's flags.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* ignore;
    WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* own)
        : ClosestRayResultCallback(from, to), ignore(own) {
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
            return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
};

// Opens the level and plays its first frames, so that every component has started and the
// vehicles stand on their wheels.
void Visit(Engine& engine, const std::string& level) {
    engine.OpenScene(level);
    for (int i = 0; i < 30; ++i) {
        RunFrame(engine, kFrameSeconds);
        engine.input.Advance();
    }
}

void PhysicsFrame(benchmark::State& state, const std::string& level, bool bulletAlone) {
    auto engine = MakeEngine();
    PhysicsWorld& physics = *engine->services.Get<PhysicsWorld>();
    physics_detail::World& world = physics.backend();
    int frames = kFramesPerVisit;
    double accumulator = 0;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            Visit(*engine, level);
            frames = 0;
            accumulator = 0;
            state.ResumeTiming();
        }
        if (!bulletAlone) {
            OneFrame(accumulator, [&] { physics.PhysicsStep(kStep); });
        } else {
            OneFrame(accumulator, [&] {
                for (const physics_detail::WheelRecord& w : world.listed.wheels) {
                    const Transform& t = w.wheel->transform();
                    btVector3 from = physics_detail::B(t.TransformPoint(w.wheel->center));
                    btVector3 down = physics_detail::B(-t.up());
                    btVector3 to = from + down * (w.wheel->suspensionDistance + w.wheel->radius);
                    WheelRay ray(from, to, physics_detail::World::BodyOf(w.owner));
                    world.world.rayTest(from, to, ray);
                    benchmark::DoNotOptimize(ray.m_closestHitFraction);
                }
                world.world.stepSimulation(kStep, 0, kStep);
            });
        }
        ++frames;
    }
}

// A ground slab, `blocks` static boxes on it and `crates` boxes with bodies resting on it,
// spaced apart so that nothing touches but the ground.
std::unique_ptr<Scene> Yard(int blocks, int crates) {
    auto scene = std::make_unique<Scene>("yard");
    GameObject& ground = scene->CreateObject("Ground");
    ground.transform().localPosition = {0, -0.5f, 0};
    ground.AddComponent<BoxCollider>().size = {400, 1, 400};
    for (int i = 0; i < blocks; ++i) {
        GameObject& b = scene->CreateObject("Block");
        b.transform().localPosition = {float(i % 32) * 3 - 48, 0.5f, float(i / 32) * 3 + 10};
        b.AddComponent<BoxCollider>();
    }
    for (int i = 0; i < crates; ++i) {
        GameObject& c = scene->CreateObject("Crate");
        c.transform().localPosition = {float(i % 16) * 3 - 24, 0.5f, -float(i / 16) * 3 - 10};
        c.AddComponent<BoxCollider>();
        c.AddComponent<Rigidbody>().mass = 20;
    }
    return scene;
}

void YardFrame(benchmark::State& state, bool bulletAlone) {
    const int blocks = int(state.range(0)), crates = int(state.range(1));
    auto engine = MakeEngine();
    engine->OpenScene(Yard(blocks, crates));
    PhysicsWorld& physics = *engine->services.Get<PhysicsWorld>();
    // Settled first: the crates come to rest on the ground.
    for (int i = 0; i < 120; ++i) RunFrame(*engine, kFrameSeconds);
    btDiscreteDynamicsWorld& bullet = physics.backend().world;
    double accumulator = 0;
    for (auto _ : state) {
        if (bulletAlone)
            OneFrame(accumulator, [&] { bullet.stepSimulation(kStep, 0, kStep); });
        else
            OneFrame(accumulator, [&] { physics.PhysicsStep(kStep); });
    }
}

}  // namespace

void RegisterPhysicsBenchmarks(const std::string& level) {
    if (!level.empty()) {
        benchmark::RegisterBenchmark("PhysicsFrame/level", PhysicsFrame, level, false)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("BulletFrame/level", PhysicsFrame, level, true)
            ->Unit(benchmark::kMicrosecond);
    }
    for (bool alone : {false, true})
        benchmark::RegisterBenchmark(alone ? "BulletYard" : "GameYard", YardFrame, alone)
            ->Args({0, 0})
            ->Args({kYardBlocks, 0})
            ->Args({0, kYardCrates})
            ->Unit(benchmark::kMicrosecond);
}
