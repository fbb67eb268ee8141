// Wheel colliders: a ray from each wheel's centre finds the ground, a spring and damper carry
// the load, and the tyre grips along and across its rolling direction within its friction.
#include "platform/physics/bullet_backend.h"

namespace platform {

namespace physics_detail {

namespace {
// How far a spinning tread may run ahead of the ground, m/s.
constexpr float kMaxSpinSlip = 8;
constexpr float kSpinUpSeconds = 0.15f;
}  // namespace

float InverseMassAlong(const btRigidBody& b, const btVector3& rel, const btVector3& dir) {
    btVector3 c = rel.cross(dir);
    btVector3 t = b.getInvInertiaTensorWorld() * c;
    return b.getInvMass() + dir.dot(t.cross(rel));
}

namespace {
// A wheel off the ground spins freely: the motor speeds it up, brakes and bearings slow it.
float FreeSpinRpm(const WheelCollider& w, float dt) {
    float inertia = std::max(0.5f * w.mass * w.radius * w.radius, 1e-3f);
    float omega = w.rpm() * Mathf::PI / 30.0f;
    omega += w.motorTorque / inertia * dt;
    float slow = (w.brakeTorque / inertia + w.wheelDampingRate) * dt;
    omega = std::abs(omega) <= slow ? 0.0f : omega - std::copysign(slow, omega);
    return omega * 30.0f / Mathf::PI;
}

// The suspension's push on the ground: spring and damper, and the bump stop when bottomed out.
float SuspensionLoad(const WheelCollider& w, float travel, float extension, float previous,
                     float hitDistance, float dt) {
    const JointSpring& s = w.suspensionSpring;
    float rate = (extension - previous) / dt;
    float load = s.spring * (s.targetPosition * travel - extension) - s.damper * rate;
    if (hitDistance < w.radius) load += s.spring * 10 * (w.radius - hitDistance);
    return std::max(load, 0.0f);
}

// Where the tyre touches the ground and its directions there: along its rolling direction
// (steered) and across it.
struct Tread {
    btVector3 normal, point, forward, side;
};

Tread TreadOf(const WheelCollider& w, const RaycastHit& hit) {
    const Transform& t = w.transform();
    Tread tread;
    tread.normal = B(hit.normal);
    tread.point = B(hit.point);
    const btVector3& n = tread.normal;
    Quaternion steer = t.rotation() * AngleAxis(w.steerAngle, kUp);
    btVector3 forward = B(steer * kForward);
    forward = (forward - n * forward.dot(n));
    if (forward.length2() < 1e-8f) forward = B(t.forward());
    forward.normalize();
    tread.forward = forward;
    tread.side = n.cross(forward).normalized();
    return tread;
}

// How fast the wheel's body moves over the ground at the tread, along and across it; `rel` is
// the tread from the body's centre of mass.
struct TreadMotion {
    btVector3 rel{0, 0, 0};
    float along = 0, across = 0;
};

TreadMotion MotionOf(const World::WheelContact& k, const Tread& tread) {
    TreadMotion m;
    btVector3 v(0, 0, 0);
    if (k.body) {
        m.rel = tread.point - k.body->getCenterOfMassPosition();
        v = k.body->getVelocityInLocalPoint(m.rel);
    }
    if (k.ground)
        v -= k.ground->getVelocityInLocalPoint(tread.point - k.ground->getCenterOfMassPosition());
    m.along = v.dot(tread.forward);
    m.across = v.dot(tread.side);
    return m;
}

// What the tyre gives the road in one step, and whether it slides locked or spinning.
struct TyreGrip {
    float along = 0, across = 0;  // impulses
    bool locked = false, spinning = false;
    float excess = 0, gripLimit = 0;  // of a spinning wheel: the drive beyond the grip
};

// How far the asked impulses exceed the friction ellipse: above 1 the tyre slides.
float OverGrip(float along, float across, float gripAlong, float gripAcross) {
    if (gripAlong > 0 && gripAcross > 0) {
        // Squared by multiplying: cheaper than std::pow, and rounded alike on every platform.
        const float a = along / gripAlong, b = across / gripAcross;
        return std::sqrt(a * a + b * b);
    }
    if (along != 0 || across != 0) return std::numeric_limits<float>::infinity();
    return 0;
}

TyreGrip GripOf(const WheelCollider& w, const World::WheelContact& k, const Tread& tread,
                const TreadMotion& m, float dt) {
    TyreGrip g;
    float share = 1.0f / float(k.owner->groundedWheels);
    float kLong = InverseMassAlong(*k.body, m.rel, tread.forward);
    float kLat = InverseMassAlong(*k.body, m.rel, tread.side);
    float drive = w.motorTorque / w.radius * dt;
    float stop = -m.along / kLong * share;
    float brake = std::max(w.brakeTorque, 0.0f) / w.radius * dt;
    // What the wheel asks of the road: the drive, held back by the brake up to what stops the
    // wheel rolling over the ground.
    g.along = brake > 0 ? std::clamp(stop, drive - brake, drive + brake) : drive;
    // Rolling resistance of a loaded tyre.
    float roll = 0.015f * k.load * dt;
    g.along += std::clamp(stop - g.along, -roll, roll);
    g.across = -m.across / kLat * share;

    float gripLong = w.forwardFriction.extremumValue * w.forwardFriction.stiffness * k.load * dt;
    float gripLat = w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness * k.load * dt;
    float ratio = OverGrip(g.along, g.across, gripLong, gripLat);
    if (ratio > 1) {
        // Sliding: the tyre gives what its sliding grip allows. A brake stronger than the
        // drive locks the wheel; otherwise the drive spins it.
        float slideLong =
            w.forwardFriction.asymptoteValue / std::max(w.forwardFriction.extremumValue, 1e-6f);
        float slideLat =
            w.sidewaysFriction.asymptoteValue / std::max(w.sidewaysFriction.extremumValue, 1e-6f);
        g.locked = brake > std::abs(drive) && g.along * m.along < 0;
        g.spinning = !g.locked && drive != 0;
        g.gripLimit = gripLong;
        g.along = std::isfinite(ratio) ? g.along / ratio * slideLong : 0;
        g.across = std::isfinite(ratio) ? g.across / ratio * slideLat : 0;
        g.excess = std::max(std::abs(drive) - std::abs(g.along), 0.0f);
    }
    return g;
}

// The tread's speed over the ground (`slip` until now): none while the tyre holds, the whole
// road speed when the brake locks it, and when the drive exceeds the grip, more the more it
// does (up to kMaxSpinSlip), reached over kSpinUpSeconds as the wheel and engine spin up.
float TreadSlip(const WheelCollider& w, float slip, const TyreGrip& g, float along, float dt) {
    if (g.locked) return -along;
    float target = g.spinning
                       ? std::copysign(kMaxSpinSlip * g.excess / (g.excess + g.gripLimit + 1e-6f),
                                       w.motorTorque)
                       : 0.0f;
    return slip + (target - slip) * std::min(1.0f, dt / kSpinUpSeconds);
}

WheelHit HitOf(const World::WheelContact& k, const Tread& tread, const TreadMotion& m,
               float treadSlip) {
    WheelHit hit;
    hit.point = G(tread.point);
    hit.normal = G(tread.normal);
    hit.forwardDir = G(tread.forward);
    hit.sidewaysDir = G(tread.side);
    hit.force = k.load;
    hit.forwardSlip = treadSlip;
    hit.sidewaysSlip = m.across;
    hit.collider = k.hit.collider;
    return hit;
}
}  // namespace

void World::DriveWheels(float dt) {
    wheelContacts.clear();
    wheelImpulses.clear();
    for (BodyRecord* b : bodyOrder) b->groundedWheels = 0;
    for (const WheelRecord& wheel : listed.wheels) FindGround(wheel, dt);
    for (WheelContact& k : wheelContacts) GripGround(k, dt);
    // Every wheel worked from the same state of the body; now they all push at once.
    for (const WheelImpulse& i : wheelImpulses) {
        Wake(i.ground);
        i.body->applyImpulse(i.push, i.pushAt);
        i.body->applyImpulse(i.grip, i.gripAt);
        if (i.ground)
            i.ground->applyImpulse(-(i.push + i.grip),
                                   i.point - i.ground->getCenterOfMassPosition());
    }
}

void World::FindGround(const WheelRecord& listedWheel, float dt) {
    WheelCollider* w = listedWheel.wheel;
    BodyRecord* owner = listedWheel.owner ? listedWheel.owner->body_ : nullptr;
    btRigidBody* body = owner ? owner->body.get() : nullptr;
    // Its springs hold a wheeled body up every step: it stays awake for them.
    Wake(body);
    const Transform& t = w->transform();
    Vector3 origin = t.TransformPoint(w->center);
    float travel = std::max(w->suspensionDistance, 0.0f);
    RaycastHit hit;
    ColliderRecord* ground = nullptr;
    bool onGround = Raycast(origin, -t.up(), hit, travel + w->radius, listedWheel.owner, &ground);
    float& previous = *listedWheel.extension;
    if (std::isnan(previous)) previous = travel;
    w->grounded_ = onGround;
    if (!onGround) {
        w->compression_ = 0;
        w->hit_ = WheelHit{};
        previous = travel;
        w->rpm_ = FreeSpinRpm(*w, dt);
        return;
    }
    float extension = std::clamp(hit.distance - w->radius, 0.0f, travel);
    w->compression_ = travel - extension;
    float load = SuspensionLoad(*w, travel, extension, previous, hit.distance, dt);
    previous = extension;
    wheelContacts.push_back(
        {w, body, body ? owner : nullptr, hit, ground ? BodyOf(ground->owner) : nullptr, load});
    if (body) ++owner->groundedWheels;
}

void World::GripGround(const WheelContact& k, float dt) {
    WheelCollider& w = *k.wheel;
    Tread tread = TreadOf(w, k.hit);
    TreadMotion motion = MotionOf(k, tread);
    TyreGrip grip;
    // A kinematic body rolls its wheels but takes no push from them.
    if (k.body && k.body->getInvMass() > 0) {
        grip = GripOf(w, k, tread, motion, dt);
        // Tyre forces act partly at the height of the centre of mass, as on a chassis with
        // anti-roll bars, so a tall truck leans rather than tips over in every turn.
        const btVector3& n = tread.normal;
        btVector3 at = motion.rel - n * motion.rel.dot(n) * 0.6f;
        btVector3 push = n * (k.load * dt);
        btVector3 impulse = tread.forward * grip.along + tread.side * grip.across;
        wheelImpulses.push_back({k.body, push, motion.rel, impulse, at, k.ground, tread.point});
    }
    w.treadSlip_ = TreadSlip(w, w.treadSlip_, grip, motion.along, dt);
    float omega = (motion.along + w.treadSlip_) / w.radius;
    w.rpm_ = omega * 30.0f / Mathf::PI;
    w.hit_ = HitOf(k, tread, motion, w.treadSlip_);
}

}  // namespace physics_detail

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    position = WorldCentre();
    rotation = transform().rotation() * Euler(spinDegrees_, steerAngle, 0);
}

Vector3 WheelCollider::WorldCentre() const {
    const Transform& t = transform();
    float extension = std::max(suspensionDistance, 0.0f) - compression_;
    return t.TransformPoint(center) - t.up() * extension;
}

}  // namespace platform
