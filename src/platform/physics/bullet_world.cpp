// The physics world on Bullet: its step, and the service that the engine and the game call.
// Bullet types stay in the backend's files: game code sees physics.h.
#include <cstdio>
#include <cstring>

#include "platform/physics/bullet_backend.h"

namespace platform {

namespace physics_detail {

// The order matters: Sync brings in component changes first, the wheels queue their impulses on
// those bodies before Bullet integrates them, and poses and joints are read back before Deliver,
// so whoever receives a contact sees the moved transforms.
void World::Step(float dt) {
    fixedStep = dt;
    Sync();
    DriveWheels(dt);
    // With zero substeps allowed, Bullet advances by exactly one step of dt and keeps no leftover
    // time of its own.
    world.stepSimulation(dt, 0, dt);
    ++steps;
    // One rpm is 6 degrees a second, so 100 rpm over 0.02 s adds 12 degrees. The fmod keeps the
    // angle small, and its sign, so precision does not fade on a long drive.
    for (const WheelRecord& w : listed.wheels)
        w.wheel->spinDegrees_ = std::fmod(w.wheel->spinDegrees_ + w.wheel->rpm_ * 6 * dt, 360.0f);
    PullPoses();
    PullJoints();
    Deliver();
}

}  // namespace physics_detail

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<physics_detail::World>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnSceneLoaded(Scene& scene) {
    world_->Clear();
    world_->scene = &scene;
    world_->steps = 0;
}

void PhysicsWorld::OnSceneUnloading(Scene&) {
    world_->Clear();
    world_->scene = nullptr;
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    auto& w = *world_;
    // Joints go in a pass of their own, because a constraint must leave the world before the
    // bodies it refers to.
    for (auto& c : object.components()) {
        if (auto* j = dynamic_cast<Joint*>(c.get()); j && w.joints.count(j)) {
            w.DropConstraint(*w.joints[j]);
            w.joints.erase(j);
        }
    }
    // Records go now, so that a component made later at the same address is a new one. A
    // collider's record stays alive until its body has gathered its children again.
    for (auto& c : object.components()) {
        if (auto* r = dynamic_cast<Rigidbody*>(c.get())) {
            if (auto it = w.bodies.find(r); it != w.bodies.end()) {
                // These colliders may outlive the body, so their pointer is cleared before the
                // record it points to is erased.
                for (physics_detail::ColliderRecord* child : it->second->children)
                    child->body = nullptr;
                w.RemoveBody(*it->second);
                w.bodies.erase(it);
            }
        } else if (auto* col = dynamic_cast<Collider*>(c.get())) {
            if (auto it = w.colliders.find(col); it != w.colliders.end()) {
                w.RemoveCollider(*it->second);
                w.released.push_back(std::move(it->second));
                w.colliders.erase(it);
            }
        } else if (auto* wheel = dynamic_cast<WheelCollider*>(c.get())) {
            // A wheel made later at this address would otherwise start from the old extension, and
            // its damper would see a jump that never happened.
            w.wheelExtension.erase(wheel);
        }
    }
}

void PhysicsWorld::PhysicsStep(float fixedDeltaTime) {
    if (world_->scene) world_->Step(fixedDeltaTime);
}

void PhysicsWorld::Sync() {
    world_->Sync();
}

long PhysicsWorld::steps() const {
    return world_->steps;
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           const Rigidbody* ignore) {
    return Raycast(origin, direction, hit, maxDistance, ignore, true);
}

// With `refresh` false the caller vouches that nothing has moved since the world was last brought
// in line with the scene.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           const Rigidbody* ignore, bool refresh) {
    if (refresh) world_->Refresh();
    return world_->Raycast(origin, direction, hit, maxDistance, ignore);
}

Vector3 PhysicsWorld::gravity() const {
    return physics_detail::G(world_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vector3 g) {
    world_->world.setGravity(physics_detail::B(g));
    // Bullet's setGravity also overwrites the gravity of the active bodies it holds, so those that
    // opt out are set back to zero.
    for (auto& [r, rec] : world_->bodies)
        if (rec->body && !r->useGravity) rec->body->setGravity(btVector3(0, 0, 0));
}

PhysicsWorld* PhysicsWorld::Current() {
    return Engine::HasCurrent() ? Engine::Current().services.Get<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::DumpState(nlohmann::json& state) const {
    // Positions, turns and speeds of every body to the last bit, folded into one number, so
    // that two runs of a script can be compared at a glance.
    std::uint64_t hash = 1469598103934665603ull;
    // Takes the low byte first by shifting, so the result does not depend on the machine's byte
    // order. Since raw bits are folded, 0.0 and -0.0 count as different.
    auto fold = [&hash](float f) {
        std::uint32_t bits = 0;  // not std::bit_cast: Emscripten's library lacks it
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    int count = 0;
    if (world_->scene)
        for (Component* c : world_->scene->ComponentsInOrder()) {
            auto* r = dynamic_cast<Rigidbody*>(c);
            if (!r || !r->body_) continue;
            ++count;
            Vector3 p = r->transform().position();
            Quaternion q = r->transform().rotation();
            Vector3 v = r->velocity();
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z}) fold(f);
        }
    // Sixteen hex digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    state["physics"] = {{"steps", world_->steps}, {"bodies", count}, {"hash", text}};
}

namespace Physics {
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(origin, direction, hit, maxDistance);
}
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance);
}
// Without a world, callers still get ordinary Earth gravity rather than zero.
Vector3 gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}
void SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

// `started_` is never reset, so a series serves one row of rays and a new row needs a new object.
// Without a world it stays false, and the first ray that finds one still refreshes.
bool RaySeries::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w) return false;
    const bool first = !started_;
    started_ = true;
    return w->Raycast(origin, direction, hit, maxDistance, nullptr, first);
}
}  // namespace Physics

}  // namespace platform
