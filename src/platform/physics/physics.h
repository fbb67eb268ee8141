#pragma once
// Rigid bodies, colliders, contacts and ray casts. The physics world (physics_world.h) turns
// the active components of the scene into bodies before each fixed step, steps them, writes
// the moved transforms back and then delivers the step's trigger overlaps and new contacts.
//
// A Rigidbody moves its object together with every collider on it and on its children that
// has no Rigidbody of its own. A collider without a Rigidbody above it is static: it stays
// where its transform puts it (moving the transform moves it). A trigger collider reports
// overlaps and pushes nothing.
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

class Rigidbody;
namespace physics_detail {
struct BodyRecord;
struct World;
}  // namespace physics_detail

// What a collider is to whatever watches around a vehicle (its parking sensors): something in
// the way, or a surface to drive on (the ground, a hump's slopes), which is none.
enum class ColliderRole { Obstacle, Drivable };
template <>
struct EnumNames<ColliderRole> {
    static constexpr std::array names{"Obstacle", "Drivable"};
};

class Collider : public Component {
  public:
    bool isTrigger = false;
    ColliderRole role = ColliderRole::Obstacle;
    Vector3 center{0, 0, 0};  // in the object's own space
    float friction = 0.6f;    // [0, ...)
    float bounciness = 0;     // [0, 1]

    // The Rigidbody that moves this collider, or null for a static one.
    Rigidbody* attachedRigidbody() const;
};

class BoxCollider : public Collider {
  public:
    Vector3 size{1, 1, 1};
    static void Describe(platform::ClassBuilder<BoxCollider>& c);
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    static void Describe(platform::ClassBuilder<SphereCollider>& c);
};

enum class CapsuleDirection { X, Y, Z };
template <>
struct EnumNames<CapsuleDirection> {
    static constexpr std::array names{"X", "Y", "Z"};
};

class CapsuleCollider : public Collider {
  public:
    float radius = 0.5f;
    float height = 2;  // end to end, caps included
    CapsuleDirection direction = CapsuleDirection::Y;
    static void Describe(platform::ClassBuilder<CapsuleCollider>& c);
};

// A triangle mesh given by its own vertices (object space) and index triples. A convex one is
// its vertices' hull, which a moving body needs; a non-convex mesh on a Rigidbody is treated
// as its hull too.
class MeshCollider : public Collider {
  public:
    std::vector<Vector3> vertices;
    std::vector<std::int32_t> triangles;
    bool convex = false;
    static void Describe(platform::ClassBuilder<MeshCollider>& c);
};

// Axes a Rigidbody may not move along or turn about, in world axes; combined as flags.
enum RigidbodyConstraints : std::int32_t {
    kConstraintsNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
};

// Written in scene files as a list of names: ["FreezePositionY", "FreezeRotationX"].
struct ConstraintFlags {
    std::int32_t bits = kConstraintsNone;
    bool Has(RigidbodyConstraints c) const { return (bits & c) != 0; }
};
template <>
struct FieldCodec<ConstraintFlags> {
    static std::string TypeName() { return "constraints"; }
    static void Read(const nlohmann::json& j, ConstraintFlags& out, FieldContext&);
    static nlohmann::json Write(ConstraintFlags flags);
};

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class Rigidbody : public Component {
  public:
    float mass = 1;             // kg
    float drag = 0;             // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    bool useGravity = true;
    bool isKinematic = false;  // moved only by its transform, pushes others
    bool freezeRotation = false;
    ConstraintFlags constraints;
    Vector3 centerOfMass{0, 0, 0};  // in the object's own space

    ~Rigidbody() override;

    // World velocities (m/s, rad/s); kept and applied when the body is made.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    // Puts the body (and its object) at a world point at once, keeping its speed.
    void MovePosition(Vector3 worldPosition);
    Vector3 worldCenterOfMass() const;
    // The velocity of the body at a world point, spin included.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    // Forces are integrated over the next physics step.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A body at rest falls asleep and costs nothing until a contact, a joint, a force, a set of
    // its velocity or pose, or a change of its fields wakes it.
    bool IsSleeping() const;

  private:
    friend struct physics_detail::World;
    friend class PhysicsWorld;
    physics_detail::BodyRecord* body_ = nullptr;
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};

  public:
    static void Describe(platform::ClassBuilder<Rigidbody>& c);
};

struct ContactPoint {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // from the other collider toward this one
    float separation = 0;     // negative while they overlap
};

// A contact as seen from one side: the other collider and its object.
class Collision {
  public:
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Vector3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
};

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

namespace Physics {
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// The closest non-trigger collider along the ray within maxDistance. A ray that starts inside
// a collider does not hit that collider.
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity);
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity);
Vector3 gravity();
void SetGravity(Vector3 g);

// Rays cast one after another with nothing moved between them (a row of sensors): the world
// is brought in line with the scene once, for the first of them.
class RaySeries {
  public:
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity);

  private:
    bool started_ = false;
};
}  // namespace Physics

}  // namespace platform
