#include "driving/cargo_load.h"

#include <algorithm>
#include <cmath>

#include "driving/rig.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace driving {

using namespace platform;
using level::LevelManager;

void CargoLoad::Start() {
    if (!crashDetector)
        if (auto* own = GetComponent<objects::k_yeredustu>())
            crashDetector = own->ref<objects::k_yeredustu>();
    if (auto* own = GetComponent<Rigidbody>()) body_ = own->ref<Rigidbody>();
    if (!bed) return;
    const Transform& b = bed->transform();
    loadedAt_ = b.InverseTransformPoint(transform().position());
    loadedTurn_ = glm::inverse(b.rotation()) * transform().rotation();
    loaded_ = true;
}

bool CargoLoad::HitsReachTheBed() const {
    // The vehicle's hits shake the cargo only when it carries the bed: it is the bed, or a
    // joint holds the bed to it (a coupled trailer). A truck that crashes before it has coupled
    // leaves the trailer's load where it is.
    const GameObject& meter = impacts->gameObject();
    return &meter == &bed->gameObject() || Towed(bed->gameObject(), meter);
}

void CargoLoad::FixedUpdate() {
    if (!loaded_ || !bed) return;
    const Transform& b = bed->transform();
    const Vector3 at = b.InverseTransformPoint(transform().position());
    // Standing still, the cargo is where it lies: what counts is how far one move slides it,
    // not the millimetres a body at rest on a tilted deck creeps in a minute.
    if (body_ && glm::length(bed->velocity()) < kAtRest &&
        glm::length(body_->velocity() - bed->velocity()) < kAtRest) {
        loadedAt_.x = at.x;
        loadedAt_.z = at.z;
    }
    // Along the bed only: the cargo settling onto it or bouncing on its springs has not moved.
    shift_ = std::hypot(at.x - loadedAt_.x, at.z - loadedAt_.z);
    const Quaternion turn = glm::inverse(b.rotation()) * transform().rotation();
    const Vector3 up = turn * kUp, upWhenLoaded = loadedTurn_ * kUp;
    tilt_ = std::acos(std::clamp(glm::dot(up, upWhenLoaded), -1.0f, 1.0f)) * Mathf::Rad2Deg;
    worstShift_ = std::max(worstShift_, shift_);
    worstTilt_ = std::max(worstTilt_, tilt_);
    // A hump shows as the bed tipping off level or the cargo bucking off it.
    const float bedTilt = std::acos(std::clamp(b.up().y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    if (at.y - loadedAt_.y > kLifted || bedTilt > kBumpTilt) bumpedAt_ = Time::time();
    const bool thrown = impacts && impacts->speedLost() > maxImpact && HitsReachTheBed();
    if ((shift_ > maxShift || tilt_ > maxTilt || thrown) && crashDetector) {
        const Vector3 slid = at - loadedAt_;
        std::int32_t kmh = 0;
        const LevelManager::Loss cause = Cause(thrown, {slid.x, slid.z}, kmh);
        crashDetector->Crash(cause, kmh);
    }
}

LevelManager::Loss CargoLoad::Cause(bool thrown, Vector2 slid, std::int32_t& kmh) const {
    // A hit that did not throw it may still have stopped the truck short under it; the cargo's
    // own knock on the cab is no hit of the truck's.
    const bool knocked = impacts && impacts->age() < kHitMemory &&
                         impacts->speedLost() >= impacts->weakest &&
                         impacts->hitWhat() != gameObject().name && HitsReachTheBed();
    if (thrown || knocked) {
        const std::string& what = impacts->hitWhat();
        kmh = static_cast<std::int32_t>(std::lround(impacts->speedAtHit() * 3.6f));
        if (what == "Wall") return LevelManager::Loss::HitWall;
        if (what == "Bar") return LevelManager::Loss::HitBarrier;
        // Landing hard off a hump, or its slope met head on.
        if (what == "Terrain" || what.starts_with("Slope") || what == "Top")
            return LevelManager::Loss::Hump;
        return LevelManager::Loss::HitObstacle;
    }
    // Shaken over a hump, it came down shifted or tipped; otherwise it slid across in a turn
    // or along the bed as the truck stopped short.
    if (tilt_ > maxTilt || Time::time() - bumpedAt_ < kBumpMemory) return LevelManager::Loss::Hump;
    return std::abs(slid.x) > std::abs(slid.y) ? LevelManager::Loss::Turn
                                               : LevelManager::Loss::Braking;
}

void CargoLoad::Describe(platform::ClassBuilder<CargoLoad>& c) {
    c.field("bed", &CargoLoad::bed)
        .field("crashDetector", &CargoLoad::crashDetector)
        .field("maxShift", &CargoLoad::maxShift, FieldRange{0, 100})
        .field("maxTilt", &CargoLoad::maxTilt, FieldRange{0, 180})
        .field("impacts", &CargoLoad::impacts)
        .field("maxImpact", &CargoLoad::maxImpact, FieldRange{0, 100})
        .dump(+[](const CargoLoad& load, nlohmann::json& out) {
            out["shift"] = load.shift();
            out["tilt"] = load.tilt();
            out["worstShift"] = load.worstShift();
            out["worstTilt"] = load.worstTilt();
        });
}

}  // namespace driving
