/*
 * Adds a fading offset to the camera's local position in LateUpdate and subtracts the same amount
 * in the next Update. applied_ carries the amount between the two, so the position does not drift
 * as long as both run in turn.
 */
#include "cameras/camera_shake.h"

#include <cmath>

#include "platform/core/registry.h"

namespace cameras {

using namespace platform;

Vector3 CameraShake::Offset(float felt, float age) const {
    // Also keeps the division below from a zero duration, as an age of 0 or more already returns
    // here.
    if (felt <= 0 || age < 0 || age >= duration) return {0, 0, 0};
    const float fade = 1 - age / duration;
    // Squaring makes the shake die away quickly at first: with the defaults, a full hit at 0.25 s
    // has a fade of 0.5 and a size of 0.35 * 0.25 = 0.0875 m.
    const float size = amplitude * felt * fade * fade;
    // Three unrelated rates, so that the camera does not swing along one line.
    const float phase = 2 * Mathf::PI * frequency * age;
    return size * Vector3(std::sin(phase), 0.8f * std::sin(1.37f * phase + 1.1f),
                          0.5f * std::sin(0.71f * phase + 2.3f));
}

void CameraShake::Update() {
    transform().localPosition -= applied_;
    // Cleared so that a second call takes nothing back twice.
    applied_ = {0, 0, 0};
}

void CameraShake::LateUpdate() {
    if (!impacts) return;
    const Vector3 offset = transform().rotation() * Offset(impacts->felt(), impacts->age());
    const Transform* parent = transform().parent();
    // localPosition is measured in the parent's space, so the world offset is turned into it
    // first.
    applied_ = parent ? parent->InverseTransformDirection(offset) : offset;
    transform().localPosition += applied_;
}

void CameraShake::OnDisable() {
    // Takes back the last offset, which would otherwise stay in the position while the component
    // is off.
    Update();
}

void CameraShake::Describe(platform::ClassBuilder<CameraShake>& c) {
    c.field("impacts", &CameraShake::impacts)
        .field("amplitude", &CameraShake::amplitude, FieldRange{0, 10})
        .field("duration", &CameraShake::duration, FieldRange{0, 10})
        .field("frequency", &CameraShake::frequency, FieldRange{0, 100})
        .dump(+[](const CameraShake& shake, nlohmann::json& out) {
            out["offset"] = FieldCodec<Vector3>::Write(shake.applied());
        });
}

}  // namespace cameras
