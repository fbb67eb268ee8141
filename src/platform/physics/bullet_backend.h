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

    void BuildShape(ColliderRecord& rec) {
        Collider& c = *rec.collider;
        Vector3 s = LossyScale(c.transform());
        rec.shapeOffset = c.center * s;
        float margin = 0.01f;
        if (auto* b = dynamic_cast<BoxCollider*>(&c)) {
            Vector3 half = glm::max(glm::abs(b->size * s) * 0.5f, Vector3(margin));
            rec.shape = std::make_unique<btBoxShape>(B(half));
        } else if (auto* sp = dynamic_cast<SphereCollider*>(&c)) {
            rec.shape = std::make_unique<btSphereShape>(
                std::max(sp->radius * std::max({s.x, s.y, s.z}), margin));
        } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
            int axis = static_cast<int>(cap->direction);
            float along = s[axis];
            float across = axis == 0   ? std::max(s.y, s.z)
                           : axis == 1 ? std::max(s.x, s.z)
                                       : std::max(s.x, s.y);
            float r = std::max(cap->radius * across, margin);
            float middle = std::max(cap->height * along - 2 * r, 0.0f);
            if (axis == 0)
                rec.shape = std::make_unique<btCapsuleShapeX>(r, middle);
            else if (axis == 1)
                rec.shape = std::make_unique<btCapsuleShape>(r, middle);
            else
                rec.shape = std::make_unique<btCapsuleShapeZ>(r, middle);
        } else if (auto* m = dynamic_cast<MeshCollider*>(&c)) {
            rec.vertices.clear();
            for (Vector3 v : m->vertices) rec.vertices.push_back(B(v * s));
            rec.indices.clear();
            for (std::size_t i = 0; i + 2 < m->triangles.size(); i += 3) {
                bool ok = true;
                for (std::size_t k = 0; k < 3; ++k)
                    if (m->triangles[i + k] < 0 ||
                        std::size_t(m->triangles[i + k]) >= m->vertices.size())
                        ok = false;
                if (ok)
                    rec.indices.insert(rec.indices.end(), m->triangles.begin() + i,
                                       m->triangles.begin() + i + 3);
            }
            bool hull = m->convex || rec.owner || rec.indices.empty();
            if (hull) {
                auto shape = std::make_unique<btConvexHullShape>();
                for (auto& v : rec.vertices) shape->addPoint(v, false);
                if (rec.vertices.empty()) shape->addPoint(btVector3(0, 0, 0), false);
                shape->recalcLocalAabb();
                rec.shape = std::move(shape);
            } else {
                rec.meshData = std::make_unique<btTriangleIndexVertexArray>(
                    int(rec.indices.size() / 3), rec.indices.data(), int(3 * sizeof(int)),
                    int(rec.vertices.size()), rec.vertices[0].m_floats, int(sizeof(btVector3)));
                rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshData.get(), true);
            }
        }
        rec.shape->setUserPointer(&rec);
    }

    btTransform ColliderPose(const ColliderRecord& rec) const {
        const Transform& t = rec.collider->transform();
        Quaternion q = t.rotation();
        return Pose(t.position() + q * rec.shapeOffset, q);
    }

    void RemoveCollider(ColliderRecord& rec) {
        if (rec.object) world.removeCollisionObject(rec.object.get());
        if (rec.body) rec.body->dirty = true;
    }

    void RemoveBody(BodyRecord& rec) {
        if (!rec.body) return;
        if (auto* r = rec.life.expired() ? nullptr : rec.rigidbody) {
            r->velocity_ = G(rec.body->getLinearVelocity());
            r->angularVelocity_ = G(rec.body->getAngularVelocity());
            r->body_ = nullptr;
        }
        for (auto& [j, jr] : joints)
            if (jr->constraint && (jr->a == rec.body.get() || jr->b == rec.body.get())) {
                world.removeConstraint(jr->constraint.get());
                jr->constraint.reset();
            }
        world.removeRigidBody(rec.body.get());
        rec.body.reset();
        rec.compound.reset();
    }

    void BuildBody(BodyRecord& rec) {
        RemoveBody(rec);
        Rigidbody& r = *rec.rigidbody;
        rec.compound = std::make_unique<btCompoundShape>();
        const Transform& t = r.transform();
        Quaternion inverse = glm::inverse(t.rotation());
        for (ColliderRecord* c : rec.children) {
            const Transform& ct = c->collider->transform();
            Quaternion q = ct.rotation();
            Vector3 world = ct.position() + q * c->shapeOffset;
            // The body's own scale is already in the shapes, so positions are taken unscaled.
            Vector3 local = inverse * (world - t.position());
            c->body = &rec;
            rec.compound->addChildShape(Pose(local - r.centerOfMass, inverse * q), c->shape.get());
        }
        btVector3 inertia(0, 0, 0);
        float mass = r.isKinematic ? 0.0f : std::max(r.mass, 1e-4f);
        if (mass > 0 && rec.compound->getNumChildShapes() > 0)
            rec.compound->calculateLocalInertia(mass, inertia);
        if (mass > 0 && rec.compound->getNumChildShapes() == 0)
            inertia = btVector3(mass, mass, mass) * 0.1f;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec.compound.get(), inertia);
        float friction = 0, bounce = 0;
        for (ColliderRecord* c : rec.children) {
            friction = std::max(friction, c->collider->friction);
            bounce = std::max(bounce, c->collider->bounciness);
        }
        info.m_friction = rec.children.empty() ? 0.6f : friction;
        info.m_restitution = bounce;
        info.m_linearDamping = Damping(r.drag);
        info.m_angularDamping = Damping(r.angularDrag);
        rec.body = std::make_unique<btRigidBody>(info);
        btRigidBody& b = *rec.body;
        b.setUserPointer(&rec);
        b.setWorldTransform(rec.ObjectToBody(t.position(), t.rotation()));
        b.setInterpolationWorldTransform(b.getWorldTransform());
        if (r.isKinematic)
            b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Sleeping bodies would stop reporting their overlaps.
        b.setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(&b);
        if (!r.useGravity) b.setGravity(btVector3(0, 0, 0));
        const ConstraintFlags& f = r.constraints;
        b.setLinearFactor(btVector3(f.Has(kFreezePositionX) ? 0 : 1,
                                    f.Has(kFreezePositionY) ? 0 : 1,
                                    f.Has(kFreezePositionZ) ? 0 : 1));
        if (r.freezeRotation)
            b.setAngularFactor(0);
        else
            b.setAngularFactor(btVector3(f.Has(kFreezeRotationX) ? 0 : 1,
                                         f.Has(kFreezeRotationY) ? 0 : 1,
                                         f.Has(kFreezeRotationZ) ? 0 : 1));
        if (!r.isKinematic) {
            b.setLinearVelocity(B(r.velocity_));
            b.setAngularVelocity(B(r.angularVelocity_));
        }
        r.body_ = &rec;
        rec.writtenPosition = t.position();
        rec.writtenRotation = t.rotation();
        rec.dirty = false;
        rec.signature = Signature(r);
    }

    void AddStandalone(ColliderRecord& rec) {
        rec.object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *rec.object;
        o.setCollisionShape(rec.shape.get());
        o.setUserPointer(&rec);
        o.setFriction(rec.collider->friction);
        o.setRestitution(rec.collider->bounciness);
        int flags = rec.owner ? btCollisionObject::CF_KINEMATIC_OBJECT
                              : btCollisionObject::CF_STATIC_OBJECT;
        if (rec.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o.setCollisionFlags(flags);
        o.setActivationState(DISABLE_DEACTIVATION);
        rec.lastPose = ColliderPose(rec);
        o.setWorldTransform(rec.lastPose);
        // A trigger on a moving body meets static triggers and bodies alike.
        int group = rec.owner ? int(btBroadphaseProxy::KinematicFilter)
                              : int(btBroadphaseProxy::StaticFilter);
        int mask = rec.owner ? int(btBroadphaseProxy::AllFilter)
                             : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.addCollisionObject(&o, group, mask);
    }

    void Sync() {
        if (!scene) return;
        for (auto& [c, r] : colliders) r->seen = false;
        for (auto& [c, r] : bodies) r->seen = false;
        for (auto& [c, r] : joints) r->seen = false;

        std::vector<Rigidbody*> rigidbodies;
        std::vector<Collider*> found;
        std::vector<Joint*> foundJoints;
        for (Component* c : scene->ComponentsInOrder()) {
            if (!Takes(*c)) continue;
            if (auto* r = dynamic_cast<Rigidbody*>(c)) rigidbodies.push_back(r);
            if (auto* col = dynamic_cast<Collider*>(c)) found.push_back(col);
            if (auto* j = dynamic_cast<Joint*>(c); j && !j->broken()) foundJoints.push_back(j);
        }

        // Bodies first, so that colliders can find theirs.
        for (Rigidbody* r : rigidbodies) {
            auto& rec = bodies[r];
            if (!rec) {
                rec = std::make_unique<BodyRecord>();
                rec->rigidbody = r;
                rec->life = r->lifetime();
                rec->id = nextId++;
                rec->dirty = true;
            }
            rec->seen = true;
            if (rec->signature != Signature(*r)) rec->dirty = true;
        }
        for (Collider* c : found) {
            auto& rec = colliders[c];
            Rigidbody* owner = c->attachedRigidbody();
            std::vector<float> sig = Signature(*c);
            if (rec && (rec->signature != sig || rec->owner != owner)) {
                RemoveCollider(*rec);
                if (owner && bodies.count(owner)) bodies[owner]->dirty = true;
                rec.reset();
            }
            if (!rec) {
                rec = std::make_unique<ColliderRecord>();
                rec->collider = c;
                rec->life = c->lifetime();
                rec->id = nextId++;
                rec->signature = std::move(sig);
                rec->owner = owner;
                BuildShape(*rec);
                if (!owner || c->isTrigger) AddStandalone(*rec);
                if (owner && !c->isTrigger && bodies.count(owner)) bodies[owner]->dirty = true;
            }
            rec->seen = true;
        }
        for (auto it = colliders.begin(); it != colliders.end();) {
            if (it->second->seen) {
                ++it;
                continue;
            }
            RemoveCollider(*it->second);
            if (it->second->owner && bodies.count(it->second->owner))
                bodies[it->second->owner]->dirty = true;
            // A body being removed must forget the child first.
            for (auto& [r, b] : bodies) std::erase(b->children, it->second.get());
            it = colliders.erase(it);
        }
        for (auto it = bodies.begin(); it != bodies.end();) {
            if (!it->second->seen) {
                RemoveBody(*it->second);
                for (auto& [c, rec] : colliders)
                    if (rec->body == it->second.get()) rec->body = nullptr;
                it = bodies.erase(it);
            } else {
                ++it;
            }
        }
        // Rebuild changed bodies in scene order, their solid colliders in scene order too.
        for (Rigidbody* r : rigidbodies) {
            BodyRecord& rec = *bodies[r];
            if (!rec.dirty && rec.body) continue;
            rec.children.clear();
            for (Collider* c : found) {
                ColliderRecord& cr = *colliders[c];
                if (cr.owner == r && !c->isTrigger) rec.children.push_back(&cr);
            }
            BuildBody(rec);
        }
        SyncPoses();
        SyncJoints(foundJoints);
    }

    // The game may have moved objects since the last step: bodies follow their transforms.
    void SyncPoses() {
        for (auto& [r, rec] : bodies) {
            const Transform& t = r->transform();
            Vector3 p = t.position();
            Quaternion q = t.rotation();
            btRigidBody& b = *rec->body;
            if (r->isKinematic) {
                b.setWorldTransform(rec->ObjectToBody(p, q));
            } else if (p != rec->writtenPosition || q != rec->writtenRotation) {
                b.setWorldTransform(rec->ObjectToBody(p, q));
                b.setInterpolationWorldTransform(b.getWorldTransform());
                world.updateSingleAabb(&b);
                rec->writtenPosition = p;
                rec->writtenRotation = q;
            }
        }
        for (auto& [c, rec] : colliders) {
            if (!rec->object) continue;
            btTransform pose = ColliderPose(*rec);
            if (pose == rec->lastPose) continue;
            rec->lastPose = pose;
            rec->object->setWorldTransform(pose);
            world.updateSingleAabb(rec->object.get());
        }
    }

    btRigidBody* BodyOf(const Rigidbody* r) {
        auto it = bodies.find(const_cast<Rigidbody*>(r));
        return it == bodies.end() ? nullptr : it->second->body.get();
    }

    void SyncJoints(const std::vector<Joint*>& found) {
        for (Joint* j : found) {
            auto& rec = joints[j];
            if (!rec) {
                rec = std::make_unique<JointRecord>();
                rec->joint = j;
                rec->life = j->lifetime();
            }
            rec->seen = true;
            Rigidbody* own = j->GetComponent<Rigidbody>();
            btRigidBody* a = own ? BodyOf(own) : nullptr;
            btRigidBody* b = j->connectedBody ? BodyOf(j->connectedBody.get()) : nullptr;
            if (rec->constraint && rec->a == a && rec->b == b) continue;
            if (rec->constraint) world.removeConstraint(rec->constraint.get());
            rec->constraint.reset();
            rec->a = a;
            rec->b = b;
            if (!a || (j->connectedBody && !b)) continue;
            rec->constraint = MakeConstraint(*j, *a, b);
            if (!rec->constraint) continue;
            rec->constraint->setUserConstraintPtr(rec.get());
            if (std::isfinite(j->breakForce))
                rec->constraint->setBreakingImpulseThreshold(j->breakForce * fixedStep);
            world.addConstraint(rec->constraint.get(), !j->enableCollision);
        }
        for (auto it = joints.begin(); it != joints.end();) {
            if (it->second->seen) {
                ++it;
                continue;
            }
            if (it->second->constraint) world.removeConstraint(it->second->constraint.get());
            it = joints.erase(it);
        }
    }

    // The joint frame in each body's own (centre of mass) space.
    std::unique_ptr<btTypedConstraint> MakeConstraint(Joint& j, btRigidBody& a, btRigidBody* b) {
        const Transform& t = j.transform();
        Vector3 anchorWorld = t.TransformPoint(j.anchor);
        Vector3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vector3(1, 0, 0);
        Vector3 secondary{0, 1, 0};
        if (auto* c = dynamic_cast<ConfigurableJoint*>(&j)) secondary = c->secondaryAxis;
        if (glm::length(glm::cross(axis, secondary)) < 1e-4f)
            secondary = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
        Vector3 third = glm::normalize(glm::cross(axis, secondary));
        secondary = glm::cross(third, axis);
        glm::mat3 basis(axis, secondary, third);
        Quaternion frameWorld = t.rotation() * glm::quat_cast(basis);
        btTransform world(B(frameWorld), B(anchorWorld));
        btTransform inA = a.getWorldTransform().inverse() * world;
        btTransform inB = b ? b->getWorldTransform().inverse() * world : world;
        btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();

        if (dynamic_cast<FixedJoint*>(&j))
            return std::make_unique<btFixedConstraint>(a, other, inA, inB);
        if (auto* h = dynamic_cast<HingeJoint*>(&j)) {
            // Bullet's hinge turns about the frame's z axis.
            btTransform za = inA * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
            btTransform zb = inB * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
            auto hinge = std::make_unique<btHingeConstraint>(a, other, za, zb);
            if (h->useLimits)
                hinge->setLimit(h->minAngle * Mathf::Deg2Rad, h->maxAngle * Mathf::Deg2Rad);
            return hinge;
        }
        if (auto* c = dynamic_cast<ConfigurableJoint*>(&j)) {
            auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, other, inA, inB);
            auto linear = [&](ConfigurableJointMotion m) -> std::pair<float, float> {
                if (m == ConfigurableJointMotion::Locked) return {0, 0};
                if (m == ConfigurableJointMotion::Limited) return {-c->linearLimit, c->linearLimit};
                return {1, -1};  // lower above upper: free
            };
            auto [lx0, lx1] = linear(c->xMotion);
            auto [ly0, ly1] = linear(c->yMotion);
            auto [lz0, lz1] = linear(c->zMotion);
            six->setLinearLowerLimit(btVector3(lx0, ly0, lz0));
            six->setLinearUpperLimit(btVector3(lx1, ly1, lz1));
            auto angular = [](ConfigurableJointMotion m, float lo,
                              float hi) -> std::pair<float, float> {
                if (m == ConfigurableJointMotion::Locked) return {0, 0};
                if (m == ConfigurableJointMotion::Limited)
                    return {lo * Mathf::Deg2Rad, hi * Mathf::Deg2Rad};
                return {1, -1};
            };
            auto [ax0, ax1] = angular(c->angularXMotion, c->lowAngularXLimit, c->highAngularXLimit);
            auto [ay0, ay1] = angular(c->angularYMotion, -c->angularYLimit, c->angularYLimit);
            auto [az0, az1] = angular(c->angularZMotion, -c->angularZLimit, c->angularZLimit);
            six->setAngularLowerLimit(btVector3(ax0, ay0, az0));
            six->setAngularUpperLimit(btVector3(ax1, ay1, az1));
            return six;
        }
        return nullptr;
    }

    float fixedStep = 0.02f;

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* ignore = nullptr;
        int child = -1;
        RayCallback(const btVector3& from, const btVector3& to)
            : ClosestRayResultCallback(from, to) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o == ignore) return false;
            if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // A ray from inside a shape leaves it without hitting it.
            if (r.m_hitFraction <= 0) return m_closestHitFraction;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
    };

    Collider* ColliderOf(const btCollisionObject* o, int child) const {
        if (!o) return nullptr;
        if (const btRigidBody* rb = btRigidBody::upcast(o);
            rb && rb->getUserPointer() && rb->getCollisionShape()->isCompound()) {
            auto* rec = static_cast<BodyRecord*>(rb->getUserPointer());
            if (child >= 0 && child < int(rec->children.size()))
                return rec->children[child]->collider;
            return rec->children.empty() ? nullptr : rec->children.front()->collider;
        }
        auto* rec = static_cast<ColliderRecord*>(o->getUserPointer());
        return rec ? rec->collider : nullptr;
    }

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                 const Rigidbody* ignoreBody) {
        float len = glm::length(direction);
        if (len < 1e-9f || !(maxDistance > 0)) return false;
        Vector3 d = direction / len;
        float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
        btVector3 from = B(origin), to = B(origin + d * reach);
        RayCallback cb(from, to);
        cb.ignore = ignoreBody ? BodyOf(ignoreBody) : nullptr;
        cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        hit.point = G(cb.m_hitPointWorld);
        hit.normal = G(cb.m_hitNormalWorld.normalized());
        hit.distance = cb.m_closestHitFraction * reach;
        hit.collider = ColliderOf(cb.m_collisionObject, cb.child);
        return hit.collider != nullptr;
    }

    void DriveWheels(float dt);
    void Step(float dt);
    void PullPoses();
    void Deliver();
};

// 1 / effective mass of a body for an impulse along `dir` at `rel` from its centre of mass.
float InverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir);

}  // namespace platform::physics_detail
