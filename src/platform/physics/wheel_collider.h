#pragma once
// A wheel that hangs on a spring below its object and rolls on whatever it meets: each physics
// step it casts down from its centre, pushes its Rigidbody up by the spring and damper, and
// grips the ground along and across its rolling direction up to the friction the load allows.
#include <cstdint>

#include "platform/physics/physics.h"

namespace platform {

struct JointSpring {
    float spring = 35000;         // N per metre of compression
    float damper = 4500;          // N per m/s
    float targetPosition = 0.5f;  // rest point along the travel: 1 fully extended, 0 compressed
};
template <>
struct FieldCodec<JointSpring> {
    static std::string TypeName() { return "JointSpring"; }
    static void Read(const nlohmann::json& j, JointSpring& out, FieldContext& ctx);
    static nlohmann::json Write(const JointSpring& s);
};

// Grip as a multiple of the wheel's load: `extremumValue` while the tyre holds, falling to
// `asymptoteValue` once it slides; `stiffness` scales both.
struct WheelFrictionCurve {
    float extremumValue = 1;
    float asymptoteValue = 0.75f;
    float stiffness = 1;
};
template <>
struct FieldCodec<WheelFrictionCurve> {
    static std::string TypeName() { return "WheelFrictionCurve"; }
    static void Read(const nlohmann::json& j, WheelFrictionCurve& out, FieldContext& ctx);
    static nlohmann::json Write(const WheelFrictionCurve& f);
};

struct WheelHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 forwardDir{0, 0, 0};
    Vector3 sidewaysDir{0, 0, 0};
    float force = 0;         // N, the suspension's push
    float forwardSlip = 0;   // m/s, tyre surface speed minus ground speed along forwardDir
    float sidewaysSlip = 0;  // m/s, ground speed across the tyre
    Collider* collider = nullptr;
};

class WheelCollider : public Component {
  public:
    Vector3 center{0, 0, 0};          // top of the suspension's travel, in the object's own space
    float radius = 0.5f;              // m
    float suspensionDistance = 0.3f;  // m of travel
    JointSpring suspensionSpring;
    float mass = 20;  // kg, for the wheel's spin
    float wheelDampingRate = 0.25f;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    // Set by the vehicle each step.
    float steerAngle = 0;   // degrees about the object's up, positive to the right
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, >= 0

    // The state after the last physics step.
    float rpm() const { return rpm_; }
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Where the wheel's centre is and how it is turned (steering and rolling included).
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Where the wheel's centre is, without working out how it is turned.
    Vector3 WorldCentre() const;
    // The travel from the top, in metres.
    float compression() const { return compression_; }

  private:
    friend struct physics_detail::World;
    float rpm_ = 0;
    float spinDegrees_ = 0;
    float treadSlip_ = 0;  // m/s, tread ahead of the ground
    float compression_ = 0;
    bool grounded_ = false;
    WheelHit hit_;

  public:
    static void Describe(platform::ClassBuilder<WheelCollider>& c);
};

}  // namespace platform
