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

void World::DriveWheels(float dt) {
    wheelContacts.clear();
    wheelImpulses.clear();
    for (BodyRecord* b : bodyOrder) b->groundedWheels = 0;
    for (const WheelRecord& listedWheel : listed.wheels) {
        WheelCollider* w = listedWheel.wheel;
        BodyRecord* owner = listedWheel.owner ? listedWheel.owner->body_ : nullptr;
        btRigidBody* body = owner ? owner->body.get() : nullptr;
        const Transform& t = w->transform();
        Vector3 up = t.up();
        Vector3 origin = t.TransformPoint(w->center);
        float travel = std::max(w->suspensionDistance, 0.0f);
        RaycastHit hit;
        ColliderRecord* ground = nullptr;
        bool onGround = Raycast(origin, -up, hit, travel + w->radius, listedWheel.owner, &ground);
        float& previous = *listedWheel.extension;
        if (std::isnan(previous)) previous = travel;
        w->grounded_ = onGround;
        if (!onGround) {
            w->compression_ = 0;
            w->hit_ = WheelHit{};
            previous = travel;
            // Spinning freely: the motor speeds it up, brakes and bearings slow it.
            float inertia = std::max(0.5f * w->mass * w->radius * w->radius, 1e-3f);
            float omega = w->rpm_ * Mathf::PI / 30.0f;
            omega += w->motorTorque / inertia * dt;
            float slow = (w->brakeTorque / inertia + w->wheelDampingRate) * dt;
            omega = std::abs(omega) <= slow ? 0.0f : omega - std::copysign(slow, omega);
            w->rpm_ = omega * 30.0f / Mathf::PI;
            continue;
        }
        float extension = std::clamp(hit.distance - w->radius, 0.0f, travel);
        w->compression_ = travel - extension;
        const JointSpring& s = w->suspensionSpring;
        float rate = (extension - previous) / dt;
        previous = extension;
        float load = s.spring * (s.targetPosition * travel - extension) - s.damper * rate;
        // Bottomed out: the bump stop takes what the spring cannot.
        if (hit.distance < w->radius) load += s.spring * 10 * (w->radius - hit.distance);
        load = std::max(load, 0.0f);
        wheelContacts.push_back(
            {w, body, body ? owner : nullptr, hit, ground ? BodyOf(ground->owner) : nullptr, load});
        if (body) ++owner->groundedWheels;
    }

    for (WheelContact& k : wheelContacts) {
        WheelCollider& w = *k.wheel;
        const Transform& t = w.transform();
        btVector3 n = B(k.hit.normal);
        btVector3 point = B(k.hit.point);
        Quaternion steer = t.rotation() * AngleAxis(w.steerAngle, kUp);
        btVector3 forward = B(steer * kForward);
        forward = (forward - n * forward.dot(n));
        if (forward.length2() < 1e-8f) forward = B(t.forward());
        forward.normalize();
        btVector3 side = n.cross(forward).normalized();

        btRigidBody* ground = k.ground;
        btVector3 v(0, 0, 0);
        btVector3 rel(0, 0, 0);
        if (k.body) {
            rel = point - k.body->getCenterOfMassPosition();
            v = k.body->getVelocityInLocalPoint(rel);
        }
        if (ground) v -= ground->getVelocityInLocalPoint(point - ground->getCenterOfMassPosition());
        float vLong = v.dot(forward);
        float vLat = v.dot(side);

        float share = k.body ? 1.0f / float(k.owner->groundedWheels) : 1.0f;
        float longImpulse = 0, latImpulse = 0;
        bool locked = false, spinning = false;
        float excess = 0, gripLimit = 0;
        // A kinematic body rolls its wheels but takes no push from them.
        if (k.body && k.body->getInvMass() > 0) {
            float kLong = InverseMassAlong(*k.body, rel, forward);
            float kLat = InverseMassAlong(*k.body, rel, side);
            float drive = w.motorTorque / w.radius * dt;
            float stop = -vLong / kLong * share;
            float brake = std::max(w.brakeTorque, 0.0f) / w.radius * dt;
            // What the wheel asks of the road: the drive, held back by the brake up to what
            // stops the wheel rolling over the ground.
            longImpulse = brake > 0 ? std::clamp(stop, drive - brake, drive + brake) : drive;
            // Rolling resistance of a loaded tyre.
            float roll = 0.015f * k.load * dt;
            longImpulse += std::clamp(stop - longImpulse, -roll, roll);
            latImpulse = -vLat / kLat * share;

            float gripLong =
                w.forwardFriction.extremumValue * w.forwardFriction.stiffness * k.load * dt;
            float gripLat =
                w.sidewaysFriction.extremumValue * w.sidewaysFriction.stiffness * k.load * dt;
            float ratio = 0;
            if (gripLong > 0 && gripLat > 0)
                ratio = std::sqrt(std::pow(longImpulse / gripLong, 2.0f) +
                                  std::pow(latImpulse / gripLat, 2.0f));
            else if (longImpulse != 0 || latImpulse != 0)
                ratio = std::numeric_limits<float>::infinity();
            if (ratio > 1) {
                // Sliding: the tyre gives what its sliding grip allows. A brake stronger than
                // the drive locks the wheel; otherwise the drive spins it.
                float slideLong = w.forwardFriction.asymptoteValue /
                                  std::max(w.forwardFriction.extremumValue, 1e-6f);
                float slideLat = w.sidewaysFriction.asymptoteValue /
                                 std::max(w.sidewaysFriction.extremumValue, 1e-6f);
                locked = brake > std::abs(drive) && longImpulse * vLong < 0;
                spinning = !locked && drive != 0;
                gripLimit = gripLong;
                longImpulse = std::isfinite(ratio) ? longImpulse / ratio * slideLong : 0;
                latImpulse = std::isfinite(ratio) ? latImpulse / ratio * slideLat : 0;
                excess = std::max(std::abs(drive) - std::abs(longImpulse), 0.0f);
            }
            // Tyre forces act partly at the height of the centre of mass, as on a chassis with
            // anti-roll bars, so a tall truck leans rather than tips over in every turn.
            btVector3 at = rel - n * rel.dot(n) * 0.6f;
            btVector3 push = n * (k.load * dt);
            btVector3 grip = forward * longImpulse + side * latImpulse;
            wheelImpulses.push_back({k.body, push, rel, grip, at, ground, point});
        }
        // The tread's speed over the ground: none while the tyre holds, the whole road speed
        // when the brake locks it, and when the drive exceeds the grip, more the more it does
        // (up to kMaxSpinSlip), reached over kSpinUpSeconds as the wheel and engine spin up.
        if (locked) {
            w.treadSlip_ = -vLong;
        } else {
            float target = spinning
                               ? std::copysign(kMaxSpinSlip * excess / (excess + gripLimit + 1e-6f),
                                               w.motorTorque)
                               : 0.0f;
            w.treadSlip_ += (target - w.treadSlip_) * std::min(1.0f, dt / kSpinUpSeconds);
        }
        float omega = (vLong + w.treadSlip_) / w.radius;
        w.rpm_ = omega * 30.0f / Mathf::PI;

        w.hit_.point = G(point);
        w.hit_.normal = G(n);
        w.hit_.forwardDir = G(forward);
        w.hit_.sidewaysDir = G(side);
        w.hit_.force = k.load;
        w.hit_.forwardSlip = w.treadSlip_;
        w.hit_.sidewaysSlip = vLat;
        w.hit_.collider = k.hit.collider;
    }
    // Every wheel worked from the same state of the body; now they all push at once.
    for (const WheelImpulse& i : wheelImpulses) {
        i.body->applyImpulse(i.push, i.pushAt);
        i.body->applyImpulse(i.grip, i.gripAt);
        if (i.ground)
            i.ground->applyImpulse(-(i.push + i.grip),
                                   i.point - i.ground->getCenterOfMassPosition());
    }
}

}  // namespace physics_detail

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    float extension = std::max(suspensionDistance, 0.0f) - compression_;
    position = t.TransformPoint(center) - t.up() * extension;
    rotation = t.rotation() * Euler(spinDegrees_, steerAngle, 0);
}

}  // namespace platform
