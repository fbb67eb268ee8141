#pragma once
// Joints hold a Rigidbody of their own object to another one (or to the world when
// `connectedBody` is empty). Anchors are in the joint's object space; the other body's anchor
// is where that point stands when the joint is made. A joint whose force passes
// `breakForce` breaks: it is disabled and holds nothing from then on.
#include <array>

#include "platform/physics/physics.h"

namespace platform {

class Joint : public Component {
  public:
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0, 0, 0};
    Vector3 axis{1, 0, 0};
    float breakForce = Physics::kInfinity;  // N
    bool enableCollision = false;           // whether the two bodies still collide

    bool broken() const { return broken_; }

  private:
    friend struct physics_detail::World;
    bool broken_ = false;
};

class FixedJoint : public Joint {
  public:
    static void Describe(platform::ClassBuilder<FixedJoint>& c);
};

// Turns about `axis` through `anchor`, between the limits when `useLimits` is set.
class HingeJoint : public Joint {
  public:
    bool useLimits = false;
    float minAngle = -45;  // degrees
    float maxAngle = 45;
    float angle() const { return angle_; }

  private:
    friend struct physics_detail::World;
    float angle_ = 0;

  public:
    static void Describe(platform::ClassBuilder<HingeJoint>& c);
};

enum class ConfigurableJointMotion { Locked, Limited, Free };
template <>
struct EnumNames<ConfigurableJointMotion> {
    static constexpr std::array names{"Locked", "Limited", "Free"};
};

// Each axis of the joint's frame (`axis`, `secondaryAxis`, and their cross product) is
// locked, limited or free, for moving along it and for turning about it. A trailer's king pin
// locks the three moves, frees the turn about up and limits the other two.
class ConfigurableJoint : public Joint {
  public:
    Vector3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    float linearLimit = 0;         // m, each way, for limited moves
    float lowAngularXLimit = -30;  // degrees
    float highAngularXLimit = 30;
    float angularYLimit = 30;  // degrees, each way
    float angularZLimit = 30;
    static void Describe(platform::ClassBuilder<ConfigurableJoint>& c);
};

}  // namespace platform
