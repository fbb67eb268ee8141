// Rigidbodies as Bullet bodies: each one's solid colliders as one compound shape, its mass,
// damping and frozen axes; and the Rigidbody's own calls, which act on that body.
#include "platform/physics/bullet_backend.h"

namespace platform {

namespace physics_detail {

void World::RemoveBody(BodyRecord& rec) {
    if (!rec.body) return;
    if (auto* r = rec.life.expired() ? nullptr : rec.rigidbody) {
        r->velocity_ = G(rec.body->getLinearVelocity());
        r->angularVelocity_ = G(rec.body->getAngularVelocity());
        r->body_ = nullptr;
    }
    for (auto& [j, jr] : joints)
        if (jr->a == rec.body.get() || jr->b == rec.body.get()) DropConstraint(*jr);
    world.removeRigidBody(rec.body.get());
    rec.body.reset();
    rec.compound.reset();
}

namespace {
constexpr float kSleepBelowSpeed = 0.05f;  // m/s
constexpr float kSleepBelowSpin = 0.05f;   // rad/s

// Frozen axes, of position and of rotation.
void Freeze(btRigidBody& b, const Rigidbody& r) {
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

// Bullet gives a body one friction and one bounce; a contact of one of its colliders takes
// that collider's own instead (a trailer's frictionless landing legs under its gripping deck).
// Bullet hands over the collider's own shape, even inside a compound; a shape of none (a mesh's
// triangle) keeps its object's.
bool OwnMaterial(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                 const btCollisionObjectWrapper* b, int, int) {
    const auto material = [](const btCollisionObjectWrapper* w) {
        if (const auto* rec =
                static_cast<const ColliderRecord*>(w->getCollisionShape()->getUserPointer()))
            return std::pair{rec->fields.friction, rec->fields.bounciness};
        const btCollisionObject& o = *w->getCollisionObject();
        return std::pair{float(o.getFriction()), float(o.getRestitution())};
    };
    const auto [frictionA, bounceA] = material(a);
    const auto [frictionB, bounceB] = material(b);
    // As Bullet combines them: the product, the friction at most 10.
    cp.m_combinedFriction = std::min(frictionA * frictionB, 10.0f);
    cp.m_combinedRestitution = bounceA * bounceB;
    return true;
}

// The body's solid colliders as one shape, posed from its centre of mass.
void BuildCompound(BodyRecord& rec) {
    const Transform& t = rec.rigidbody->transform();
    rec.compound = std::make_unique<btCompoundShape>();
    Quaternion inverse = glm::inverse(t.rotation());
    for (ColliderRecord* c : rec.children) {
        const Transform& ct = c->collider->transform();
        Quaternion q = ct.rotation();
        Vector3 world = ct.position() + q * c->shapeOffset;
        // The body's own scale is already in the shapes, so positions are taken unscaled.
        Vector3 local = inverse * (world - t.position());
        c->body = &rec;
        rec.compound->addChildShape(Pose(local - rec.rigidbody->centerOfMass, inverse * q),
                                    c->shape.get());
    }
}

// Mass, inertia, friction and damping, from the Rigidbody and its colliders.
btRigidBody::btRigidBodyConstructionInfo BodyInfo(const BodyRecord& rec) {
    const Rigidbody& r = *rec.rigidbody;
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
    // Asleep only when still for Bullet's two seconds: its own thresholds (0.8 m/s, 1 rad/s)
    // would stop a cone sliding away from a bumper.
    info.m_linearSleepingThreshold = kSleepBelowSpeed;
    info.m_angularSleepingThreshold = kSleepBelowSpin;
    return info;
}
}  // namespace

void World::BuildBody(BodyRecord& rec) {
    RemoveBody(rec);
    Rigidbody& r = *rec.rigidbody;
    const Transform& t = r.transform();
    BuildCompound(rec);
    rec.body = std::make_unique<btRigidBody>(BodyInfo(rec));
    btRigidBody& b = *rec.body;
    b.setUserPointer(&rec);
    b.setWorldTransform(rec.ObjectToBody(t.position(), t.rotation()));
    b.setInterpolationWorldTransform(b.getWorldTransform());
    if (rec.children.size() > 1) {
        gContactAddedCallback = OwnMaterial;
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    }
    if (r.isKinematic) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Moved by its transform every step: it must push whatever it meets.
        b.setActivationState(DISABLE_DEACTIVATION);
    }
    world.addRigidBody(&b);
    if (!r.useGravity) b.setGravity(btVector3(0, 0, 0));
    Freeze(b, r);
    if (!r.isKinematic) {
        b.setLinearVelocity(B(r.velocity_));
        b.setAngularVelocity(B(r.angularVelocity_));
    }
    r.body_ = &rec;
    rec.writtenPosition = t.position();
    rec.writtenRotation = t.rotation();
    rec.dirty = false;
    rec.asleep = false;
    rec.fields = FieldsOf(r);
}

}  // namespace physics_detail

// Rigidbody: its state lives in the Bullet body while there is one.

Rigidbody::~Rigidbody() {
    if (body_) body_->rigidbody = nullptr, body_->life.reset();
}

Vector3 Rigidbody::velocity() const {
    return body_ && body_->body ? physics_detail::G(body_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    if (!body_ || !body_->body) return;
    physics_detail::Wake(body_->body.get());
    // Frozen axes stay still whatever is asked of them.
    body_->body->setLinearVelocity(physics_detail::B(v) * body_->body->getLinearFactor());
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ && body_->body ? physics_detail::G(body_->body->getAngularVelocity())
                                : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (!body_ || !body_->body) return;
    physics_detail::Wake(body_->body.get());
    body_->body->setAngularVelocity(physics_detail::B(w) * body_->body->getAngularFactor());
}

void Rigidbody::MovePosition(Vector3 worldPosition) {
    // The world notices the moved transform before its next step.
    transform().SetPosition(worldPosition);
}

bool Rigidbody::IsSleeping() const {
    return body_ && body_->body && !body_->body->isActive();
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
    physics_detail::Wake(body_->body.get());
    body_->body->applyCentralImpulse(physics_detail::B(AsImpulse(*this, force, mode)));
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    physics_detail::Wake(body_->body.get());
    btVector3 rel = physics_detail::B(worldPoint) - body_->body->getCenterOfMassPosition();
    body_->body->applyImpulse(physics_detail::B(AsImpulse(*this, force, mode)), rel);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_ || !body_->body || isKinematic) return;
    physics_detail::Wake(body_->body.get());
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

}  // namespace platform
