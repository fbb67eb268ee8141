// Keeps the world in line with the scene: which components take part, records made and dropped
// as they come and go, shapes and bodies rebuilt when their fields change, poses followed both
// ways.
#include <unordered_map>

#include "platform/physics/bullet_backend.h"

namespace platform::physics_detail {

namespace {
// A mesh is compared every step: bit for bit is quicker than value by value.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
// A collider on a moving body moves every step; its scale seldom changes. Unchanged local
// scales along its chain keep the lossy scale the shape was made at, without working it out.
// A child of a body's shape then takes the chain as it stands (a standalone one does as its pose
// is written), so that once the body rests its chain is only seen to hold.
bool SameScale(ColliderRecord& rec, const Transform& t) {
    if (!rec.chain.ScalesHold(t) && rec.scale != LossyScale(t)) return false;
    if (!rec.object) {
        rec.chain.Take(t);
        rec.moved = false;
    }
    return true;
}
}  // namespace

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

void World::Sync() {
    if (!scene) return;
    const bool changed = listed.changes != scene->changes();
    if (changed) {
        List();
        ListBodies();
    }
    bool bodiesChanged = false;
    for (BodyRecord* rec : bodyOrder) {
        if (!(rec->fields == FieldsOf(*rec->rigidbody))) rec->dirty = true;
        bodiesChanged |= rec->dirty || !rec->body;
    }
    if (changed) {
        bodiesChanged |= ListColliders();
        RemoveUnlistedBodies();
    }
    bodiesChanged |= RebuildShapes();
    if (bodiesChanged) RebuildBodies();
    released.clear();
    SyncPoses();
    SyncJoints(changed);
}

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

bool World::DropCollider(ColliderRecord& rec) {
    RemoveCollider(rec);
    return rec.body != nullptr;
}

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
        RemoveBody(*it->second);
        it = bodies.erase(it);
    }
}

bool World::ShapeHolds(ColliderRecord& rec, const Listed::ListedCollider& l,
                       const ShapeFields& fields) {
    const Collider& c = *l.collider;
    rec.moved = !rec.chain.Holds(c.transform());
    bool same = rec.fields == fields && (!rec.moved || SameScale(rec, c.transform()));
    if (same && l.kind == ShapeKind::Mesh) {
        const auto& m = static_cast<const MeshCollider&>(c);
        same = SameBits(rec.meshVertices, m.vertices) && SameBits(rec.meshTriangles, m.triangles);
    }
    return same;
}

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
        ColliderRecord*& rec = colliderOrder[i];
        ShapeFields fields = FieldsOf(*l.collider, l.kind);
        if (rec) {
            if (ShapeHolds(*rec, l, fields)) continue;
            bodiesChanged |= DropCollider(*rec);
        }
        rec = MakeCollider(l, fields);
        if (l.owner && !l.collider->isTrigger) {
            bodyOrder[l.ownerIndex]->dirty = true;
            bodiesChanged = true;
        }
    }
    return bodiesChanged;
}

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

void World::Refresh() {
    if (!scene) return;
    bool rescaled = listed.changes != scene->changes();
    for (std::size_t i = 0; i < listed.colliders.size() && !rescaled; ++i) {
        ColliderRecord* rec = colliderOrder[i];
        const Transform& t = listed.colliders[i].collider->transform();
        rec->moved = !rec->chain.Holds(t);
        rescaled = rec->moved && !SameScale(*rec, t);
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
        Vector3 p = WorldPosition(t);
        Quaternion q = WorldRotation(t);
        btRigidBody& b = *rec->body;
        if (rec->rigidbody->isKinematic) {
            b.setWorldTransform(rec->ObjectToBody(p, q));
        } else if (p != rec->writtenPosition || q != rec->writtenRotation) {
            b.setWorldTransform(rec->ObjectToBody(p, q));
            b.setInterpolationWorldTransform(b.getWorldTransform());
            world.updateSingleAabb(&b);
            Wake(&b);
            rec->writtenPosition = p;
            rec->writtenRotation = q;
        }
    }
    for (ColliderRecord* rec : colliderOrder) {
        if (!rec->object || !rec->moved) continue;
        rec->moved = false;
        rec->chain.Take(rec->collider->transform());
        btTransform pose = ColliderPose(*rec);
        if (pose == rec->lastPose) continue;
        rec->lastPose = pose;
        rec->object->setWorldTransform(pose);
        world.updateSingleAabb(rec->object.get());
    }
}

void World::PullPoses() {
    for (BodyRecord* rec : bodyOrder) {
        const Rigidbody& r = *rec->rigidbody;
        if (!rec->body) continue;
        // A body pulled once more after it fell asleep stands where it was pulled.
        bool wasAsleep = rec->asleep;
        rec->asleep = !rec->body->isActive();
        rec->pulled = !(wasAsleep && rec->asleep);
        if (r.isKinematic || !rec->pulled) continue;
        btTransform pose = rec->body->getWorldTransform() *
                           btTransform(btQuaternion::getIdentity(), -B(r.centerOfMass));
        Transform& t = r.transform();
        t.SetPosition(G(pose.getOrigin()));
        t.SetRotation(G(pose.getRotation()));
        rec->writtenPosition = WorldPosition(t);
        rec->writtenRotation = WorldRotation(t);
    }
    for (ColliderRecord* rec : colliderOrder)
        if (rec->object && rec->owner && rec->owner->body_ && rec->owner->body_->pulled) {
            rec->lastPose = ColliderPose(*rec);
            rec->object->setWorldTransform(rec->lastPose);
        }
}

}  // namespace platform::physics_detail
