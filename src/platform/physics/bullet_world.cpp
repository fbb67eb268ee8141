// The physics world on Bullet. Bullet types stay in the backend's files: game code sees
// physics.h.
#include <bit>
#include <cstdio>

#include "platform/physics/bullet_backend.h"

namespace platform {

namespace physics_detail {

void World::Step(float dt) {
    fixedStep = dt;
    Sync();
    DriveWheels(dt);
    world.stepSimulation(dt, 0, dt);
    ++steps;
    for (Component* c : scene->ComponentsInOrder())
        if (auto* w = dynamic_cast<WheelCollider*>(c))
            w->spinDegrees_ = std::fmod(w->spinDegrees_ + w->rpm_ * 6 * dt, 360.0f);
    PullPoses();
    for (auto& [j, rec] : joints)
        if (rec->constraint && !rec->constraint->isEnabled()) {
            // Broken by a force above its breakForce.
            world.removeConstraint(rec->constraint.get());
            rec->constraint.reset();
            j->broken_ = true;
            j->SetEnabled(false);
        } else if (auto* h = dynamic_cast<HingeJoint*>(j); h && rec->constraint) {
            h->angle_ = static_cast<btHingeConstraint*>(rec->constraint.get())->getHingeAngle() *
                        Mathf::Rad2Deg;
        }
    Deliver();
}

void World::PullPoses() {
    for (auto& [r, rec] : bodies) {
        if (r->isKinematic || !rec->body) continue;
        btTransform pose = rec->body->getWorldTransform() *
                           btTransform(btQuaternion::getIdentity(), -B(r->centerOfMass));
        Transform& t = r->transform();
        t.SetPosition(G(pose.getOrigin()));
        t.SetRotation(G(pose.getRotation()));
        rec->writtenPosition = t.position();
        rec->writtenRotation = t.rotation();
    }
    for (auto& [c, rec] : colliders)
        if (rec->object && rec->owner) {
            rec->lastPose = ColliderPose(*rec);
            rec->object->setWorldTransform(rec->lastPose);
        }
}

void World::Deliver() {
    struct Event {
        Collider* a;
        Collider* b;
        std::weak_ptr<Lifetime> la, lb;
        bool trigger;
        std::vector<ContactPoint> contacts;  // normals from b toward a
    };
    std::vector<Event> events;
    std::map<PairKey, std::size_t> seen;
    // A solid pair starts touching at a point within kTouching; once touching it stays so while
    // any point of its manifold lasts, so that a resting contact does not begin again.
    constexpr float kTouching = 0.005f;
    std::set<PairKey> nowTouching;
    int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        bool trigger = (m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
                       btCollisionObject::CF_NO_CONTACT_RESPONSE;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Triggers report real overlaps only.
            if (trigger && pt.getDistance() > 0) continue;
            Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
            Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            Rigidbody* ra = a->attachedRigidbody();
            if (ra && ra == b->attachedRigidbody()) continue;
            long ia = colliders.at(a)->id, ib = colliders.at(b)->id;
            PairKey key{std::min(ia, ib), std::max(ia, ib)};
            if (!trigger) {
                bool was = touching.count(key) > 0;
                if (!was && pt.getDistance() > kTouching) continue;
                nowTouching.insert(key);
                if (was) continue;
            }
            auto [it, added] = seen.try_emplace(key, events.size());
            if (added) events.push_back({a, b, a->lifetime(), b->lifetime(), bool(trigger), {}});
            Event& e = events[it->second];
            bool same = e.a == a;
            ContactPoint cp{G(pt.getPositionWorldOnB()),
                            G(pt.m_normalWorldOnB) * (same ? 1.0f : -1.0f), pt.getDistance()};
            e.contacts.push_back(cp);
        }
    }
    touching = std::move(nowTouching);

    auto send = [](Collider& self, Collider& other, const Event& e, bool flip) {
        std::vector<GameObject*> targets{&self.gameObject()};
        Rigidbody* mine = self.attachedRigidbody();
        if (mine && &mine->gameObject() != &self.gameObject())
            targets.push_back(&mine->gameObject());
        Collision collision;
        collision.collider = &other;
        collision.rigidbody = other.attachedRigidbody();
        Vector3 vs = mine ? mine->velocity() : Vector3(0);
        Vector3 vo = collision.rigidbody ? collision.rigidbody->velocity() : Vector3(0);
        collision.relativeVelocity = vo - vs;
        for (ContactPoint cp : e.contacts) {
            if (flip) cp.normal = -cp.normal;
            collision.contacts.push_back(cp);
        }
        for (GameObject* target : targets) {
            auto life = target->lifetime();
            for (std::size_t i = 0; i < target->components().size(); ++i) {
                Component* c = target->components()[i].get();
                if (!c->started() || !c->isActiveAndEnabled() || target->destroyed()) continue;
                if (e.trigger)
                    c->OnTriggerStay(other);
                else
                    c->OnCollisionEnter(collision);
            }
        }
    };
    for (Event& e : events) {
        if (e.la.expired() || e.lb.expired()) continue;
        send(*e.a, *e.b, e, false);
        if (e.la.expired() || e.lb.expired()) continue;
        send(*e.b, *e.a, e, true);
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

void PhysicsWorld::OnSceneUnloading(Scene&) {
    world_->Clear();
    world_->scene = nullptr;
}

void PhysicsWorld::OnObjectDestroyed(GameObject& object) {
    auto& w = *world_;
    for (auto& c : object.components()) {
        if (auto* j = dynamic_cast<Joint*>(c.get()); j && w.joints.count(j)) {
            if (w.joints[j]->constraint) w.world.removeConstraint(w.joints[j]->constraint.get());
            w.joints.erase(j);
        }
    }
    for (auto& c : object.components()) {
        if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && w.bodies.count(r)) {
            w.RemoveBody(*w.bodies[r]);
            for (auto& [col, rec] : w.colliders)
                if (rec->body == w.bodies[r].get()) rec->body = nullptr;
            w.bodies.erase(r);
        }
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && w.colliders.count(col)) {
            w.RemoveCollider(*w.colliders[col]);
            for (auto& [r, b] : w.bodies) std::erase(b->children, w.colliders[col].get());
            w.colliders.erase(col);
        }
        if (auto* wheel = dynamic_cast<WheelCollider*>(c.get())) w.wheelExtension.erase(wheel);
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
    world_->Sync();
    return world_->Raycast(origin, direction, hit, maxDistance, ignore);
}

Vector3 PhysicsWorld::gravity() const {
    return physics_detail::G(world_->world.getGravity());
}

void PhysicsWorld::SetGravity(Vector3 g) {
    world_->world.setGravity(physics_detail::B(g));
    for (auto& [r, rec] : world_->bodies)
        if (rec->body && !r->useGravity) rec->body->setGravity(btVector3(0, 0, 0));
}

PhysicsWorld* PhysicsWorld::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::DumpState(nlohmann::json& state) const {
    // Positions, turns and speeds of every body to the last bit, folded into one number, so
    // that two runs of a script can be compared at a glance.
    std::uint64_t hash = 1469598103934665603ull;
    auto fold = [&hash](float f) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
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
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    state["physics"] = {{"steps", world_->steps}, {"bodies", count}, {"hash", text}};
}

// Rigidbody: its state lives in the Bullet body while there is one.

Rigidbody::~Rigidbody() {
    if (body_) body_->rigidbody = nullptr, body_->life.reset();
}

Vector3 Rigidbody::velocity() const {
    return body_ && body_->body ? physics_detail::G(body_->body->getLinearVelocity()) : velocity_;
}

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

void Rigidbody::MovePosition(Vector3 worldPosition) {
    // The world notices the moved transform before its next step.
    transform().SetPosition(worldPosition);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform().TransformPoint(centerOfMass);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

namespace {
// What a force does over one step, as an impulse.
Vector3 AsImpulse(const Rigidbody& r, Vector3 f, ForceMode mode) {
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

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    body_->body->applyCentralImpulse(physics_detail::B(AsImpulse(*this, force, mode)));
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    btVector3 rel = physics_detail::B(worldPoint) - body_->body->getCenterOfMassPosition();
    body_->body->applyImpulse(physics_detail::B(AsImpulse(*this, force, mode)), rel);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    Vector3 t = torque;
    float dt = Time::fixedDeltaTime();
    if (mode == ForceMode::Force) t *= dt;
    if (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration) {
        // A change of spin: scaled by the body's inertia about the torque's axis.
        btVector3 axis = physics_detail::B(t);
        btVector3 spin = body_->body->getInvInertiaTensorWorld().inverse() * axis;
        t = physics_detail::G(spin) * (mode == ForceMode::Acceleration ? dt : 1.0f);
    }
    body_->body->applyTorqueImpulse(physics_detail::B(t));
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* r = o->GetComponent<Rigidbody>(); r && physics_detail::Live(*o)) return r;
    return nullptr;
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
Vector3 gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}
void SetGravity(Vector3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}
}  // namespace Physics

}  // namespace platform
