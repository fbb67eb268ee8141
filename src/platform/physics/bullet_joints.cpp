// Joints as Bullet constraints, made when their bodies are, with their limits.
#include "platform/physics/bullet_backend.h"

namespace platform::physics_detail {

// Runs last in Sync, when changed bodies have been rebuilt and poses written, because a constraint
// holds its bodies by reference and takes its frames from where they stand. With `relist` the
// records are first matched to the listed joints; the second loop runs either way and remakes a
// constraint when one of its Bullet bodies is no longer the one it was made with.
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
            // Dropped before the record goes: the world still points at the constraint, and the
            // constraint at the record.
            DropConstraint(*it->second);
            it = joints.erase(it);
        }
    }
    for (JointRecord* rec : jointOrder) {
        Joint* j = rec->joint;
        if (j->broken()) continue;
        btRigidBody* a = BodyOf(rec->own);
        btRigidBody* b = j->connectedBody ? BodyOf(j->connectedBody.get()) : nullptr;
        // Only the bodies are compared, so a changed anchor, axis or limit takes effect when the
        // constraint is next made.
        if (rec->constraint && rec->a == a && rec->b == b) continue;
        DropConstraint(*rec);
        rec->a = a;
        rec->b = b;
        // A connected body that has no Bullet body yet leaves the joint unmade, rather than tying
        // it to the world; the next sync tries again.
        if (!a || (j->connectedBody && !b)) continue;
        rec->constraint = MakeConstraint(*j, *a, b);
        if (!rec->constraint) continue;
        rec->constraint->setUserConstraintPtr(rec);
        // Bullet compares the impulse of one step, which is force times step: a breakForce of 500
        // at a step of 0.02 gives a threshold of 10. An infinite force keeps Bullet's default,
        // which does not break.
        if (std::isfinite(j->breakForce))
            rec->constraint->setBreakingImpulseThreshold(j->breakForce * fixedStep);
        world.addConstraint(rec->constraint.get(), !j->enableCollision);
        Wake(a);
        Wake(b);
    }
}

// Leaves the record and its place in jointOrder alone, so it can be called while walking that
// list. The bodies are woken, as one asleep would go on hanging where the joint held it.
void World::DropConstraint(JointRecord& rec) {
    if (!rec.constraint) return;
    world.removeConstraint(rec.constraint.get());
    rec.constraint.reset();
    Wake(rec.a);
    Wake(rec.b);
}

namespace {
// The joint's frame in the world: at its anchor, its axis first, the secondary axis second.
btTransform JointFrame(const Joint& j) {
    const Transform& t = j.transform();
    Vector3 anchorWorld = t.TransformPoint(j.anchor);
    Vector3 axis = glm::length(j.axis) > 1e-6f ? glm::normalize(j.axis) : Vector3(1, 0, 0);
    Vector3 secondary{0, 1, 0};
    if (auto* c = dynamic_cast<const ConfigurableJoint*>(&j)) secondary = c->secondaryAxis;
    // A secondary axis along the main one has a zero cross product, which cannot be normalized.
    // For axis (0, 1, 0) the default secondary is parallel, so z is taken and the third axis
    // becomes x.
    if (glm::length(glm::cross(axis, secondary)) < 1e-4f)
        secondary = std::abs(axis.y) < 0.9f ? Vector3(0, 1, 0) : Vector3(0, 0, 1);
    Vector3 third = glm::normalize(glm::cross(axis, secondary));
    // Squares the secondary to the axis and keeps the basis right-handed, as the conversion to a
    // quaternion needs.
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
    // A quarter turn about y carries z onto the frame's x, the joint's axis. Both sides take the
    // same turn, so the hinge's angle is zero where it is made.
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
    auto [lx0, lx1] = LinearLimits(c.xMotion, c.linearLimit);
    auto [ly0, ly1] = LinearLimits(c.yMotion, c.linearLimit);
    auto [lz0, lz1] = LinearLimits(c.zMotion, c.linearLimit);
    six->setLinearLowerLimit(btVector3(lx0, ly0, lz0));
    six->setLinearUpperLimit(btVector3(lx1, ly1, lz1));
    // Only x has separate low and high limits; y and z are symmetric, so a limit of 20 allows -20
    // to 20 degrees.
    auto [ax0, ax1] = AngularLimits(c.angularXMotion, c.lowAngularXLimit, c.highAngularXLimit);
    auto [ay0, ay1] = AngularLimits(c.angularYMotion, -c.angularYLimit, c.angularYLimit);
    auto [az0, az1] = AngularLimits(c.angularZMotion, -c.angularZLimit, c.angularZLimit);
    six->setAngularLowerLimit(btVector3(ax0, ay0, az0));
    six->setAngularUpperLimit(btVector3(ax1, ay1, az1));
    return six;
}
}  // namespace

std::unique_ptr<btTypedConstraint> World::MakeConstraint(Joint& j, btRigidBody& a, btRigidBody* b) {
    btTransform world = JointFrame(j);
    // One world frame is expressed in each body's space, so the joint is already met when made.
    // Bullet's body pose is used, not the object's, since its origin is the centre of mass. With
    // no second body the frame stays in world space, where Bullet's fixed body sits at the origin.
    btTransform inA = a.getWorldTransform().inverse() * world;
    btTransform inB = b ? b->getWorldTransform().inverse() * world : world;
    btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
    if (dynamic_cast<FixedJoint*>(&j))
        return std::make_unique<btFixedConstraint>(a, other, inA, inB);
    if (auto* h = dynamic_cast<HingeJoint*>(&j)) return HingeConstraint(*h, a, other, inA, inB);
    if (auto* c = dynamic_cast<ConfigurableJoint*>(&j))
        return ConfigurableConstraint(*c, a, other, inA, inB);
    return nullptr;
}

void World::PullJoints() {
    for (JointRecord* rec : jointOrder) {
        if (!rec->constraint) continue;
        if (!rec->constraint->isEnabled()) {
            // Broken by a force above its breakForce.
            DropConstraint(*rec);
            // Keeps the joint from being made again: SyncJoints skips broken joints and List
            // leaves them out.
            rec->joint->broken_ = true;
            rec->joint->SetEnabled(false);
        } else if (rec->hinge) {
            // The cast relies on MakeConstraint giving a HingeJoint a btHingeConstraint.
            rec->hinge->angle_ =
                static_cast<btHingeConstraint*>(rec->constraint.get())->getHingeAngle() *
                Mathf::Rad2Deg;
        }
    }
}

}  // namespace platform::physics_detail
