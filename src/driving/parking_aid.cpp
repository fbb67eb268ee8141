/*
 * Warns of obstacles near the bumper that leads in the current gear. Each Update picks that
 * bumper, lets Nearest cast its rays, stores the result in `distance` and times the pips by it.
 * OnGUI draws the bar from the same `distance`, where a negative value means there is nothing to
 * show.
 */
#include "driving/parking_aid.h"

#include <algorithm>

#include "driving/rig.h"
#include "level/level_manager.h"
#include "level/parking_meter.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace driving {

using namespace platform;

namespace {
constexpr int kSensors = 3;        // across each bumper
constexpr float kOutside = 0.16f;  // m: rays start this far out of the bumper's middle
constexpr int kLooks = 4;          // rig parts a ray may pass before it gives up
}  // namespace

void ParkingAid::Awake() {
    if (!drivetrain)
        if (auto* own = GetComponent<Drivetrain>()) drivetrain = own->ref<Drivetrain>();
}

// A hit without a rigidbody cannot be part of the rig, so it counts as an obstacle.
bool ParkingAid::OwnRig(const Rigidbody* body) const {
    if (!body) return false;
    const GameObject& hit = body->gameObject();
    return &hit == &gameObject() || Towed(hit, gameObject());
}

float ParkingAid::Nearest(const GameObject& bumper, Vector3 direction) const {
    const Transform& t = bumper.transform();
    const Vector3 middle = t.position() + t.up() * height;
    const Vector3 right = t.right();
    // Nothing moves while the sensors look: the world follows the scene once, for them all.
    Physics::RaySeries rays;
    float nearest = Physics::kInfinity;
    for (int k = 0; k < kSensors; ++k) {
        // With a spread of 2.2 the three sensors sit at -1.1, 0 and 1.1 m. The division needs at
        // least two sensors.
        const float across = spread * (static_cast<float>(k) / (kSensors - 1) - 0.5f);
        Vector3 from = middle + right * across + direction * kOutside;
        float travelled = 0;
        for (int look = 0; look < kLooks; ++look) {
            RaycastHit hit;
            // The ray gets only what is left of the range, so passing through rig parts never
            // extends the reach.
            if (!rays.Raycast(from, direction, hit, range - travelled)) break;
            // The road ahead, a hump's slope in it: driven on, not in the way.
            if (hit.collider->role == ColliderRole::Drivable) break;
            if (!OwnRig(hit.rigidbody())) {
                nearest = std::min(nearest, travelled + hit.distance);
                break;
            }
            // Past the trailer's legs and on.
            travelled += hit.distance + 0.01f;
            // Starting a centimetre past the hit keeps the next ray from meeting the same surface,
            // and `travelled` includes that centimetre. A rig part hit at 0.5 m leaves 2 - 0.51 =
            // 1.49 m to search.
            from = hit.point + direction * 0.01f;
        }
    }
    // Still infinite when no sensor met an obstacle, which Update's range test then rejects.
    return nearest;
}

void ParkingAid::Update() {
    // Cleared first, so that every early return below also hides the bar.
    distance = -1;
    if (!drivetrain || level::LevelManager::gameEnded) return;
    // Neutral counts as forward, so the front bumper is watched there.
    const bool reversing = drivetrain->gear < drivetrain->neutral;
    const Ref<GameObject>& bumper = reversing ? rear : front;
    if (!bumper) return;
    const Vector3 ahead = transform().forward() * (reversing ? -1.0f : 1.0f);
    const float nearest = Nearest(*bumper, ahead);
    if (nearest > range) return;
    distance = nearest;
    // With the default settings an obstacle at 1.15 m gives (1.15 - 0.3) / 1.7 = 0.5, hence a pip
    // every 0.41 s. The lower bound on the divisor covers a `range` set equal to or below
    // `closest`.
    const float share =
        std::clamp((nearest - closest) / std::max(range - closest, 1e-3f), 0.0f, 1.0f);
    // Runs only while an obstacle is in range and otherwise keeps its value.
    sincePip_ += Time::deltaTime();
    if (sincePip_ >= Mathf::Lerp(fastest, slowest, share)) {
        Sound::Play("sensor", 0.6f);
        sincePip_ = 0;
    }
}

void ParkingAid::OnGUI() {
    // Hidden as well while game time stands still.
    if (distance < 0 || Time::timeScale() <= 0) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // At 0.5 m of a 2 m range the bar is three quarters full.
    level::ParkingMeter::DrawBar({w * 0.42f, h * 0.45f, w * 0.16f, h * 0.03f}, 1 - distance / range,
                                 Images::Load(image));
}

void ParkingAid::Describe(platform::ClassBuilder<ParkingAid>& c) {
    c.field("drivetrain", &ParkingAid::drivetrain)
        .field("front", &ParkingAid::front)
        .field("rear", &ParkingAid::rear)
        .field("range", &ParkingAid::range, FieldRange{0, 20})
        .field("closest", &ParkingAid::closest, FieldRange{0, 20})
        .field("slowest", &ParkingAid::slowest, FieldRange{0, 10})
        .field("fastest", &ParkingAid::fastest, FieldRange{0, 10})
        .field("spread", &ParkingAid::spread, FieldRange{0, 10})
        .field("height", &ParkingAid::height, FieldRange{-10, 10})
        .field("image", &ParkingAid::image)
        .field("distance", &ParkingAid::distance);
}

}  // namespace driving
