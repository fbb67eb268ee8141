#pragma once
// The physics service: one Bullet world for the active scene, stepped at the engine's fixed
// step. Before each step it brings the world in line with the scene (new, moved, switched-off
// or destroyed components), drives the wheel colliders, steps once, writes the moved bodies'
// transforms back, and delivers OnTriggerStay for every overlap with a trigger and
// OnCollisionEnter for every contact that began, each pair once. The same script gives the
// same motion on every run.
#include <memory>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace platform {

namespace physics_detail {
struct World;
}

class PhysicsWorld : public Subsystem, public SimulatorHooks {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnObjectDestroyed(GameObject& object) override;
    void PhysicsStep(float fixedDeltaTime) override;
    void DumpState(nlohmann::json& state) const override;

    // Sees colliders added, switched, moved or rescaled since the last step; a change of a
    // collider's own fields (a box's size) is seen from the next step.
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 const Rigidbody* ignore = nullptr);
    // The same, the world taken as the last query or step left it (`refresh` false).
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 const Rigidbody* ignore, bool refresh);
    Vector3 gravity() const;
    void SetGravity(Vector3 g);
    // Brings the world in line with the scene without stepping (before a query).
    void Sync();
    // Steps taken since the scene opened.
    long steps() const;

    // The world of the running engine, or null when it has no physics.
    static PhysicsWorld* Current();
    // The backend's own records (bullet_backend.h), for the benchmark that sets Bullet alone
    // beside the game's physics on the same world.
    physics_detail::World& backend() { return *world_; }

  private:
    friend class Rigidbody;
    std::unique_ptr<physics_detail::World> world_;
};

}  // namespace platform
