// Scene names and field tables of the physics components.
#include <string_view>

#include "platform/core/registry.h"
#include "platform/physics/joints.h"
#include "platform/physics/wheel_collider.h"

namespace platform {

namespace {

// Serves both reading and writing, and its order is the order in which names are written. There is
// no name for "none": an empty list says that.
constexpr std::pair<std::string_view, RigidbodyConstraints> kConstraintNames[] = {
    {"FreezePositionX", kFreezePositionX}, {"FreezePositionY", kFreezePositionY},
    {"FreezePositionZ", kFreezePositionZ}, {"FreezeRotationX", kFreezeRotationX},
    {"FreezeRotationY", kFreezeRotationY}, {"FreezeRotationZ", kFreezeRotationZ},
};

// Reads the named members of a small record from a JSON object; unknown keys are refused.
template <class Record>
struct Members {
    // Each pair ties a JSON key to the member it fills, so Read and Write cannot disagree about
    // names.
    std::vector<std::pair<const char*, float Record::*>> floats;
    // Only the keys present are assigned: {"spring": 100} leaves the damper and target position in
    // `out` as they were. A key that throws does not undo the members already read before it.
    void Read(const nlohmann::json& j, Record& out, FieldContext& ctx) const {
        if (!j.is_object()) ThrowWrongType("an object", j);
        for (auto& [key, value] : j.items()) {
            bool known = false;
            for (auto& [name, member] : floats)
                if (key == name) {
                    FieldCodec<float>::Read(value, out.*member, ctx);
                    known = true;
                }
            if (!known) throw FieldError("unknown member '" + key + "'");
        }
    }
    // Writes every member in the table, defaults included, so the result holds only keys that Read
    // accepts.
    nlohmann::json Write(const Record& r) const {
        nlohmann::json out = nlohmann::json::object();
        for (auto& [name, member] : floats) out[name] = r.*member;
        return out;
    }
};

// These keys are all that a spring may have; a misspelt "dampr" throws instead of quietly leaving
// the damper at its old value.
const Members<JointSpring> kSpring{{{"spring", &JointSpring::spring},
                                    {"damper", &JointSpring::damper},
                                    {"targetPosition", &JointSpring::targetPosition}}};
// Used for both the forward and the sideways curve. In the wheel code, extremumValue times
// stiffness times load is the most the tyre can hold, and asymptoteValue over extremumValue is the
// part left once it slides: 1 and 0.75 leave three quarters.
const Members<WheelFrictionCurve> kFriction{
    {{"extremumValue", &WheelFrictionCurve::extremumValue},
     {"asymptoteValue", &WheelFrictionCurve::asymptoteValue},
     {"stiffness", &WheelFrictionCurve::stiffness}}};

// Kilograms: more than nothing, and within what the solver keeps stable beside a truck.
constexpr FieldRange kMassRange{0, 1e6, false};

// What a level may hold: far more than any level has, far less than would stall the physics.
constexpr int kMaxColliders = 2000;
constexpr int kMaxRigidbodies = 200;

// Fields shared by the collider shapes; each Describe calls this first and then adds its own
// dimensions. Wheels do not use it, as they have no trigger flag, role or bounciness to register.
template <class T>
void ColliderFields(ClassBuilder<T>& c) {
    c.atMostPerScene("colliders", kMaxColliders);
    c.field("isTrigger", &T::isTrigger)
        .field("role", &T::role)
        .field("center", &T::center, kCoordinateRange)
        .field("friction", &T::friction)
        .field("bounciness", &T::bounciness);
}

// Fields shared by every joint type here. Whether a joint has broken is left out, because the
// world sets that while running and a scene does not configure it.
template <class T>
void JointFields(ClassBuilder<T>& c) {
    c.field("connectedBody", &T::connectedBody)
        .field("anchor", &T::anchor)
        .field("axis", &T::axis)
        .field("breakForce", &T::breakForce)
        .field("enableCollision", &T::enableCollision);
}

// Velocities are not in the field table, so they are added to the dump through the accessors.
void DumpRigidbody(const Rigidbody& r, nlohmann::json& out) {
    out["velocity"] = FieldCodec<Vector3>::Write(r.velocity());
    out["angularVelocity"] = FieldCodec<Vector3>::Write(r.angularVelocity());
}

void DumpWheel(const WheelCollider& w, nlohmann::json& out) {
    out["rpm"] = w.rpm();
    out["isGrounded"] = w.isGrounded();
    out["compression"] = w.compression();
    WheelHit hit;
    // The result can be ignored: off the ground `hit` is left untouched, and the slips come out as
    // a new WheelHit holds them.
    w.GetGroundHit(hit);
    out["forwardSlip"] = hit.forwardSlip;
    out["sidewaysSlip"] = hit.sidewaysSlip;
}

}  // namespace

void Rigidbody::Describe(platform::ClassBuilder<Rigidbody>& c) {
    c.atMostPerScene("rigid bodies", kMaxRigidbodies);
    // The range shuts out zero, which matters because Bullet takes a body of zero mass to be
    // static.
    c.field("mass", &Rigidbody::mass, kMassRange)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("freezeRotation", &Rigidbody::freezeRotation)
        .field("constraints", &Rigidbody::constraints)
        .field("centerOfMass", &Rigidbody::centerOfMass, kCoordinateRange)
        .method("MovePosition", &Rigidbody::MovePosition)
        .method("SetVelocity", &Rigidbody::SetVelocity)
        .method("SetAngularVelocity", &Rigidbody::SetAngularVelocity)
        .dump(DumpRigidbody);
}

void BoxCollider::Describe(platform::ClassBuilder<BoxCollider>& c) {
    ColliderFields(c);
    c.field("size", &BoxCollider::size, kSizeRange);
}

void SphereCollider::Describe(platform::ClassBuilder<SphereCollider>& c) {
    ColliderFields(c);
    c.field("radius", &SphereCollider::radius, kSizeRange);
}

void CapsuleCollider::Describe(platform::ClassBuilder<CapsuleCollider>& c) {
    ColliderFields(c);
    c.field("radius", &CapsuleCollider::radius, kSizeRange)
        .field("height", &CapsuleCollider::height, kSizeRange)
        .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::Describe(platform::ClassBuilder<MeshCollider>& c) {
    ColliderFields(c);
    c.field("vertices", &MeshCollider::vertices)
        .field("triangles", &MeshCollider::triangles)
        .field("convex", &MeshCollider::convex);
}

void WheelCollider::Describe(platform::ClassBuilder<WheelCollider>& c) {
    // Wheels name the same limit as the other colliders. A suspensionDistance of zero is workable:
    // the extension is then clamped to zero, spring and damper give nothing, and the bump stop
    // alone carries the load. With a spring of 35000, a wheel pressed 0.01 m into the ground gets
    // 35000 * 10 * 0.01 = 3500 N.
    c.atMostPerScene("colliders", kMaxColliders);
    c.field("center", &WheelCollider::center, kCoordinateRange)
        // The wheel's maths divides by the radius.
        .field("radius", &WheelCollider::radius, FieldRange{0, 100, false})
        .field("suspensionDistance", &WheelCollider::suspensionDistance, FieldRange{0, 100})
        .field("suspensionSpring", &WheelCollider::suspensionSpring)
        .field("mass", &WheelCollider::mass, kMassRange)
        .field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .field("forwardFriction", &WheelCollider::forwardFriction)
        .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .field("steerAngle", &WheelCollider::steerAngle)
        .field("motorTorque", &WheelCollider::motorTorque)
        .field("brakeTorque", &WheelCollider::brakeTorque)
        .dump(DumpWheel);
}

// A fixed joint has no settings beyond the shared ones.
void FixedJoint::Describe(platform::ClassBuilder<FixedJoint>& c) {
    JointFields(c);
}

// The current angle is not registered: it is a result of the simulation, not a setting.
void HingeJoint::Describe(platform::ClassBuilder<HingeJoint>& c) {
    JointFields(c);
    c.field("useLimits", &HingeJoint::useLimits)
        .field("minAngle", &HingeJoint::minAngle)
        .field("maxAngle", &HingeJoint::maxAngle);
}

// The main axis comes from JointFields and the second from here; the third is their cross product.
// All six motions start as Free, so a scene has to name each one it wants held. Only the turn
// about X has separate low and high limits; Y and Z use one angle each way.
void ConfigurableJoint::Describe(platform::ClassBuilder<ConfigurableJoint>& c) {
    JointFields(c);
    c.field("secondaryAxis", &ConfigurableJoint::secondaryAxis)
        .field("xMotion", &ConfigurableJoint::xMotion)
        .field("yMotion", &ConfigurableJoint::yMotion)
        .field("zMotion", &ConfigurableJoint::zMotion)
        .field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .field("linearLimit", &ConfigurableJoint::linearLimit)
        .field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .field("angularZLimit", &ConfigurableJoint::angularZLimit);
}

void FieldCodec<ConstraintFlags>::Read(const nlohmann::json& j, ConstraintFlags& out,
                                       FieldContext&) {
    if (!j.is_array()) ThrowWrongType("an array of constraint names", j);
    // The list replaces the old flags instead of adding to them, so an empty list clears them all.
    // Names are then OR-ed in, which makes repeats harmless: FreezePositionY (4) and
    // FreezeRotationX (16) give 20, however often each appears.
    out.bits = kConstraintsNone;
    for (auto& name : j) {
        // Checked before the get below, so that a number in the list is reported as a field error
        // and not as the JSON library's own exception.
        if (!name.is_string()) ThrowWrongType("an array of constraint names", j);
        bool known = false;
        for (auto& [n, flag] : kConstraintNames)
            if (name.get<std::string>() == n) out.bits |= flag, known = true;
        if (!known) throw FieldError("'" + name.get<std::string>() + "' is not a constraint");
    }
}

// Names come out in table order, not in the order they were read, so equal flags always give equal
// text: 20 gives FreezePositionY, then FreezeRotationX.
nlohmann::json FieldCodec<ConstraintFlags>::Write(ConstraintFlags flags) {
    // Made an array at once, so that no flags are written as an empty list and not as null, which
    // Read would refuse.
    nlohmann::json out = nlohmann::json::array();
    for (auto& [n, flag] : kConstraintNames)
        if (flags.Has(flag)) out.push_back(n);
    return out;
}

// The spring's codec only hands over to its table; a new member of the record needs an entry there
// to be read or written.
void FieldCodec<JointSpring>::Read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx) {
    kSpring.Read(j, out, ctx);
}
nlohmann::json FieldCodec<JointSpring>::Write(const JointSpring& s) {
    return kSpring.Write(s);
}

// Works through kFriction in the same way, so both of a wheel's curves accept the same keys.
void FieldCodec<WheelFrictionCurve>::Read(const nlohmann::json& j, WheelFrictionCurve& out,
                                          FieldContext& ctx) {
    kFriction.Read(j, out, ctx);
}
nlohmann::json FieldCodec<WheelFrictionCurve>::Write(const WheelFrictionCurve& f) {
    return kFriction.Write(f);
}

}  // namespace platform
