#include "driving/impact_meter.h"

#include <algorithm>

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace driving {

using namespace platform;

float ImpactMeter::felt() const {
    if (speedLost_ < weakest) return 0;
    return std::clamp((speedLost_ - weakest) / std::max(strongest - weakest, 1e-3f), 0.0f, 1.0f);
}

float ImpactMeter::age() const {
    return Time::time() - startedAt_;
}

void ImpactMeter::Measure(Vector3 velocity) {
    const Vector3 change = velocityAtHit_ - velocity;
    // Against the normal only: braking or steering during the hit is no part of it.
    const float lost =
        glm::dot(normal_, normal_) > 1e-6f ? -glm::dot(change, normal_) : glm::length(change);
    speedLost_ = std::max(speedLost_, lost);
}

void ImpactMeter::Start() {
    if (auto* body = GetComponent<Rigidbody>()) body_ = body->ref<Rigidbody>();
}

void ImpactMeter::FixedUpdate() {
    if (!body_) return;
    velocityBeforeStep_ = body_->velocity();
    if (age() <= window) Measure(velocityBeforeStep_);
}

void ImpactMeter::OnCollisionEnter(Collision& collision) {
    if (!body_) return;
    Vector3 normal{0, 0, 0};
    for (const ContactPoint& c : collision.contacts) normal += c.normal;
    if (glm::dot(normal, normal) > 1e-6f) normal = glm::normalize(normal);
    // Contacts come after the step that made them, so the speed before that step is where the
    // hit began; more contacts within the window belong to the same hit.
    if (age() > window) {
        startedAt_ = Time::time() - Time::fixedDeltaTime();
        velocityAtHit_ = velocityBeforeStep_;
        normal_ = normal;
        speedLost_ = 0;
        hitWhat_ = collision.gameObject().name;
        ++hits_;
    }
    Measure(body_->velocity());
}

void ImpactMeter::Describe(platform::ClassBuilder<ImpactMeter>& c) {
    c.field("window", &ImpactMeter::window, FieldRange{0, 10})
        .field("weakest", &ImpactMeter::weakest, FieldRange{0, 100})
        .field("strongest", &ImpactMeter::strongest, FieldRange{0, 100})
        .dump(+[](const ImpactMeter& m, nlohmann::json& out) {
            out["speedLost"] = m.speedLost();
            out["hits"] = m.hits();
            out["speedAtHit"] = m.speedAtHit();
            out["hitWhat"] = m.hitWhat();
        });
}

}  // namespace driving
