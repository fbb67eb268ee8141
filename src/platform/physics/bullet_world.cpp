// The physics world on Bullet. Bullet types stay in the backend's files: game code sees
// physics.h.
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/physics/bullet_backend.h"

namespace platform {

namespace physics_detail {

namespace {
// The closest solid hit along a ray, skipping one body and every trigger.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    // Compared by address in needsCollision. While it is null no object is passed over.
    const btCollisionObject* ignore = nullptr;
    // Which part of the hit object was struck. For a compound, Bullet reports the child's index
    // here, and ColliderOf looks it up in the body's children. It is -1 when the hit carries no
    // part.
    int child = -1;
    RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
    // The two cheap tests run first, and Bullet's own group and mask filter has the last word.
    // Triggers are known by CF_NO_CONTACT_RESPONSE, the flag AddStandalone gives them.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == ignore) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    // Returning the unchanged closest fraction tells Bullet to go on looking as if this hit had
    // not happened. `child` is overwritten without comparing distances, so a hit must be reported
    // only when it is no farther than the closest so far, which the base class expects too.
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
    // Clips the segment against the box's three pairs of planes and keeps the latest entry and the
    // earliest exit. From x = -3 to x = 1 with half 1, d is 4, so t0 = 0.5 and t1 = 1: the box is
    // entered halfway, through the face with normal (-1, 0, 0).
    const btVector3 d = to - from;
    // Starting at 0 and 1 limits the answer to the segment itself: a box behind the start has an
    // exit below 0 and one past the end an entry above 1, and both fail the enter > leave test.
    btScalar enter = 0, leave = 1;
    int face = -1;
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to these planes never crosses them, and dividing by zero would give
        // infinities or NaN. It either misses the box or leaves this axis without a say.
        if (d[axis] == 0) {
            if (from[axis] < -half[axis] || from[axis] > half[axis]) return false;
            continue;
        }
        btScalar t0 = (-half[axis] - from[axis]) / d[axis];
        btScalar t1 = (half[axis] - from[axis]) / d[axis];
        btScalar sign = -1;
        // Moving toward the negative side, the segment meets the positive face first, so the two
        // crossings trade places and the normal turns round.
        if (t0 > t1) std::swap(t0, t1), sign = 1;
        // The strict comparison leaves `face` at -1 unless some plane is crossed after the start.
        // When two axes are entered at the same fraction, as at an edge, the earlier axis gives
        // the normal.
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
    // The same two ends twice: as poses for Bullet's general test and as points for the box test.
    btTransform fromPose, toPose;
    btVector3 from, to;
    RayCallback& result;
    RayWalk(const btVector3& f, const btVector3& t, RayCallback& r) : from(f), to(t), result(r) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        // The ends must differ, or this divides by zero. World::Raycast turns away empty
        // directions and distances that are not positive before it gets here.
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            // The broadphase uses these to test the ray against bounding boxes. An axis the ray
            // does not move along gets a very large number in place of a division by zero, and the
            // signs pick the near side of each box.
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // The direction has length 1, so this is the segment's length: 10 for a ray from the
        // origin to (0, 0, 10).
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        // No hit can be closer than fraction 0, so the remaining objects need no test.
        if (result.m_closestHitFraction == 0) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() != BOX_SHAPE_PROXYTYPE) {
            // Other shapes go through Bullet's test, which reports to the same `result`, so the
            // closest fraction is shared between both paths.
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(),
                                            result);
            return true;
        }
        // The ray is brought into the box's space, not the box into the world's. The pose only
        // turns and shifts, so a fraction along the local segment is the same fraction along the
        // world one.
        const btTransform toLocal = o->getWorldTransform().inverse();
        // Bullet stores a box shrunk by its margin. Asking for the extents with the margin gives
        // back the full size BuildShape passed in.
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        btScalar fraction = 1;
        btVector3 normal;
        if (!EntersBox(toLocal * from, toLocal * to, half, fraction, normal) ||
            fraction >= result.m_closestHitFraction)
            return true;
        // A normal is a direction, so it takes the box's rotation without its position. The `true`
        // passed below says that it is already in world space.
        btVector3 worldNormal = o->getWorldTransform().getBasis() * normal;
        btCollisionWorld::LocalRayResult hit(o, nullptr, worldNormal, fraction);
        result.addSingleResult(hit, true);
        return true;
    }
};

// Bullet's shapes keep a margin; none is thinner than it.
constexpr float kMargin = 0.01f;

// Bullet's capsule takes the radius and the length between the two cap centres, not the whole
// height. Height 2 and radius 0.5 at scale 1 give a middle of 1; height 0.5 with the same radius
// gives 0, which is a sphere.
std::unique_ptr<btCollisionShape> CapsuleShape(const ShapeFields& f, Vector3 s) {
    int axis = static_cast<int>(f.direction);
    float along = s[axis];
    // A capsule stays round, so the larger scale of the two axes across it sets the radius.
    float across = axis == 0   ? std::max(s.y, s.z)
                   : axis == 1 ? std::max(s.x, s.z)
                               : std::max(s.x, s.y);
    float r = std::max(f.radius * across, kMargin);
    float middle = std::max(f.height * along - 2 * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, middle);
    if (axis == 1) return std::make_unique<btCapsuleShape>(r, middle);
    return std::make_unique<btCapsuleShapeZ>(r, middle);
}

// A mesh collider's shape: a convex hull for a body's or a convex mesh, else its triangles.
void BuildMeshShape(ColliderRecord& rec, const MeshCollider& m) {
    const Vector3 s = rec.scale;
    // These copies are what ShapeHolds later compares with the collider, to notice that its mesh
    // was edited in place.
    rec.meshVertices = m.vertices;
    rec.meshTriangles = m.triangles;
    rec.vertices.clear();
    // The scale is baked into the vertices, so a change of scale needs a new shape and not merely
    // a new pose.
    for (Vector3 v : m.vertices) rec.vertices.push_back(B(v * s));
    rec.indices.clear();
    // Triangles that name a vertex the mesh does not have are left out.
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        bool ok = true;
        for (std::size_t k = 0; k < 3; ++k)
            if (m.triangles[i + k] < 0 || std::size_t(m.triangles[i + k]) >= m.vertices.size())
                ok = false;
        if (ok)
            rec.indices.insert(rec.indices.end(), m.triangles.begin() + i,
                               m.triangles.begin() + i + 3);
    }
    // Bullet's triangle mesh shape is for objects that do not move dynamically, so a collider
    // under a Rigidbody gets a hull even when it is not marked convex. A mesh left with no usable
    // triangle takes this path too, which keeps the triangle tree from being built on nothing.
    bool hull = m.convex || rec.owner || rec.indices.empty();
    if (hull) {
        auto shape = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds, which would otherwise be worked out again for each
        // point. The recalcLocalAabb call below does it once and must not be dropped.
        for (auto& v : rec.vertices) shape->addPoint(v, false);
        // A mesh without vertices becomes a single point, so the hull is not empty.
        if (rec.vertices.empty()) shape->addPoint(btVector3(0, 0, 0), false);
        shape->recalcLocalAabb();
        rec.shape = std::move(shape);
    } else {
        // The array does not copy: it points into rec.indices and rec.vertices, which must not be
        // resized while the shape lives. Taking vertices[0] is in range here, because an index was
        // kept only if it named an existing vertex.
        rec.meshData = std::make_unique<btTriangleIndexVertexArray>(
            int(rec.indices.size() / 3), rec.indices.data(), int(3 * sizeof(int)),
            int(rec.vertices.size()), rec.vertices[0].m_floats, int(sizeof(btVector3)));
        rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshData.get(), true);
    }
}
}  // namespace

// Needs the record's fields, scale and owner filled in first, as MakeCollider does. The shape
// points back at its record, so the record must stay at one address.
void World::BuildShape(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    const ShapeFields& f = rec.fields;
    const Vector3 s = rec.scale;
    // Bullet centres a shape on its own origin, so the collider's centre is kept apart and applied
    // when the shape is posed. Centre (0, 1, 0) at scale (1, 2, 1) gives (0, 2, 0).
    rec.shapeOffset = c.center * s;
    if (f.kind == ShapeKind::Box) {
        // Sizes are whole widths and Bullet wants halves. Size (1, 0, 1) at scale 1 becomes (0.5,
        // 0.01, 0.5), so a flat box still has thickness, and abs keeps a mirrored scale from
        // giving a negative extent.
        Vector3 half = glm::max(glm::abs(f.size * s) * 0.5f, Vector3(kMargin));
        rec.shape = std::make_unique<btBoxShape>(B(half));
    } else if (f.kind == ShapeKind::Sphere) {
        // A sphere cannot stretch, so the largest of the three scales counts.
        rec.shape = std::make_unique<btSphereShape>(
            std::max(f.radius * std::max({s.x, s.y, s.z}), kMargin));
    } else if (f.kind == ShapeKind::Capsule) {
        rec.shape = CapsuleShape(f, s);
    } else {
        BuildMeshShape(rec, static_cast<const MeshCollider&>(c));
    }
    rec.shape->setUserPointer(&rec);
}

// Takes the body out of Bullet but leaves the record, so that BuildBody can fill it again. It does
// nothing when there is no body.
void World::RemoveBody(BodyRecord& rec) {
    if (!rec.body) return;
    // With the lifetime expired the component is gone and its pointer must not be followed.
    // Otherwise the speeds go back to the component: a body that is rebuilt starts from them, and
    // one that is switched off keeps them.
    if (auto* r = rec.life.expired() ? nullptr : rec.rigidbody) {
        r->velocity_ = G(rec.body->getLinearVelocity());
        r->angularVelocity_ = G(rec.body->getAngularVelocity());
        r->body_ = nullptr;
    }
    // Constraints hold references to their bodies, so they go first. SyncJoints makes a new one
    // wherever the joint's constraint is empty.
    for (auto& [j, jr] : joints)
        if (jr->constraint && (jr->a == rec.body.get() || jr->b == rec.body.get())) {
            world.removeConstraint(jr->constraint.get());
            jr->constraint.reset();
        }
    // The order matters: out of the world, then the body, then the compound shape the body points
    // at.
    world.removeRigidBody(rec.body.get());
    rec.body.reset();
    rec.compound.reset();
}

namespace {
// Frozen axes, of position and of rotation.
void Freeze(btRigidBody& b, const Rigidbody& r) {
    // Bullet multiplies impulses by these factors, so 0 stops an axis and 1 leaves it alone.
    // Freezing only position Y gives (1, 0, 1). freezeRotation overrides the separate rotation
    // flags.
    const ConstraintFlags& f = r.constraints;
    b.setLinearFactor(btVector3(f.Has(kFreezePositionX) ? 0 : 1, f.Has(kFreezePositionY) ? 0 : 1,
                                f.Has(kFreezePositionZ) ? 0 : 1));
    if (r.freezeRotation)
        b.setAngularFactor(0);
    else
        b.setAngularFactor(btVector3(f.Has(kFreezeRotationX) ? 0 : 1,
                                     f.Has(kFreezeRotationY) ? 0 : 1,
                                     f.Has(kFreezeRotationZ) ? 0 : 1));
}

// The body's solid colliders as one shape, posed from its centre of mass.
void BuildCompound(BodyRecord& rec) {
    const Transform& t = rec.rigidbody->transform();
    rec.compound = std::make_unique<btCompoundShape>();
    Quaternion inverse = glm::inverse(t.rotation());
    for (ColliderRecord* c : rec.children) {
        const Transform& ct = c->collider->transform();
        Quaternion q = ct.rotation();
        // The centre of the shape in the world: shapeOffset is already scaled and only needs the
        // collider's rotation.
        Vector3 world = ct.position() + q * c->shapeOffset;
        // The body's own scale is already in the shapes, so positions are taken unscaled.
        Vector3 local = inverse * (world - t.position());
        // Marks the collider as part of this body's compound. DropCollider reads the mark to tell
        // its caller that bodies are affected.
        c->body = &rec;
        // Bullet takes a body's origin as its centre of mass, so that offset is subtracted. With
        // the body at (0, 5, 0), a collider at (0, 6, 0) and a centre of mass of (0, 0.5, 0), the
        // child sits at (0, 0.5, 0). Children are added in the order of rec.children, which lets
        // ColliderOf turn a child index into a record.
        rec.compound->addChildShape(Pose(local - rec.rigidbody->centerOfMass, inverse * q),
                                    c->shape.get());
    }
}

// Mass, inertia, friction and damping, from the Rigidbody and its colliders.
btRigidBody::btRigidBodyConstructionInfo BodyInfo(const BodyRecord& rec) {
    const Rigidbody& r = *rec.rigidbody;
    btVector3 inertia(0, 0, 0);
    // Mass 0 tells Bullet that forces do not move a body, which suits kinematic ones. The small
    // floor keeps a dynamic body with mass 0 from turning into such a body.
    float mass = r.isKinematic ? 0.0f : std::max(r.mass, 1e-4f);
    if (mass > 0 && rec.compound->getNumChildShapes() > 0)
        rec.compound->calculateLocalInertia(mass, inertia);
    // Without a shape there is nothing to work inertia out from, and zero inertia would stop the
    // body from ever turning. A mass of 10 gets 1 about each axis.
    if (mass > 0 && rec.compound->getNumChildShapes() == 0)
        inertia = btVector3(mass, mass, mass) * 0.1f;
    // There is no motion state: SyncPoses and PullPoses move poses in and out by hand. The
    // compound stays owned by the record and must outlive the body.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rec.compound.get(), inertia);
    // Bullet keeps one friction and one bounciness per body, so the highest value among its
    // colliders stands for all of them.
    float friction = 0, bounce = 0;
    for (ColliderRecord* c : rec.children) {
        friction = std::max(friction, c->collider->friction);
        bounce = std::max(bounce, c->collider->bounciness);
    }
    info.m_friction = rec.children.empty() ? 0.6f : friction;
    info.m_restitution = bounce;
    info.m_linearDamping = Damping(r.drag);
    info.m_angularDamping = Damping(r.angularDrag);
    return info;
}
}  // namespace

// Builds the Bullet body anew from the component. rec.children must already be gathered.
// RemoveBody comes first because it saves the current speeds, which are set again further down, so
// a rebuild does not stop a moving body.
void World::BuildBody(BodyRecord& rec) {
    RemoveBody(rec);
    Rigidbody& r = *rec.rigidbody;
    const Transform& t = r.transform();
    BuildCompound(rec);
    rec.body = std::make_unique<btRigidBody>(BodyInfo(rec));
    btRigidBody& b = *rec.body;
    b.setUserPointer(&rec);
    b.setWorldTransform(rec.ObjectToBody(t.position(), t.rotation()));
    // Bullet works out a kinematic body's speed from the difference between this pose and the
    // current one. Left at its starting value, the first step would see a leap from the origin.
    b.setInterpolationWorldTransform(b.getWorldTransform());
    // Has to come before addRigidBody, which picks the collision group and mask by whether the
    // body is dynamic.
    if (r.isKinematic)
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // Sleeping bodies would stop reporting their overlaps.
    b.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&b);
    // addRigidBody hands the world's gravity to a dynamic body, so it can only be cleared
    // afterwards.
    if (!r.useGravity) b.setGravity(btVector3(0, 0, 0));
    Freeze(b, r);
    if (!r.isKinematic) {
        b.setLinearVelocity(B(r.velocity_));
        b.setAngularVelocity(B(r.angularVelocity_));
    }
    r.body_ = &rec;
    // Recording the pose and fields the body was built from keeps the next SyncPoses from taking
    // it as moved and the next Sync from taking it as changed.
    rec.writtenPosition = t.position();
    rec.writtenRotation = t.rotation();
    rec.dirty = false;
    rec.fields = FieldsOf(r);
}

// Gives a collider its own Bullet object: static ones, and triggers whether or not they sit on a
// body. Solid colliders of a body exist only inside its compound.
void World::AddStandalone(ColliderRecord& rec) {
    rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec.object;
    o.setCollisionShape(rec.shape.get());
    o.setUserPointer(&rec);
    o.setFriction(rec.collider->friction);
    o.setRestitution(rec.collider->bounciness);
    int flags =
        rec.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the overlaps of such an object but does not push anything apart.
    if (rec.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.setActivationState(DISABLE_DEACTIVATION);
    rec.lastPose = ColliderPose(rec);
    o.setWorldTransform(rec.lastPose);
    // A trigger on a moving body meets static triggers and bodies alike.
    int group =
        rec.owner ? int(btBroadphaseProxy::KinematicFilter) : int(btBroadphaseProxy::StaticFilter);
    // Static objects leave each other out, which saves pairs that could not matter. AllFilter has
    // all bits set, so the exclusive or just clears the static one.
    int mask = rec.owner ? int(btBroadphaseProxy::AllFilter)
                         : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    world.addCollisionObject(&o, group, mask);
}

// Sorts the scene's components into the lists the other steps work from. Owners are looked up only
// after the whole scan, because a body may come later in the order than a collider beneath it.
void World::List() {
    Listed next;
    next.changes = scene->changes();
    // The first Rigidbody of each object, for the colliders and wheels under it.
    std::unordered_map<const GameObject*, int> bodyOn;
    std::vector<std::pair<Collider*, ShapeKind>> found;
    std::vector<WheelCollider*> wheels;
    for (Component* c : scene->ComponentsInOrder()) {
        if (!Live(c->gameObject())) continue;
        // Rigidbodies have no switch of their own: an active object's body takes part.
        if (auto* r = dynamic_cast<Rigidbody*>(c)) {
            // try_emplace keeps the first body of an object. The number stored is its place in
            // next.rigidbodies, and ListBodies gives bodyOrder the same order, so it serves as an
            // index there too.
            bodyOn.try_emplace(&r->gameObject(), int(next.rigidbodies.size()));
            next.rigidbodies.push_back(r);
            continue;
        }
        if (!c->enabled()) continue;
        if (auto* b = dynamic_cast<BoxCollider*>(c))
            found.emplace_back(b, ShapeKind::Box);
        else if (auto* sp = dynamic_cast<SphereCollider*>(c))
            found.emplace_back(sp, ShapeKind::Sphere);
        else if (auto* cap = dynamic_cast<CapsuleCollider*>(c))
            found.emplace_back(cap, ShapeKind::Capsule);
        else if (auto* m = dynamic_cast<MeshCollider*>(c))
            found.emplace_back(m, ShapeKind::Mesh);
        else if (auto* j = dynamic_cast<Joint*>(c); j && !j->broken())
            next.joints.push_back(j);
        else if (auto* w = dynamic_cast<WheelCollider*>(c))
            wheels.push_back(w);
    }
    // Climbs from the object itself to the root, so the nearest body wins. -1 means that there is
    // none and the collider is static.
    auto ownerOf = [&bodyOn](const GameObject& o) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (auto it = bodyOn.find(p); it != bodyOn.end()) return it->second;
        return -1;
    };
    auto body = [&next](int index) { return index < 0 ? nullptr : next.rigidbodies[index]; };
    for (auto [c, kind] : found) {
        int owner = ownerOf(c->gameObject());
        next.colliders.push_back({c, kind, body(owner), owner});
    }
    // A wheel new to the world starts fully extended (NaN until its first step knows how far).
    for (WheelCollider* w : wheels)
        next.wheels.push_back({w, body(ownerOf(w->gameObject())),
                               &wheelExtension.try_emplace(w, std::nanf("")).first->second});
    listed = std::move(next);
}

// Brings Bullet in line with the scene, each stage resting on the one before: lists, shapes,
// bodies, poses, then joints, which need finished bodies in their current places. With nothing
// changed it mostly compares.
void World::Sync() {
    if (!scene) return;
    // Read before List runs, since List stores the new count and the two would then match.
    const bool changed = listed.changes != scene->changes();
    if (changed) {
        List();
        ListBodies();
    }
    bool bodiesChanged = false;
    for (BodyRecord* rec : bodyOrder) {
        // Components do not announce edits to their settings, so the fields are compared on each
        // call with those the body was built from.
        if (!(rec->fields == FieldsOf(*rec->rigidbody))) rec->dirty = true;
        bodiesChanged |= rec->dirty || !rec->body;
    }
    if (changed) {
        bodiesChanged |= ListColliders();
        RemoveUnlistedBodies();
    }
    bodiesChanged |= RebuildShapes();
    if (bodiesChanged) RebuildBodies();
    // Records parked by OnObjectDestroyed go only after RebuildBodies, so that they outlast the
    // old lists of children that may still name them.
    released.clear();
    SyncPoses();
    SyncJoints(changed);
}

// Clears the marks, marks the bodies still listed, and makes records for new ones. Those left
// unmarked stay until RemoveUnlistedBodies, after the colliders have been sorted out.
void World::ListBodies() {
    for (auto& [r, rec] : bodies) rec->seen = false;
    bodyOrder.clear();
    for (Rigidbody* r : listed.rigidbodies) {
        auto& rec = bodies[r];
        if (!rec) {
            rec = std::make_unique<BodyRecord>();
            rec->rigidbody = r;
            rec->life = r->lifetime();
            rec->id = nextId++;
            rec->dirty = true;
        }
        rec->seen = true;
        bodyOrder.push_back(rec.get());
    }
}

// Tells whether some body had taken this collider in as a child, in which case the bodies need
// another look.
bool World::DropCollider(ColliderRecord& rec) {
    RemoveCollider(rec);
    return rec.body != nullptr;
}

// Fills colliderOrder so that slot i belongs to listed.colliders[i]. A null slot means that the
// collider has no usable record yet, and RebuildShapes makes one.
bool World::ListColliders() {
    bool bodiesChanged = false;
    for (auto& [c, r] : colliders) r->seen = false;
    colliderOrder.clear();
    for (const auto& l : listed.colliders) {
        auto& rec = colliders[l.collider];
        // Moved to another body, or made static: made again below.
        if (rec && rec->owner != l.owner) {
            bodiesChanged |= DropCollider(*rec);
            rec.reset();
        }
        if (rec) rec->seen = true;
        colliderOrder.push_back(rec.get());
    }
    for (auto it = colliders.begin(); it != colliders.end();) {
        // Drops records that are no longer listed, and also the empty entries left by the lookup
        // or the reset above. MakeCollider puts those colliders back into the map.
        if (it->second && it->second->seen) {
            ++it;
            continue;
        }
        if (it->second) bodiesChanged |= DropCollider(*it->second);
        it = colliders.erase(it);
    }
    return bodiesChanged;
}

void World::RemoveUnlistedBodies() {
    for (auto it = bodies.begin(); it != bodies.end();) {
        if (it->second->seen) {
            ++it;
            continue;
        }
        // Goes through RemoveBody before the record is erased, so joints let go of the body and a
        // component that still exists gets its speeds back.
        RemoveBody(*it->second);
        it = bodies.erase(it);
    }
}

// Tells whether the record's shape still fits the collider. It also leaves the answer to "has it
// moved" in rec.moved, which SyncPoses uses afterwards.
bool World::ShapeHolds(ColliderRecord& rec, const Listed::ListedCollider& l,
                       const ShapeFields& fields) {
    const Collider& c = *l.collider;
    rec.moved = !rec.chain.Holds(c.transform());
    // The scale is worked out only if a transform in the chain changed, which keeps the usual case
    // cheap.
    bool same = rec.fields == fields && (!rec.moved || rec.scale == LossyScale(c.transform()));
    // Vertices and triangles are compared in full, so a large mesh costs time on each Sync even
    // when it is unchanged.
    if (same && l.kind == ShapeKind::Mesh) {
        const auto& m = static_cast<const MeshCollider&>(c);
        same = rec.meshVertices == m.vertices && rec.meshTriangles == m.triangles;
    }
    return same;
}

// The order is fixed: BuildShape reads fields, scale and owner, and AddStandalone reads the shape.
// Storing the record in the map destroys any older one for the same collider, so that one must
// have been dropped first.
ColliderRecord* World::MakeCollider(const Listed::ListedCollider& l, const ShapeFields& fields) {
    Collider& c = *l.collider;
    auto made = std::make_unique<ColliderRecord>();
    made->collider = &c;
    made->life = c.lifetime();
    made->id = nextId++;
    made->fields = fields;
    made->scale = LossyScale(c.transform());
    made->chain.Take(c.transform());
    made->owner = l.owner;
    BuildShape(*made);
    if (!l.owner || c.isTrigger) AddStandalone(*made);
    ColliderRecord* rec = made.get();
    colliders[&c] = std::move(made);
    return rec;
}

bool World::RebuildShapes() {
    bool bodiesChanged = false;
    for (std::size_t i = 0; i < listed.colliders.size(); ++i) {
        const auto& l = listed.colliders[i];
        // A reference to the slot, so that a new record takes the old one's place in
        // colliderOrder.
        ColliderRecord*& rec = colliderOrder[i];
        ShapeFields fields = FieldsOf(*l.collider, l.kind);
        if (rec) {
            if (ShapeHolds(*rec, l, fields)) continue;
            bodiesChanged |= DropCollider(*rec);
        }
        rec = MakeCollider(l, fields);
        if (l.owner && !l.collider->isTrigger) {
            // The body's compound has to be built again to include the new shape. A trigger has
            // its own object and leaves the body as it is.
            bodyOrder[l.ownerIndex]->dirty = true;
            bodiesChanged = true;
        }
    }
    return bodiesChanged;
}

// Three passes with the same test: empty the lists, fill them, build. BuildBody clears `dirty`, so
// building inside an earlier pass would make later tests skip that body.
void World::RebuildBodies() {
    // Changed bodies in scene order, their solid colliders in scene order too.
    for (BodyRecord* rec : bodyOrder)
        if (rec->dirty || !rec->body) rec->children.clear();
    for (std::size_t i = 0; i < listed.colliders.size(); ++i) {
        const auto& l = listed.colliders[i];
        if (!l.owner || l.collider->isTrigger) continue;
        BodyRecord& owner = *bodyOrder[l.ownerIndex];
        if (owner.dirty || !owner.body) owner.children.push_back(colliderOrder[i]);
    }
    for (BodyRecord* rec : bodyOrder)
        if (rec->dirty || !rec->body) BuildBody(*rec);
}

// The lighter form of Sync, used before a ray cast between steps. Plain movement costs only
// SyncPoses, while a changed scene or scale takes the full route.
void World::Refresh() {
    if (!scene) return;
    bool rescaled = listed.changes != scene->changes();
    // Stops at the first rescaled collider and leaves later `moved` marks stale. That does no
    // harm, because Sync then sets them again through ShapeHolds.
    for (std::size_t i = 0; i < listed.colliders.size() && !rescaled; ++i) {
        ColliderRecord* rec = colliderOrder[i];
        const Transform& t = listed.colliders[i].collider->transform();
        rec->moved = !rec->chain.Holds(t);
        rescaled = rec->moved && rec->scale != LossyScale(t);
    }
    // A new or rescaled shape is made at once; a collider's own fields wait for the next step.
    if (rescaled)
        Sync();
    else
        SyncPoses();
}

void World::SyncPoses() {
    for (BodyRecord* rec : bodyOrder) {
        const Transform& t = rec->rigidbody->transform();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        btRigidBody& b = *rec->body;
        if (rec->rigidbody->isKinematic) {
            // Only the current pose is set, not the interpolation pose, so Bullet can read the
            // distance between them as the body's speed and carry things along with it.
            b.setWorldTransform(rec->ObjectToBody(p, q));
        } else if (p != rec->writtenPosition || q != rec->writtenRotation) {
            b.setWorldTransform(rec->ObjectToBody(p, q));
            b.setInterpolationWorldTransform(b.getWorldTransform());
            // Refreshes the bounds in the broadphase, so that a ray cast before the next step
            // finds the body in its new place.
            world.updateSingleAabb(&b);
            rec->writtenPosition = p;
            rec->writtenRotation = q;
        }
    }
    for (ColliderRecord* rec : colliderOrder) {
        // Solid colliders of a body have no object of their own and move with the compound.
        if (!rec->object || !rec->moved) continue;
        rec->moved = false;
        rec->chain.Take(rec->collider->transform());
        btTransform pose = ColliderPose(*rec);
        // A transform may have changed without moving the shape, and PullPoses may have placed a
        // trigger already. Nothing needs updating then.
        if (pose == rec->lastPose) continue;
        rec->lastPose = pose;
        rec->object->setWorldTransform(pose);
        world.updateSingleAabb(rec->object.get());
    }
}

// `relist` is needed only when the scene's list changed. The second half runs each time, because a
// rebuilt body takes its constraints away with it.
void World::SyncJoints(bool relist) {
    if (relist) {
        for (auto& [j, rec] : joints) rec->seen = false;
        jointOrder.clear();
        for (Joint* j : listed.joints) {
            auto& rec = joints[j];
            if (!rec) {
                rec = std::make_unique<JointRecord>();
                rec->joint = j;
                rec->hinge = dynamic_cast<HingeJoint*>(j);
                rec->life = j->lifetime();
            }
            rec->own = j->GetComponent<Rigidbody>();
            rec->seen = true;
            jointOrder.push_back(rec.get());
        }
        for (auto it = joints.begin(); it != joints.end();) {
            if (it->second->seen) {
                ++it;
                continue;
            }
            // The world still points at the constraint, so it is taken out before the record that
            // owns it is erased.
            if (it->second->constraint) world.removeConstraint(it->second->constraint.get());
            it = joints.erase(it);
        }
    }
    for (JointRecord* rec : jointOrder) {
        Joint* j = rec->joint;
        if (j->broken()) continue;
        btRigidBody* a = BodyOf(rec->own);
        btRigidBody* b = j->connectedBody ? BodyOf(j->connectedBody.get()) : nullptr;
        // Comparing addresses is enough, even if a rebuilt body lands at the old one: RemoveBody
        // has emptied `constraint` by then, so the joint is still made again.
        if (rec->constraint && rec->a == a && rec->b == b) continue;
        if (rec->constraint) world.removeConstraint(rec->constraint.get());
        rec->constraint.reset();
        rec->a = a;
        rec->b = b;
        // Either body may be out of the world for now. The joint then waits without a constraint
        // and is tried again on the next Sync. Without a connectedBody it is tied to the world
        // instead.
        if (!a || (j->connectedBody && !b)) continue;
        rec->constraint = MakeConstraint(*j, *a, b);
        if (!rec->constraint) continue;
        rec->constraint->setUserConstraintPtr(rec);
        // Bullet compares impulses, so the force is multiplied by the step: a breakForce of 100 at
        // a step of 0.02 gives 2. An infinite force leaves Bullet's default in place, under which
        // the joint does not break.
        if (std::isfinite(j->breakForce))
            rec->constraint->setBreakingImpulseThreshold(j->breakForce * fixedStep);
        // Bullet's flag asks the opposite question, whether to disable collisions between the
        // linked bodies, hence the negation.
        world.addConstraint(rec->constraint.get(), !j->enableCollision);
    }
}

namespace {
// The joint's frame in the world: at its anchor, its axis first, the secondary axis second.
btTransform JointFrame(const Joint& j) {
    // Builds three axes at right angles, whatever the joint's fields hold. A near-zero axis falls
    // back to x.
    const Transform& t = j.transform();
    Vector3 anchorWorld = t.TransformPoint(j.anchor);
    Vector3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vector3(1, 0, 0);
    Vector3 secondary{0, 1, 0};
    if (auto* c = dynamic_cast<const ConfigurableJoint*>(&j)) secondary = c->secondaryAxis;
    // Parallel axes have no cross product to normalize, so another secondary is chosen. For axis
    // (0, 1, 0) the default secondary is parallel, and as |y| is not below 0.9, z takes over.
    if (glm::length(glm::cross(axis, secondary)) < 1e-4f)
        secondary = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
    Vector3 third = glm::normalize(glm::cross(axis, secondary));
    // Worked out again from the other two, since the given secondary need not be at a right angle
    // to the axis. Taken in this order the three are right-handed, which quat_cast needs to give a
    // true rotation.
    secondary = glm::cross(third, axis);
    glm::mat3 basis(axis, secondary, third);
    Quaternion frameWorld = t.rotation() * glm::quat_cast(basis);
    return btTransform(B(frameWorld), B(anchorWorld));
}

// Limits as Bullet's six degrees of freedom take them: lower above upper leaves an axis free.
std::pair<float, float> LinearLimits(ConfigurableJointMotion m, float limit) {
    if (m == ConfigurableJointMotion::Locked) return {0, 0};
    if (m == ConfigurableJointMotion::Limited) return {-limit, limit};
    return {1, -1};
}

// As LinearLimits, but from degrees to the radians Bullet uses.
std::pair<float, float> AngularLimits(ConfigurableJointMotion m, float lo, float hi) {
    if (m == ConfigurableJointMotion::Locked) return {0, 0};
    if (m == ConfigurableJointMotion::Limited) return {lo * Mathf::Deg2Rad, hi * Mathf::Deg2Rad};
    return {1, -1};
}

std::unique_ptr<btTypedConstraint> HingeConstraint(const HingeJoint& h, btRigidBody& a,
                                                   btRigidBody& b, const btTransform& inA,
                                                   const btTransform& inB) {
    // Bullet's hinge turns about the frame's z axis.
    btTransform za = inA * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    btTransform zb = inB * btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
    auto hinge = std::make_unique<btHingeConstraint>(a, b, za, zb);
    if (h.useLimits) hinge->setLimit(h.minAngle * Mathf::Deg2Rad, h.maxAngle * Mathf::Deg2Rad);
    return hinge;
}

std::unique_ptr<btTypedConstraint> ConfigurableConstraint(const ConfigurableJoint& c,
                                                          btRigidBody& a, btRigidBody& b,
                                                          const btTransform& inA,
                                                          const btTransform& inB) {
    auto six = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, inA, inB);
    // One linearLimit serves the three axes: a limit of 2 allows -2 to 2 on each Limited one.
    // Angular X has separate low and high limits, while Y and Z are symmetric about 0.
    auto [lx0, lx1] = LinearLimits(c.xMotion, c.linearLimit);
    auto [ly0, ly1] = LinearLimits(c.yMotion, c.linearLimit);
    auto [lz0, lz1] = LinearLimits(c.zMotion, c.linearLimit);
    six->setLinearLowerLimit(btVector3(lx0, ly0, lz0));
    six->setLinearUpperLimit(btVector3(lx1, ly1, lz1));
    auto [ax0, ax1] = AngularLimits(c.angularXMotion, c.lowAngularXLimit, c.highAngularXLimit);
    auto [ay0, ay1] = AngularLimits(c.angularYMotion, -c.angularYLimit, c.angularYLimit);
    auto [az0, az1] = AngularLimits(c.angularZMotion, -c.angularZLimit, c.angularZLimit);
    six->setAngularLowerLimit(btVector3(ax0, ay0, az0));
    six->setAngularUpperLimit(btVector3(ax1, ay1, az1));
    return six;
}
}  // namespace

// Expresses one world frame in the space of each body, so the poses at this moment become the
// joint's rest pose. The bodies must already be in place, which is why Sync runs SyncPoses first.
std::unique_ptr<btTypedConstraint> World::MakeConstraint(Joint& j, btRigidBody& a, btRigidBody* b) {
    btTransform world = JointFrame(j);
    btTransform inA = a.getWorldTransform().inverse() * world;
    // Without a second body the joint holds to Bullet's fixed body, which sits at the origin
    // unturned, so the world frame can be used as it is.
    btTransform inB = b ? b->getWorldTransform().inverse() * world : world;
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    if (dynamic_cast<FixedJoint*>(&j))
        return std::make_unique<btFixedConstraint>(a, other, inA, inB);
    if (auto* h = dynamic_cast<HingeJoint*>(&j)) return HingeConstraint(*h, a, other, inA, inB);
    if (auto* c = dynamic_cast<ConfigurableJoint*>(&j))
        return ConfigurableConstraint(*c, a, other, inA, inB);
    return nullptr;
}

// Turns what Bullet reports into a collider's record. The user pointer means two things: a
// BodyRecord on a rigid body, a ColliderRecord on a standalone object.
ColliderRecord* World::ColliderOf(const btCollisionObject* o, int child) {
    if (!o) return nullptr;
    if (const btRigidBody* rb = btRigidBody::upcast(o);
        rb && rb->getUserPointer() && rb->getCollisionShape()->isCompound()) {
        auto* rec = static_cast<BodyRecord*>(rb->getUserPointer());
        // The index follows the order in which BuildCompound added the children. An index out of
        // range falls back to the first child, and a body without children gives null.
        if (child >= 0 && child < int(rec->children.size())) return rec->children[child];
        return rec->children.empty() ? nullptr : rec->children.front();
    }
    return static_cast<ColliderRecord*>(o->getUserPointer());
}

// `hit` and `hitRecord` are written only when the result is true.
bool World::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                    const Rigidbody* ignoreBody, ColliderRecord** hitRecord) {
    float len = glm::length(direction);
    // Written as a negation so that a NaN distance is turned away along with zero and negative
    // ones.
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vector3 d = direction / len;
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    btVector3 from = B(origin), to = B(origin + d * reach);
    RayCallback cb(from, to);
    cb.ignore = BodyOf(ignoreBody);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayWalk walk(from, to, cb);
    broadphase.rayTest(from, to, walk);
    if (!cb.hasHit()) return false;
    ColliderRecord* rec = ColliderOf(cb.m_collisionObject, cb.child);
    if (!rec) return false;
    hit.point = G(cb.m_hitPointWorld);
    hit.normal = G(cb.m_hitNormalWorld.normalized());
    // The fraction runs along the segment of length `reach`: 0.25 of 40 is 10.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.collider = rec->collider;
    if (hitRecord) *hitRecord = rec;
    return true;
}

// Sync comes first so that the simulation sees the scene as it is now. Poses are copied back
// before Deliver, so callbacks find the transforms already moved.
void World::Step(float dt) {
    // Set before Sync, because SyncJoints needs it to turn a breakForce into an impulse.
    fixedStep = dt;
    Sync();
    DriveWheels(dt);
    // With 0 substeps Bullet takes exactly one step of length dt and does not save up or
    // interpolate time.
    world.stepSimulation(dt, 0, dt);
    ++steps;
    // One turn a minute is 6 degrees a second: 60 rpm over 0.02 s adds 7.2 degrees. The remainder
    // keeps the angle within one turn.
    for (const WheelRecord& w : listed.wheels)
        w.wheel->spinDegrees_ = std::fmod(w.wheel->spinDegrees_ + w.wheel->rpm_ * 6 * dt, 360.0f);
    PullPoses();
    for (JointRecord* rec : jointOrder) {
        if (!rec->constraint) continue;
        // Bullet switches a constraint off when its impulse passes the threshold set in
        // SyncJoints.
        if (!rec->constraint->isEnabled()) {
            // Broken by a force above its breakForce.
            world.removeConstraint(rec->constraint.get());
            rec->constraint.reset();
            rec->joint->broken_ = true;
            rec->joint->SetEnabled(false);
        } else if (rec->hinge) {
            rec->hinge->angle_ =
                static_cast<btHingeConstraint*>(rec->constraint.get())->getHingeAngle() *
                Mathf::Rad2Deg;
        }
    }
    Deliver();
}

void World::PullPoses() {
    for (BodyRecord* rec : bodyOrder) {
        const Rigidbody& r = *rec->rigidbody;
        // Kinematic bodies are led by their transforms, so nothing is read back for them.
        if (r.isKinematic || !rec->body) continue;
        // Undoes the shift to the centre of mass. A body at (0, 3, 0), unturned, with a centre of
        // mass of (0, 0.5, 0) puts the object at (0, 2.5, 0).
        btTransform pose = rec->body->getWorldTransform() *
                           btTransform(btQuaternion::getIdentity(), -B(r.centerOfMass));
        Transform& t = r.transform();
        t.SetPosition(G(pose.getOrigin()));
        t.SetRotation(G(pose.getRotation()));
        // Read back from the transform, not taken from `pose`: setting and getting may round, and
        // the smallest difference would look to SyncPoses like a move from outside.
        rec->writtenPosition = t.position();
        rec->writtenRotation = t.rotation();
    }
    // Triggers carried by a body follow it here, after the bodies' transforms are written.
    for (ColliderRecord* rec : colliderOrder)
        if (rec->object && rec->owner) {
            rec->lastPose = ColliderPose(*rec);
            rec->object->setWorldTransform(rec->lastPose);
        }
}

namespace {
// A solid pair starts touching at a point within kTouching; once touching it stays so while any
// point of its manifold lasts, so that a resting contact does not begin again.
constexpr float kTouching = 0.005f;
}  // namespace

// Gathers everything first and calls out afterwards, so callbacks do not run while Bullet's
// contact lists are being read.
void World::Deliver() {
    events.clear();
    eventContacts.clear();
    points.clear();
    nowTouching.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
        GatherPoints(*dispatcher.getManifoldByIndexInternal(i));
    // A pair appears once for each of its points. Sorting lets unique remove the repeats and lets
    // the next step's GatherPoints use a binary search.
    std::sort(nowTouching.begin(), nowTouching.end());
    nowTouching.erase(std::unique(nowTouching.begin(), nowTouching.end()), nowTouching.end());
    // From here on `touching` holds this step's pairs. Until now it held the previous step's,
    // which GatherPoints relies on.
    std::swap(touching, nowTouching);
    GroupEvents();
    // By index: a callback may not add events, but the list is read again after each one.
    for (std::size_t i = 0; i < events.size(); ++i) {
        // An earlier callback may have destroyed either collider, and the first side's callback
        // may do so before the second side is told, hence the same check twice.
        if (events[i].a.life.expired() || events[i].b.life.expired()) continue;
        SendEvent(events[i].a, events[i].b, i, false);
        if (events[i].a.life.expired() || events[i].b.life.expired()) continue;
        SendEvent(events[i].b, events[i].a, i, true);
    }
}

void World::GatherPoints(const btPersistentManifold& m) {
    bool trigger = (m.getBody0()->getCollisionFlags() | m.getBody1()->getCollisionFlags()) &
                   btCollisionObject::CF_NO_CONTACT_RESPONSE;
    for (int p = 0; p < m.getNumContacts(); ++p) {
        const btManifoldPoint& pt = m.getContactPoint(p);
        // Triggers report real overlaps only.
        if (trigger && pt.getDistance() > 0) continue;
        ColliderRecord* a = ColliderOf(m.getBody0(), pt.m_index0);
        ColliderRecord* b = ColliderOf(m.getBody1(), pt.m_index1);
        if (!a || !b || a == b) continue;
        // Colliders of one body do not report each other, for instance a trigger inside the body's
        // own solid shape.
        if (a->owner && a->owner == b->owner) continue;
        // The smaller id goes first, so colliders 7 and 3 make the key {3, 7} whichever way round
        // Bullet lists them.
        PairKey key{std::min(a->id, b->id), std::max(a->id, b->id)};
        if (!trigger) {
            bool was = std::binary_search(touching.begin(), touching.end(), key);
            // A gap of 0.004 begins a contact and one of 0.008 does not, but a pair that touched
            // in the last step stays in the list at 0.008. Only new pairs go on to become events.
            // Triggers skip this block and so report on each step in which they overlap.
            if (!was && pt.getDistance() > kTouching) continue;
            nowTouching.push_back(key);
            if (was) continue;
        }
        points.push_back({key,
                          a,
                          b,
                          trigger,
                          {G(pt.getPositionWorldOnB()), G(pt.m_normalWorldOnB), pt.getDistance()}});
    }
}

void World::GroupEvents() {
    // One event per pair, in the order the pairs first appear, with its points in their order:
    // a stable sort by pair, then the pairs by their first point.
    pointOrder.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) pointOrder[i] = i;
    // Sorts indices, not the points themselves, and keeps equal keys in their order. Keys {3,7},
    // {1,2}, {3,7} give the order 1, 0, 2.
    std::stable_sort(pointOrder.begin(), pointOrder.end(), [this](std::size_t x, std::size_t y) {
        return points[x].key < points[y].key;
    });
    for (std::size_t i = 0; i < pointOrder.size();) {
        const ContactGathered& first = points[pointOrder[i]];
        // The lifetimes are taken now, so Deliver can tell later whether a collider still exists
        // without following its pointer.
        ContactEvent e{{first.a->collider, first.a->owner, first.a->collider->lifetime()},
                       {first.b->collider, first.b->owner, first.b->collider->lifetime()},
                       first.trigger,
                       pointOrder[i],
                       eventContacts.size(),
                       0};
        for (; i < pointOrder.size() && points[pointOrder[i]].key == first.key; ++i) {
            // One pair can be listed both ways round in different manifolds. Points that name the
            // colliders the other way have their normal turned to match the first.
            ContactPoint cp = points[pointOrder[i]].point;
            // Normals from b toward a, as the event names them.
            if (points[pointOrder[i]].a != first.a) cp.normal = -cp.normal;
            eventContacts.push_back(cp);
            ++e.contactCount;
        }
        events.push_back(std::move(e));
    }
    // Back from key order to order of appearance. No two events share a first point, so the result
    // is fully determined. firstContact stays right, because eventContacts is not moved.
    std::sort(events.begin(), events.end(), [](const ContactEvent& x, const ContactEvent& y) {
        return x.firstPoint < y.firstPoint;
    });
}

// Fills the one shared `collision` from the side of `self`. It is overwritten for the next side,
// so a receiver that needs the data later has to copy it.
void World::FillCollision(const ContactEvent& e, const ContactEvent::Side& self,
                          const ContactEvent::Side& other, bool flip) {
    collision.collider = other.collider;
    collision.rigidbody = other.owner;
    // Read after the step, so these are the speeds Bullet left after the impact. A side without a
    // body counts as standing still.
    Vector3 vs = self.owner ? self.owner->velocity() : Vector3(0);
    Vector3 vo = other.owner ? other.owner->velocity() : Vector3(0);
    collision.relativeVelocity = vo - vs;
    collision.contacts.clear();
    for (std::size_t i = e.firstContact; i < e.firstContact + e.contactCount; ++i) {
        ContactPoint cp = eventContacts[i];
        // Stored normals point toward the event's first side. Turning them for the second makes
        // them point toward the receiver in both cases.
        if (flip) cp.normal = -cp.normal;
        collision.contacts.push_back(cp);
    }
}

void World::SendEvent(const ContactEvent::Side& self, const ContactEvent::Side& other,
                      std::size_t event, bool flip) {
    const ContactEvent& e = events[event];
    // The collider's own object hears it, and the object of the body it belongs to.
    GameObject* targets[2] = {&self.collider->gameObject(), nullptr};
    // Skipped when the body is on the collider's own object, which would otherwise hear the event
    // twice.
    if (self.owner && &self.owner->gameObject() != targets[0])
        targets[1] = &self.owner->gameObject();
    if (!e.trigger) FillCollision(e, self, other, flip);
    for (GameObject* target : targets) {
        if (!target) continue;
        auto life = target->lifetime();
        // By index, with the size read each time, since a callback may add components and move the
        // list's storage.
        for (std::size_t i = 0; i < target->components().size(); ++i) {
            Component* c = target->components()[i].get();
            if (!c->started() || !c->isActiveAndEnabled() || target->destroyed()) continue;
            if (e.trigger)
                c->OnTriggerStay(*other.collider);
            else
                c->OnCollisionEnter(collision);
        }
    }
}

}  // namespace physics_detail

using physics_detail::BodyRecord;

PhysicsWorld::PhysicsWorld() : world_(std::make_unique<physics_detail::World>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnSceneLoaded(Scene& scene) {
    world_->Clear();
    world_->scene = &scene;
    world_->steps = 0;
}

// Without a scene, Sync, Refresh and PhysicsStep do nothing until another one is loaded.
void PhysicsWorld::OnSceneUnloading(Scene&) {
    world_->Clear();
    world_->scene = nullptr;
}

// Joints go before bodies and colliders, so their constraints are out of the world while the
// bodies they refer to still exist.
void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    auto& w = *world_;
    for (auto& c : object.components()) {
        // Checked with count first, as the [] lookup below would insert an empty entry for an
        // unknown joint.
        if (auto* j = dynamic_cast<Joint*>(c.get()); j && w.joints.count(j)) {
            if (w.joints[j]->constraint) w.world.removeConstraint(w.joints[j]->constraint.get());
            w.joints.erase(j);
        }
    }
    // Records go now, so that a component made later at the same address is a new one. A
    // collider's record stays alive until its body has gathered its children again.
    for (auto& c : object.components()) {
        if (auto* r = dynamic_cast<Rigidbody*>(c.get())) {
            if (auto it = w.bodies.find(r); it != w.bodies.end()) {
                // The body's record is about to be freed, so its colliders must stop pointing at
                // it.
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

// Refresh comes first, so a ray cast right after a script moved something sees it in its new
// place.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           const Rigidbody* ignore) {
    world_->Refresh();
    return world_->Raycast(origin, direction, hit, maxDistance, ignore);
}

Vector3 PhysicsWorld::gravity() const {
    return physics_detail::G(world_->world.getGravity());
}

// Bullet passes new world gravity on to its dynamic bodies, which would overwrite the zero set for
// those with useGravity off. It is put back here.
void PhysicsWorld::SetGravity(Vector3 g) {
    world_->world.setGravity(physics_detail::B(g));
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
    auto fold = [&hash](float f) {
        std::uint32_t bits = 0;  // not std::bit_cast: Emscripten's library lacks it
        std::memcpy(&bits, &f, sizeof bits);
        // Bytes are taken by shifting, lowest first, so the result does not depend on the
        // machine's byte order.
        for (int i = 0; i < 4; ++i) {
            hash ^= (bits >> (8 * i)) & 0xff;
            hash *= 1099511628211ull;
        }
    };
    int count = 0;
    if (world_->scene)
        for (Component* c : world_->scene->ComponentsInOrder()) {
            auto* r = dynamic_cast<Rigidbody*>(c);
            // Only bodies that are in the physics world count toward the number and the hash.
            if (!r || !r->body_) continue;
            ++count;
            Vector3 p = r->transform().position();
            Quaternion q = r->transform().rotation();
            Vector3 v = r->velocity();
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z}) fold(f);
        }
    // Sixteen hexadecimal digits and the closing zero.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    state["physics"] = {{"steps", world_->steps}, {"bodies", count}, {"hash", text}};
}

// Rigidbody: its state lives in the Bullet body while there is one.

Rigidbody::~Rigidbody() {
    // The record may outlive the component. With its lifetime cleared, RemoveBody will not write
    // speeds into freed memory.
    if (body_) body_->rigidbody = nullptr, body_->life.reset();
}

Vector3 Rigidbody::velocity() const {
    return body_ && body_->body ? physics_detail::G(body_->body->getLinearVelocity()) : velocity_;
}

// The value is stored as well, so a speed set before the body exists is applied when BuildBody
// makes it.
void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    // Frozen axes stay still whatever is asked of them.
    if (body_ && body_->body)
        body_->body->setLinearVelocity(physics_detail::B(v) * body_->body->getLinearFactor());
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ && body_->body ? physics_detail::G(body_->body->getAngularVelocity())
                                : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (body_ && body_->body)
        body_->body->setAngularVelocity(physics_detail::B(w) * body_->body->getAngularFactor());
}

// A kinematic body gets a speed from the move, as Bullet measures it. A dynamic one is simply
// placed there by SyncPoses and keeps its velocity.
void Rigidbody::MovePosition(Vector3 worldPosition) {
    // The world notices the moved transform before its next step.
    transform().SetPosition(worldPosition);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().TransformPoint(centerOfMass);
}

// The turning part is the spin crossed with the offset from the centre of mass: spin (0, 2, 0) at
// offset (1, 0, 0) adds (0, 0, -2).
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

namespace {
// What a force does over one step, as an impulse.
Vector3 AsImpulse(const Rigidbody& r, Vector3 f, ForceMode mode) {
    // With mass 2, a step of 0.02 and a value of 10, Force gives 0.2, Impulse 10, VelocityChange
    // 20 and Acceleration 0.4.
    float dt = Time::fixedDeltaTime();
    switch (mode) {
        case ForceMode::Force:
            return f * dt;
        case ForceMode::Impulse:
            return f;
        case ForceMode::VelocityChange:
            return f * r.mass;
        case ForceMode::Acceleration:
            return f * r.mass * dt;
    }
    return f;
}
}  // namespace

// Acts on the velocity at once and is not saved up. Without a Bullet body, or on a kinematic one,
// the call has no effect.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    body_->body->applyCentralImpulse(physics_detail::B(AsImpulse(*this, force, mode)));
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    // Bullet wants the offset from the centre of mass, not a world point. The farther the force's
    // line passes from that centre, the more spin it adds.
    btVector3 rel = physics_detail::B(worldPoint) - body_->body->getCenterOfMassPosition();
    body_->body->applyImpulse(physics_detail::B(AsImpulse(*this, force, mode)), rel);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    Vector3 t = torque;
    float dt = Time::fixedDeltaTime();
    // An Impulse passes through untouched, and Acceleration gets its dt further down, so the step
    // is applied once at most.
    if (mode == ForceMode::Force) t *= dt;
    if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
        // A change of spin: scaled by the body's inertia about the torque's axis.
        btVector3 axis = physics_detail::B(t);
        // applyTorqueImpulse multiplies by the inverse inertia, so multiplying by the inertia
        // first cancels it and leaves the asked change of spin. Kinematic bodies have returned by
        // now, and their zero inverse could not be inverted.
        btVector3 spin = body_->body->getInvInertiaTensorWorld().inverse() * axis;
        t = physics_detail::G(spin) * (mode == ForceMode::Acceleration ? dt : 1.0f);
    }
    body_->body->applyTorqueImpulse(physics_detail::B(t));
}

// Follows the same rule as List, nearest body upward from the collider's own object, but reads the
// scene directly and so is right even before the next Sync. Bodies on objects that are not live
// are passed over.
Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* r = o->GetComponent<Rigidbody>(); r && physics_detail::Live(*o)) return r;
    return nullptr;
}

namespace Physics {
bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a current world the answer is false and `hit` is left as it was.
    return w && w->Raycast(origin, direction, hit, maxDistance);
}
bool Raycast(Vector3 origin, Vector3 direction, float maxDistance) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance);
}
Vector3 gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    // With no world to ask, callers still get a usable default pointing down.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}
void SetGravity(Vector3 g) {
    // With no current world the new value is dropped, not kept for a later one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}
}  // namespace Physics

}  // namespace platform
