// The game's physics against Bullet alone. The level figures step the heaviest level's world as
// the engine does, frame by frame at 60 frames a second; the anchor is a Bullet world of its own
// made from the same level (its shapes, masses, inertia, damping, friction, filters and joints
// as the game built them), stepped as the game steps: the same fixed steps, and each step one
// ray per wheel, met by the same direct box test, with the wheel's spring impulse. The block and
// crate figures are what one more static block or resting crate costs a frame, measured as the
// difference between a scene with many and one with none, for the game and for Bullet alone.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

// Bullet alone, holding a copy of the game's world: the game's shapes are shared, every body,
// standalone collider and joint is made again as plain Bullet.
class BulletCopy {
  public:
    explicit BulletCopy(const physics_detail::World& game) {
        world.setGravity(game.world.getGravity());
        world.getSolverInfo().m_solverMode = game.world.getSolverInfo().m_solverMode;
        world.setForceUpdateAllAabbs(game.world.getForceUpdateAllAabbs());
        for (const physics_detail::BodyRecord* rec : game.bodyOrder)
            if (rec->body) CopyBody(*rec->body);
        for (const physics_detail::ColliderRecord* rec : game.colliderOrder)
            if (rec && rec->object) CopyStandalone(*rec->object);
        for (const physics_detail::JointRecord* rec : game.jointOrder)
            if (rec->constraint) CopyJoint(*rec->constraint, !rec->joint->enableCollision);
        for (const physics_detail::WheelRecord& w : game.listed.wheels)
            if (btRigidBody* body = physics_detail::World::BodyOf(w.owner)) CopyWheel(w, *body);
    }

    ~BulletCopy() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : standalone) world.removeCollisionObject(o.get());
    }

    void Step() {
        for (Wheel& w : wheels) Spring(w);
        world.stepSimulation(kStep, 0, kStep);
    }

  private:
    // A wheel in its body's own space, with its spring.
    struct Wheel {
        btRigidBody* body;
        btVector3 origin, down;
        float travel, radius, spring, damper, target, extension;
    };

    static void AddTo(btCollisionWorld& w, btCollisionObject& o, const btCollisionObject& like) {
        w.addCollisionObject(&o, like.getBroadphaseHandle()->m_collisionFilterGroup,
                             like.getBroadphaseHandle()->m_collisionFilterMask);
    }

    void CopyBody(const btRigidBody& from) {
        const btVector3 inverse = from.getInvInertiaDiagLocal();
        auto axis = [](btScalar i) { return i > 0 ? 1 / i : btScalar(0); };
        btRigidBody::btRigidBodyConstructionInfo info(
            axis(from.getInvMass()), nullptr,
            const_cast<btCollisionShape*>(from.getCollisionShape()),
            btVector3(axis(inverse.x()), axis(inverse.y()), axis(inverse.z())));
        info.m_friction = from.getFriction();
        info.m_restitution = from.getRestitution();
        info.m_linearDamping = from.getLinearDamping();
        info.m_angularDamping = from.getAngularDamping();
        info.m_linearSleepingThreshold = from.getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = from.getAngularSleepingThreshold();
        auto& b = *bodies.emplace_back(std::make_unique<btRigidBody>(info));
        b.setWorldTransform(from.getWorldTransform());
        b.setCollisionFlags(from.getCollisionFlags());
        b.setActivationState(from.getActivationState());
        world.addRigidBody(&b, from.getBroadphaseHandle()->m_collisionFilterGroup,
                           from.getBroadphaseHandle()->m_collisionFilterMask);
        b.setGravity(from.getGravity());
        b.setLinearFactor(from.getLinearFactor());
        b.setAngularFactor(from.getAngularFactor());
        b.setLinearVelocity(from.getLinearVelocity());
        b.setAngularVelocity(from.getAngularVelocity());
        copyOf[&from] = &b;
    }

    void CopyStandalone(const btCollisionObject& from) {
        auto& o = *standalone.emplace_back(std::make_unique<btCollisionObject>());
        o.setCollisionShape(const_cast<btCollisionShape*>(from.getCollisionShape()));
        o.setWorldTransform(from.getWorldTransform());
        o.setCollisionFlags(from.getCollisionFlags());
        o.setActivationState(from.getActivationState());
        o.setFriction(from.getFriction());
        o.setRestitution(from.getRestitution());
        AddTo(world, o, from);
    }

    btRigidBody& Copied(const btRigidBody& from) {
        auto it = copyOf.find(&from);
        return it != copyOf.end() ? *it->second : btTypedConstraint::getFixedBody();
    }

    // The kinds of constraint the game makes: hinges, and six degrees of freedom (fixed joints
    // among them).
    void CopyJoint(btTypedConstraint& from, bool noCollision) {
        btRigidBody& a = Copied(from.getRigidBodyA());
        btRigidBody& b = Copied(from.getRigidBodyB());
        std::unique_ptr<btTypedConstraint> made;
        if (auto* h = dynamic_cast<btHingeConstraint*>(&from)) {
            auto hinge = std::make_unique<btHingeConstraint>(a, b, h->getAFrame(), h->getBFrame());
            if (h->hasLimit()) hinge->setLimit(h->getLowerLimit(), h->getUpperLimit());
            made = std::move(hinge);
        } else if (auto* six = dynamic_cast<btGeneric6DofSpring2Constraint*>(&from)) {
            auto copy = std::make_unique<btGeneric6DofSpring2Constraint>(
                a, b, six->getFrameOffsetA(), six->getFrameOffsetB(), six->getRotationOrder());
            btVector3 lower, upper;
            six->getLinearLowerLimit(lower);
            six->getLinearUpperLimit(upper);
            copy->setLinearLowerLimit(lower);
            copy->setLinearUpperLimit(upper);
            six->getAngularLowerLimit(lower);
            six->getAngularUpperLimit(upper);
            copy->setAngularLowerLimit(lower);
            copy->setAngularUpperLimit(upper);
            made = std::move(copy);
        }
        if (!made) return;
        made->setBreakingImpulseThreshold(from.getBreakingImpulseThreshold());
        world.addConstraint(made.get(), noCollision);
        joints.push_back(std::move(made));
    }

    void CopyWheel(const physics_detail::WheelRecord& w, const btRigidBody& gameBody) {
        const Transform& t = w.wheel->transform();
        const btTransform toBody = gameBody.getWorldTransform().inverse();
        const JointSpring& s = w.wheel->suspensionSpring;
        const float travel = std::max(w.wheel->suspensionDistance, 0.0f);
        wheels.push_back({copyOf.at(&gameBody),
                          toBody * physics_detail::B(t.TransformPoint(w.wheel->center)),
                          toBody.getBasis() * physics_detail::B(-t.up()), travel, w.wheel->radius,
                          s.spring, s.damper, s.targetPosition, travel});
    }

    // The wheel's ray, and its spring and damper pushing the body up off the ground.
    void Spring(Wheel& w) {
        w.body->activate();
        const btTransform& pose = w.body->getWorldTransform();
        const btVector3 from = pose * w.origin;
        const btVector3 to = from + (pose.getBasis() * w.down) * (w.travel + w.radius);
        physics_detail::RayHit hit;
        if (!physics_detail::CastRay(broadphase, from, to, w.body, hit)) {
            w.extension = w.travel;
            return;
        }
        const float extension =
            std::clamp(hit.fraction * (w.travel + w.radius) - w.radius, 0.0f, w.travel);
        const float rate = (extension - w.extension) / kStep;
        const float load =
            std::max(w.spring * (w.target * w.travel - extension) - w.damper * rate, 0.0f);
        w.extension = extension;
        w.body->applyImpulse(hit.normal * (load * kStep),
                             hit.point - w.body->getCenterOfMassPosition());
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btCollisionObject>> standalone;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<Wheel> wheels;
    std::map<const btRigidBody*, btRigidBody*> copyOf;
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
    std::unique_ptr<BulletCopy> copy;
    int frames = kFramesPerVisit;
    double accumulator = 0;
    for (auto _ : state) {
        if (frames == kFramesPerVisit) {
            state.PauseTiming();
            copy.reset();
            Visit(*engine, level);
            if (bulletAlone) copy = std::make_unique<BulletCopy>(physics.backend());
            frames = 0;
            accumulator = 0;
            state.ResumeTiming();
        }
        if (bulletAlone)
            OneFrame(accumulator, [&] { copy->Step(); });
        else
            OneFrame(accumulator, [&] { physics.PhysicsStep(kStep); });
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
    // Settled first: the crates come to rest on the ground and fall asleep.
    for (int i = 0; i < 300; ++i) RunFrame(*engine, kFrameSeconds);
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
