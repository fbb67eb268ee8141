// Rays through the world, and the collider a Bullet object (or a child of a body's compound
// shape) stands for.
#include "platform/physics/bullet_backend.h"

namespace platform::physics_detail {

namespace {
// The closest solid hit along a ray, skipping one body and every trigger.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    const btCollisionObject* ignore = nullptr;
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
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

// Where a segment from `from` to `to` (in the box's own space) enters a box of half extents
// `half`: the fraction along it and the face's normal. None for a segment that starts inside,
// as a ray from inside a shape leaves it without hitting it.
bool EntersBox(const btVector3& from, const btVector3& to, const btVector3& half,
               btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0, leave = 1;
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0) {
            if (from[axis] < -half[axis] || from[axis] > half[axis]) return false;
            continue;
        }
        btScalar t0 = (-half[axis] - from[axis]) / d[axis];
        btScalar t1 = (half[axis] - from[axis]) / d[axis];
        btScalar sign = -1;
        if (t0 > t1) std::swap(t0, t1), sign = 1;
        if (t0 > enter) enter = t0, face = axis, normal = btVector3(0, 0, 0), normal[axis] = sign;
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    if (face < 0) return false;  // starts inside
    fraction = enter;
    return true;
}

// The broadphase's walk along a ray, as Bullet's own, except that boxes (most of a level) are
// met by a direct test rather than Bullet's general convex cast, which costs many times more.
struct RayWalk : btBroadphaseRayCallback {
    btTransform fromPose, toPose;
    btVector3 from, to;
    RayCallback& result;
    RayWalk(const btVector3& f, const btVector3& t, RayCallback& r) : from(f), to(t), result(r) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(),
                                            result);
            return true;
        }
        const btTransform toLocal = o->getWorldTransform().inverse();
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar fraction = 1;
        btVector3 normal;
        if (!EntersBox(toLocal * from, toLocal * to, half, fraction, normal) ||
            fraction >= result.m_closestHitFraction)
            return true;
        btVector3 worldNormal = o->getWorldTransform().getBasis() * normal;
        btCollisionWorld::LocalRayResult hit(o, nullptr, worldNormal, fraction);
        result.addSingleResult(hit, true);
        return true;
    }
};
}  // namespace

bool CastRay(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
             const btCollisionObject* ignore, RayHit& hit) {
    RayCallback cb(from, to);
    cb.ignore = ignore;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(from, to, cb);
    broadphase.rayTest(from, to, walk);
    if (!cb.hasHit()) return false;
    hit = {cb.m_collisionObject, cb.child, cb.m_closestHitFraction, cb.m_hitPointWorld,
           cb.m_hitNormalWorld};
    return true;
}

ColliderRecord* World::ColliderOf(const btCollisionObject* o, int child) {
    if (!o) return nullptr;
    if (const btRigidBody* rb = btRigidBody::upcast(o);
        rb && rb->getUserPointer() && rb->getCollisionShape()->isCompound()) {
        auto* rec = static_cast<BodyRecord*>(rb->getUserPointer());
        if (child >= 0 && child < int(rec->children.size())) return rec->children[child];
        return rec->children.empty() ? nullptr : rec->children.front();
    }
    return static_cast<ColliderRecord*>(o->getUserPointer());
}

bool World::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                    const Rigidbody* ignoreBody, ColliderRecord** hitRecord) {
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vector3 d = direction / len;
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    RayHit found;
    if (!CastRay(broadphase, B(origin), B(origin + d * reach), BodyOf(ignoreBody), found))
        return false;
    ColliderRecord* rec = ColliderOf(found.object, found.child);
    if (!rec) return false;
    hit.point = G(found.point);
    hit.normal = G(found.normal.normalized());
    hit.distance = found.fraction * reach;
    hit.collider = rec->collider;
    if (hitRecord) *hitRecord = rec;
    return true;
}

}  // namespace platform::physics_detail
