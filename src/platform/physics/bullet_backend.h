#pragma once
// The Bullet world's own records, shared by the files of the physics backend only. Game code
// never includes this: it sees physics.h, wheel_collider.h and joints.h.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/core/scene.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_collider.h"

namespace platform::physics_detail {

inline btVector3 B(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 G(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion B(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion G(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(B(q), B(p));
}

// A root's world pose is its local one: read without working out (or checking) its matrix.
inline Vector3 WorldPosition(const Transform& t) {
    return t.parent() ? t.position() : t.localPosition;
}
inline Quaternion WorldRotation(const Transform& t) {
    return t.parent() ? t.rotation() : t.localRotation;
}

inline Vector3 LossyScale(const Transform& t) {
    Vector3 s = t.localScale;
    for (Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale;
    return glm::abs(s);
}

// A sleeping body wakes for anything but a contact, which Bullet sees to itself. A kinematic
// body keeps its own state: it never sleeps.
inline void Wake(btRigidBody* b) {
    if (b) b->activate();
}

inline bool Live(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroyed();
}

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Mesh };

// A collider's own fields that make its shape; a change rebuilds it. (The object's scale
// makes it too; it is followed with the transform chain.)
struct ShapeFields {
    ShapeKind kind = ShapeKind::Box;
    Vector3 center{0, 0, 0};
    bool isTrigger = false;
    float friction = 0, bounciness = 0;
    Vector3 size{0, 0, 0};
    float radius = 0, height = 0;
    CapsuleDirection direction = CapsuleDirection::Y;
    bool convex = false;
    bool operator==(const ShapeFields&) const = default;
};

// The kind of a collider is known once, when it is listed, so a step tests no types.
inline ShapeFields FieldsOf(const Collider& c, ShapeKind kind) {
    ShapeFields f;
    f.kind = kind;
    f.center = c.center;
    f.isTrigger = c.isTrigger;
    f.friction = c.friction;
    f.bounciness = c.bounciness;
    switch (kind) {
        case ShapeKind::Box:
            f.size = static_cast<const BoxCollider&>(c).size;
            break;
        case ShapeKind::Sphere:
            f.radius = static_cast<const SphereCollider&>(c).radius;
            break;
        case ShapeKind::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            f.radius = cap.radius;
            f.height = cap.height;
            f.direction = cap.direction;
            break;
        }
        case ShapeKind::Mesh:
            f.convex = static_cast<const MeshCollider&>(c).convex;
            break;
    }
    return f;
}

struct BodyFields {
    float mass = 0, drag = 0, angularDrag = 0;
    bool useGravity = false, isKinematic = false, freezeRotation = false;
    std::int32_t constraints = 0;
    Vector3 centerOfMass{0, 0, 0};
    bool operator==(const BodyFields&) const = default;
};

inline BodyFields FieldsOf(const Rigidbody& r) {
    return {r.mass,        r.drag,           r.angularDrag,      r.useGravity,
            r.isKinematic, r.freezeRotation, r.constraints.bits, r.centerOfMass};
}

// The local poses of a transform and of each of its parents: while none of them changes, its
// world pose and scale stay as they were, which is cheaper to see than to compute.
class ChainPose {
  public:
    bool Holds(const Transform& t) const {
        std::size_t i = 0;
        for (const Transform* p = &t; p; p = p->parent(), ++i)
            if (i == locals_.size() || !locals_[i].Same(*p)) return false;
        return i == locals_.size();
    }
    // Only the scales along the chain as they were: the lossy scale stands as it was taken.
    bool ScalesHold(const Transform& t) const {
        std::size_t i = 0;
        for (const Transform* p = &t; p; p = p->parent(), ++i)
            if (i == locals_.size() || !locals_[i].SameScale(*p)) return false;
        return i == locals_.size();
    }
    void Take(const Transform& t) {
        locals_.clear();
        for (const Transform* p = &t; p; p = p->parent()) locals_.push_back(Local{*p});
    }

  private:
    struct Local {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
        explicit Local(const Transform& t)
            : position(t.localPosition), rotation(t.localRotation), scale(t.localScale) {}
        // Bit for bit, which is cheaper than by value and sees a NaN stay put.
        bool Same(const Transform& t) const {
            return std::memcmp(&position, &t.localPosition, sizeof position) == 0 &&
                   std::memcmp(&rotation, &t.localRotation, sizeof rotation) == 0 && SameScale(t);
        }
        bool SameScale(const Transform& t) const {
            return std::memcmp(&scale, &t.localScale, sizeof scale) == 0;
        }
    };
    std::vector<Local> locals_;
};

// Unity-style drag (v /= 1 + drag dt) as Bullet's damping ((1 - d)^dt).
inline float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

struct ColliderRecord {
    Collider* collider = nullptr;
    std::weak_ptr<Lifetime> life;
    long id = 0;
    ShapeFields fields;
    Vector3 scale{1, 1, 1};  // the object's lossy scale the shape was made at
    // A mesh's own vertices and triangles as the shape was made from them.
    std::vector<Vector3> meshVertices;
    std::vector<std::int32_t> meshTriangles;
    ChainPose chain;
    bool moved = true;  // the transform chain changed since the pose was last written
    Rigidbody* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    // A static collider or a trigger stands alone; a solid collider of a body is a child of
    // the body's compound shape.
    std::unique_ptr<btCollisionObject> object;
    BodyRecord* body = nullptr;
    Vector3 shapeOffset{0, 0, 0};  // the scaled centre
    btTransform lastPose;
    bool seen = false;
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;
    std::weak_ptr<Lifetime> life;
    long id = 0;
    BodyFields fields;
    std::vector<ColliderRecord*> children;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Vector3 writtenPosition{0, 0, 0};
    Quaternion writtenRotation{1, 0, 0, 0};
    bool dirty = false;
    bool seen = false;
    bool asleep = false;     // at the last pull of poses
    bool pulled = false;     // its pose was pulled after the last step
    int groundedWheels = 0;  // in this step, for sharing the grip among them

    btTransform ObjectToBody(Vector3 p, Quaternion q) const {
        return Pose(p, q) * btTransform(btQuaternion::getIdentity(), B(rigidbody->centerOfMass));
    }
};

struct JointRecord {
    Joint* joint = nullptr;
    HingeJoint* hinge = nullptr;  // the same joint when it is a hinge, for its angle
    Rigidbody* own = nullptr;     // the Rigidbody on the joint's object
    std::weak_ptr<Lifetime> life;
    std::unique_ptr<btTypedConstraint> constraint;
    btRigidBody* a = nullptr;
    btRigidBody* b = nullptr;
    bool seen = false;
};

struct PairKey {
    long a, b;
    auto operator<=>(const PairKey&) const = default;
};

struct WheelRecord {
    WheelCollider* wheel = nullptr;
    Rigidbody* owner = nullptr;
    float* extension = nullptr;  // the suspension's last extension, for the damper
};

// The components of the scene that take part, in scene order, with what is known of each
// once: their kind and the Rigidbody that moves them. Made again when the scene changes.
struct Listed {
    std::uint64_t changes = ~std::uint64_t(0);
    std::vector<Rigidbody*> rigidbodies;
    struct ListedCollider {
        Collider* collider;
        ShapeKind kind;
        Rigidbody* owner;
        int ownerIndex;  // in `rigidbodies`, -1 for a static collider
    };
    std::vector<ListedCollider> colliders;
    std::vector<Joint*> joints;
    std::vector<WheelRecord> wheels;
};

// What the contact delivery of a step gathers, kept between steps so that a step allocates
// nothing once the world has settled.
// Components, not records: a callback may change the scene under the delivery.
struct ContactEvent {
    struct Side {
        Collider* collider;
        Rigidbody* owner;
        std::weak_ptr<Lifetime> life;
    };
    Side a, b;
    bool trigger;
    std::size_t firstPoint;                  // where the pair first appeared in the step's points
    std::size_t firstContact, contactCount;  // its points in `eventContacts`
};

struct ContactGathered {
    PairKey key;
    ColliderRecord* a;
    ColliderRecord* b;
    bool trigger;
    ContactPoint point;  // normal from b toward a
};

struct World {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    Scene* scene = nullptr;
    long nextId = 1;
    long steps = 0;
    std::map<Collider*, std::unique_ptr<ColliderRecord>> colliders;
    std::map<Rigidbody*, std::unique_ptr<BodyRecord>> bodies;
    std::map<Joint*, std::unique_ptr<JointRecord>> joints;
    // Records of destroyed colliders that a body may still name among its children.
    std::vector<std::unique_ptr<ColliderRecord>> released;
    Listed listed;
    // The records of the listed components, in the same order.
    std::vector<BodyRecord*> bodyOrder;
    std::vector<ColliderRecord*> colliderOrder;
    std::vector<JointRecord*> jointOrder;
    std::vector<PairKey> touching;  // solid pairs in contact after the last step, sorted
    std::vector<PairKey> nowTouching;
    std::vector<PairKey> gatheredTouching;  // the last step's pairs as gathered, before sorting
    std::vector<ContactGathered> points;
    std::vector<std::size_t> pointOrder;
    std::vector<ContactEvent> events;
    std::vector<ContactPoint> eventContacts;
    Collision collision;                             // handed to OnCollisionEnter
    std::map<WheelCollider*, float> wheelExtension;  // for the damper

    World() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Deterministic order: the solver takes constraints as they come.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
        // Bounds of what sleeps or rests stand as they were; a moved one is updated when moved.
        world.setForceUpdateAllAabbs(false);
    }
    ~World() { Clear(); }

    void Clear() {
        for (auto& [j, rec] : joints)
            if (rec->constraint) world.removeConstraint(rec->constraint.get());
        joints.clear();
        for (auto& [r, rec] : bodies) RemoveBody(*rec);
        bodies.clear();
        for (auto& [c, rec] : colliders)
            if (rec->object) world.removeCollisionObject(rec->object.get());
        colliders.clear();
        released.clear();
        touching.clear();
        gatheredTouching.clear();
        wheelExtension.clear();
        listed = Listed{};
        bodyOrder.clear();
        colliderOrder.clear();
        jointOrder.clear();
    }

    void BuildShape(ColliderRecord& rec);

    btTransform ColliderPose(const ColliderRecord& rec) const {
        const Transform& t = rec.collider->transform();
        Quaternion q = t.rotation();
        return Pose(t.position() + q * rec.shapeOffset, q);
    }

    // Takes the collider out of the world; its body, which must drop it, is marked dirty.
    void RemoveCollider(ColliderRecord& rec) {
        if (rec.object) world.removeCollisionObject(rec.object.get());
        if (rec.body) rec.body->dirty = true;
    }

    void RemoveBody(BodyRecord& rec);

    void BuildBody(BodyRecord& rec);

    void AddStandalone(ColliderRecord& rec);

    // Lists the components that take part (kinds, owners), when the scene has changed.
    void List();
    // Brings the world in line with the scene: records for new components, shapes and bodies
    // rebuilt for changed fields, removed ones taken out, poses followed.
    void Sync();
    // Records for the listed bodies, in `bodyOrder`.
    void ListBodies();
    // Records kept for the listed colliders, in `colliderOrder` (none yet for a new one or one
    // that changed body); the others dropped. True when a body must gather its children again.
    bool ListColliders();
    void RemoveUnlistedBodies();
    // Takes a collider out of the world: true when a body held it.
    bool DropCollider(ColliderRecord& rec);
    // Shapes of changed fields, scale or mesh are made again; so are colliders new to the
    // world. True when a body must gather its children again.
    bool RebuildShapes();
    // Whether the collider's shape still stands as made (and notes whether it moved).
    static bool ShapeHolds(ColliderRecord& rec, const Listed::ListedCollider& listed,
                           const ShapeFields& fields);
    ColliderRecord* MakeCollider(const Listed::ListedCollider& listed, const ShapeFields& fields);
    // Changed bodies made again with their solid colliders.
    void RebuildBodies();
    // Before a query between steps: a changed scene is synced, otherwise the poses only.
    void Refresh();

    // The game may have moved objects since the last step: bodies follow their transforms.
    void SyncPoses();

    static btRigidBody* BodyOf(const Rigidbody* r) {
        return r && r->body_ ? r->body_->body.get() : nullptr;
    }

    // Joints made, remade when their bodies change, and (after a new listing) removed.
    void SyncJoints(bool relist);
    // Takes the joint's constraint out, waking the bodies it held.
    void DropConstraint(JointRecord& rec);

    // The joint frame in each body's own (centre of mass) space.
    std::unique_ptr<btTypedConstraint> MakeConstraint(Joint& j, btRigidBody& a, btRigidBody* b);

    float fixedStep = 0.02f;

    static ColliderRecord* ColliderOf(const btCollisionObject* o, int child);

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 const Rigidbody* ignoreBody, ColliderRecord** hitRecord = nullptr);

    struct WheelContact {
        WheelCollider* wheel;
        btRigidBody* body;
        BodyRecord* owner;
        RaycastHit hit;
        btRigidBody* ground;  // the body under the wheel, if it is one
        float load;
    };
    struct WheelImpulse {
        btRigidBody* body;
        btVector3 push, pushAt, grip, gripAt;
        btRigidBody* ground;
        btVector3 point;
    };
    std::vector<WheelContact> wheelContacts;
    std::vector<WheelImpulse> wheelImpulses;

    // Each step the wheels find the ground under them and grip it; their impulses go on last.
    void DriveWheels(float dt);
    // Casts down from the wheel: on the ground it is listed in `wheelContacts` with its load,
    // off it it spins freely.
    void FindGround(const WheelRecord& wheel, float dt);
    // The tyre's grip on the ground, gathered into `wheelImpulses`, and the wheel's turn.
    void GripGround(const WheelContact& contact, float dt);
    void Step(float dt);
    void PullPoses();
    // After a step: joints broken by a force above their breakForce are taken out; hinges read
    // their angle.
    void PullJoints();
    // After a step: OnTriggerStay for each overlap with a trigger, OnCollisionEnter for each
    // solid contact that began in it.
    void Deliver();
    // The manifold's points that make events, and its solid pairs that touch.
    void GatherPoints(const btPersistentManifold& manifold);
    // The step's points as one event a pair, in the order the pairs first appeared.
    void GroupEvents();
    // `collision` as `self` sees its contact with `other` (normals toward self when `flip`).
    void FillCollision(const ContactEvent& event, const ContactEvent::Side& self,
                       const ContactEvent::Side& other, bool flip);
    void SendEvent(const ContactEvent::Side& self, const ContactEvent::Side& other,
                   std::size_t event, bool flip);
};

// The closest solid hit along a segment, skipping one object and every trigger; boxes (most of a
// level) are met by a direct test rather than Bullet's general convex cast.
struct RayHit {
    const btCollisionObject* object = nullptr;
    int child = -1;  // the child of a compound shape, or the triangle of a mesh
    btScalar fraction = 1;
    btVector3 point, normal;
};
bool CastRay(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             const btCollisionObject* ignore, RayHit& hit);

// 1 / effective mass of a body for an impulse along `dir` at `rel` from its centre of mass.
float InverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir);

}  // namespace platform::physics_detail
