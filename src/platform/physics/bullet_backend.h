#pragma once
// The Bullet world's own records, shared by the files of the physics backend only. Game code
// never includes this: it sees physics.h, wheel_collider.h and joints.h.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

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

inline Vector3 LossyScale(const Transform& t) {
    Vector3 s = t.localScale;
    for (Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale;
    return glm::abs(s);
}

inline bool Live(const GameObject& o) {
    return o.activeInHierarchy() && !o.destroyed();
}

// Rigidbodies have no switch of their own: an active object's body takes part.
inline bool Takes(const Component& c) {
    return Live(c.gameObject()) && (dynamic_cast<const Rigidbody*>(&c) || c.enabled());
}

// Everything that makes a collider's shape; a change rebuilds it.
inline std::vector<float> Signature(const Collider& c) {
    Vector3 s = LossyScale(c.transform());
    std::vector<float> sig{c.center.x, c.center.y,         c.center.z, s.x,         s.y,
                           s.z,        float(c.isTrigger), c.friction, c.bounciness};
    if (auto* b = dynamic_cast<const BoxCollider*>(&c))
        sig.insert(sig.end(), {1, b->size.x, b->size.y, b->size.z});
    if (auto* b = dynamic_cast<const SphereCollider*>(&c)) sig.insert(sig.end(), {2, b->radius});
    if (auto* b = dynamic_cast<const CapsuleCollider*>(&c))
        sig.insert(sig.end(), {3, b->radius, b->height, float(b->direction)});
    if (auto* m = dynamic_cast<const MeshCollider*>(&c)) {
        sig.insert(sig.end(),
                   {4, float(m->convex), float(m->vertices.size()), float(m->triangles.size())});
        for (Vector3 v : m->vertices) sig.insert(sig.end(), {v.x, v.y, v.z});
        for (int i : m->triangles) sig.push_back(float(i));
    }
    return sig;
}

inline std::vector<float> Signature(const Rigidbody& r) {
    return {r.mass,
            r.drag,
            r.angularDrag,
            float(r.useGravity),
            float(r.isKinematic),
            float(r.freezeRotation),
            float(r.constraints.bits),
            r.centerOfMass.x,
            r.centerOfMass.y,
            r.centerOfMass.z};
}

// Unity-style drag (v /= 1 + drag dt) as Bullet's damping ((1 - d)^dt).
inline float Damping(float drag) {
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

struct ColliderRecord {
    Collider* collider = nullptr;
    std::weak_ptr<Lifetime> life;
    long id = 0;
    std::vector<float> signature;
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
    std::vector<float> signature;
    std::vector<ColliderRecord*> children;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Vector3 writtenPosition{0, 0, 0};
    Quaternion writtenRotation{1, 0, 0, 0};
    bool dirty = false;
    bool seen = false;

    btTransform ObjectToBody(Vector3 p, Quaternion q) const {
        return Pose(p, q) * btTransform(btQuaternion::getIdentity(), B(rigidbody->centerOfMass));
    }
};

struct JointRecord {
    Joint* joint = nullptr;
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
    std::set<PairKey> touching;                      // solid pairs in contact after the last step
    std::map<WheelCollider*, float> wheelExtension;  // for the damper

    World() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Deterministic order: the solver takes constraints as they come.
        world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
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
        touching.clear();
        wheelExtension.clear();
    }

    void BuildShape(ColliderRecord& rec);

    btTransform ColliderPose(const ColliderRecord& rec) const {
        const Transform& t = rec.collider->transform();
        Quaternion q = t.rotation();
        return Pose(t.position() + q * rec.shapeOffset, q);
    }

    void RemoveCollider(ColliderRecord& rec) {
        if (rec.object) world.removeCollisionObject(rec.object.get());
        if (rec.body) rec.body->dirty = true;
    }

    void RemoveBody(BodyRecord& rec);

    void BuildBody(BodyRecord& rec);

    void AddStandalone(ColliderRecord& rec);

    void Sync();

    // The game may have moved objects since the last step: bodies follow their transforms.
    void SyncPoses();

    btRigidBody* BodyOf(const Rigidbody* r) {
        auto it = bodies.find(const_cast<Rigidbody*>(r));
        return it == bodies.end() ? nullptr : it->second->body.get();
    }

    void SyncJoints(const std::vector<Joint*>& found);

    // The joint frame in each body's own (centre of mass) space.
    std::unique_ptr<btTypedConstraint> MakeConstraint(Joint& j, btRigidBody& a, btRigidBody* b);

    float fixedStep = 0.02f;

    Collider* ColliderOf(const btCollisionObject* o, int child) const;

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 const Rigidbody* ignoreBody);

    void DriveWheels(float dt);
    void Step(float dt);
    void PullPoses();
    void Deliver();
};

// 1 / effective mass of a body for an impulse along `dir` at `rel` from its centre of mass.
float InverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir);

}  // namespace platform::physics_detail
