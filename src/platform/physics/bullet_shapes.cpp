// Colliders' shapes, made from their fields at the object's scale, and the colliders that stand
// alone in the world (static ones and triggers).
#include "platform/physics/bullet_backend.h"

namespace platform::physics_detail {

namespace {
// Bullet's shapes keep a margin; none is thinner than it.
constexpr float kMargin = 0.01f;

std::unique_ptr<btCollisionShape> CapsuleShape(const ShapeFields& f, Vector3 s) {
    int axis = static_cast<int>(f.direction);
    float along = s[axis];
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
    rec.meshVertices = m.vertices;
    rec.meshTriangles = m.triangles;
    rec.vertices.clear();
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
    bool hull = m.convex || rec.owner || rec.indices.empty();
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
}  // namespace

void World::BuildShape(ColliderRecord& rec) {
    Collider& c = *rec.collider;
    const ShapeFields& f = rec.fields;
    const Vector3 s = rec.scale;
    rec.shapeOffset = c.center * s;
    if (f.kind == ShapeKind::Box) {
        Vector3 half = glm::max(glm::abs(f.size * s) * 0.5f, Vector3(kMargin));
        rec.shape = std::make_unique<btBoxShape>(B(half));
    } else if (f.kind == ShapeKind::Sphere) {
        rec.shape = std::make_unique<btSphereShape>(
            std::max(f.radius * std::max({s.x, s.y, s.z}), kMargin));
    } else if (f.kind == ShapeKind::Capsule) {
        rec.shape = CapsuleShape(f, s);
    } else {
        BuildMeshShape(rec, static_cast<const MeshCollider&>(c));
    }
    rec.shape->setUserPointer(&rec);
}

void World::AddStandalone(ColliderRecord& rec) {
    rec.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *rec.object;
    o.setCollisionShape(rec.shape.get());
    o.setUserPointer(&rec);
    o.setFriction(rec.collider->friction);
    o.setRestitution(rec.collider->bounciness);
    int flags =
        rec.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (rec.collider->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    // A static solid rests, as Bullet keeps its static bodies: it meets awake bodies only. A
    // trigger stays awake to hear the sleeping bodies in it.
    bool rests = !rec.owner && !rec.collider->isTrigger;
    o.setActivationState(rests ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    rec.lastPose = ColliderPose(rec);
    o.setWorldTransform(rec.lastPose);
    // A trigger on a moving body meets static triggers and bodies alike.
    int group =
        rec.owner ? int(btBroadphaseProxy::KinematicFilter) : int(btBroadphaseProxy::StaticFilter);
    int mask = rec.owner ? int(btBroadphaseProxy::AllFilter)
                         : int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    world.addCollisionObject(&o, group, mask);
}

}  // namespace platform::physics_detail
