#include "roadhauler-sim/autopilot.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "driving/rig.h"
#include "driving/steering_wheel.h"
#include "platform/host/simulator.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/drivetrain.h"

namespace sim {

using namespace platform;
using nlohmann::json;

namespace {
// Fingers of their own, well above those a script uses.
constexpr int kThrottleFinger = 40, kBrakeFinger = 41, kWheelFinger = 42, kGearFinger = 43;
constexpr float kWheelTurnPerFrame = 8;  // degrees a finger moves the wheel in one frame
constexpr float kRadians = 3.14159265f / 180;
// The last waypoint is where it stands: it brakes to a stop this close to it, or past it.
constexpr float kStopWithin = 0.6f;   // m
constexpr float kEasyBraking = 2.0f;  // m/s^2 it plans to slow by ahead of a waypoint
constexpr float kCreep = 1.0f;        // m/s, the least it keeps to on the way there
constexpr float kStill = 0.3f;        // m/s: slower, it changes gear
// The truck's twin rear axles scrub as it turns, so it turns on a wider circle than its
// wheelbase and the wheels' angle draw: backing, it turns the wheel this much further.
constexpr float kTandemScrub = 2.5f;
// Backing a trailer: how hard the wheel answers the rig's bend being off the one wanted (of
// the tangent of the wheels' angle a radian), and the most bend it asks for, short of where
// the rig would fold.
constexpr float kHitchGain = 1.2f;
constexpr float kMostHitch = 40 * kRadians;
// The trailer comes round on a wider circle than the truck: it steers for a mark this many times
// further along the way.
constexpr float kTrailerLookFurther = 1.75f;

float SignedAngle(Vector2 from, Vector2 to) {
    // Positive when `to` lies to the right of `from` seen from above (x right, z forward).
    return std::atan2(from.y * to.x - from.x * to.y, glm::dot(from, to));
}

// `v` turned right (clockwise seen from above) by `angle` radians.
Vector2 TurnRight(Vector2 v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x + s * v.y, -s * v.x + c * v.y};
}

Vector2 Flat(Vector3 v) {
    return {v.x, v.z};
}

// The mean distance ahead of `frame`'s origin of `wheels`.
float MeanAhead(const Transform& frame, const std::vector<WheelCollider*>& wheels) {
    float sum = 0;
    for (const WheelCollider* w : wheels)
        sum += frame.InverseTransformPoint(w->transform().position()).z;
    return wheels.empty() ? 0 : sum / static_cast<float>(wheels.size());
}

}  // namespace

Autopilot::Autopilot(Simulator& sim, const json& args)
    : sim_(sim),
      vehicle_(sim.ObjectAt(args.value("vehicle", "Truck")).ref()),
      args_(args),
      reach_(args.value("reach", 3.0f)),
      frames_(sim.FramesIn(args.value("seconds", json(60.0)), "\"autopilot\" \"seconds\"")) {
    const Vector3 start = vehicle_->transform().position();
    from_ = {start.x, start.z};
    const json route = args.value("route", json());
    if (!route.is_array() || route.empty())
        throw ScriptError("\"route\" needs waypoints [x, z, speed]");
    for (const json& w : route) {
        if (!w.is_array() || w.size() < 2 || w.size() > 4 ||
            !std::all_of(w.begin(), w.end(), [](const json& v) { return v.is_number(); }))
            throw ScriptError(
                "a waypoint is [x, z], [x, z, speed] or [x, z, speed, reach], in numbers");
        route_.push_back({{w[0].get<float>(), w[1].get<float>()},
                          w.size() > 2 ? w[2].get<float>() : 6.0f,
                          w.size() > 3 ? w[3].get<float>() : reach_});
    }
    if (!vehicle_->GetComponent<Rigidbody>() || !vehicle_->GetComponent<Drivetrain>())
        throw ScriptError("'" + vehicle_->Path() +
                          "' is not a vehicle (no Rigidbody and Drivetrain)");
    GameObject& wheel = sim.ObjectAt(args.value("wheel", "GUIGameControls/SteeringWheel"));
    auto* control = wheel.GetComponent<driving::kontrolmobile>();
    if (!control) throw ScriptError("'" + wheel.Path() + "' has no kontrolmobile to steer with");
    wheel_ = control->ref<driving::kontrolmobile>();
    if (args.contains("player")) player_.emplace(args["player"], sim.frameSeconds());
    MeasureRig(args.value("trailer", "Trailer"));
}

void Autopilot::MeasureRig(const std::string& trailerPath) {
    // The lengths that backing up steers by, from where the wheels and the king pin stand.
    const Transform& truck = vehicle_->transform();
    std::vector<WheelCollider*> steered, fixed;
    const CarController* controller = nullptr;
    for (const CarController* c : vehicle_->GetComponentsInChildren<CarController>(true))
        if (!c->steeredWheels.empty() && (!controller || c->enabled())) controller = c;
    for (WheelCollider* w : vehicle_->GetComponentsInChildren<WheelCollider>(true)) {
        const bool steers =
            controller &&
            std::any_of(controller->steeredWheels.begin(), controller->steeredWheels.end(),
                        [&](const Ref<WheelCollider>& s) { return s.get() == w; });
        (steers ? steered : fixed).push_back(w);
    }
    if (controller) fullLock_ = controller->maxSteerAngle * kRadians;
    fixedAxlesBack_ = -MeanAhead(truck, fixed);
    if (!steered.empty()) wheelbase_ = std::max(0.5f, MeanAhead(truck, steered) + fixedAxlesBack_);
    GameObject* trailer = sim_.engine().activeScene()->Find(trailerPath);
    GameObject* pin = trailer ? trailer->Find("KingPin") : nullptr;
    if (!pin || !trailer->GetComponent<Rigidbody>()) return;
    trailer_ = trailer->ref();
    kingPin_ = pin->ref();
    const Transform& t = trailer->transform();
    trailerLength_ =
        std::max(0.5f, t.InverseTransformPoint(pin->transform().position()).z -
                           MeanAhead(t, trailer->GetComponentsInChildren<WheelCollider>(true)));
}

platform::ScriptStep AutopilotStep() {
    return {"autopilot",
            R"({"autopilot": {"route": [[0, 30, 8], [0, 62, 4]], "seconds": 40, "until": {...}}})",
            "drives the truck along the route through the touch controls (see Levels below)",
            [](Simulator& s, const json& arg) {
                if (!arg.is_object())
                    throw ScriptError("\"autopilot\" takes an object with a \"route\"");
                Autopilot(s, arg).Drive();
            }};
}

void AddAutopilot(Simulator& sim) {
    sim.AddStep(AutopilotStep());
}

bool Autopilot::Done() const {
    if (!args_.contains("until")) return false;
    const json& until = args_["until"];
    std::string what;
    json actual = sim_.Select(until, what);
    return actual == until.value("equals", json(true));
}

Vector2 Autopilot::Aim(Vector2 p, Vector2 target, bool onward, float further) const {
    // A point on the leg from the last waypoint to `target`, a look-ahead beyond the vehicle's
    // place along it: the vehicle comes onto the leg's line and keeps to it, so that it arrives
    // lined up with the leg (into a bay), not merely at its end. `onward`, a look-ahead past the
    // leg's end carries on along the next legs the same way, so that a curve of short legs
    // backing into a slot is steered for before the vehicle reaches it.
    Vector2 from = from_;
    std::size_t next = next_;
    float ahead = -1;  // m along the leg from `from`, once known
    for (;;) {
        const Vector2 leg = target - from;
        const float length = glm::length(leg);
        if (length < 1e-3f) return target;
        const Vector2 along = leg / length;
        if (ahead < 0)
            ahead =
                glm::dot(p - from, along) + args_.value("lookAhead", 6.0f) * further + lookFurther_;
        const bool more =
            next + 1 < route_.size() && (route_[next + 1].speed < 0) == (route_[next].speed < 0);
        if (!onward || !more || ahead <= length) return from + along * std::max(ahead, 0.0f);
        ahead -= length;
        from = target;
        target = route_[++next].at;
    }
}

void Autopilot::Steer(float steer) {
    const driving::kontrolmobile& wheel = *wheel_;
    Vector2 centre = wheel.wheelCenter();
    float radius = wheel.wheelPosition().width * 0.35f;
    float limit = wheel.maximumAngle;
    // The wheel turns against the finger's clockwise motion, and full lock is steering 1.
    float target = std::clamp(-limit * steer, -limit, limit);
    float now = wheel.angle;
    const float turn = player_ ? player_->wheelTurnPerFrame() : kWheelTurnPerFrame;
    if (wheelHeld_) fingerTurn_ += std::clamp(now - target, -turn, turn);
    json at = {{"id", kWheelFinger},
               {"x", centre.x + radius * std::sin(fingerTurn_ * kRadians)},
               {"y", centre.y + radius * std::cos(fingerTurn_ * kRadians)}};
    sim_.Touch(at, wheelHeld_ ? TouchPhase::Moved : TouchPhase::Began);
    wheelHeld_ = true;
}

void Autopilot::Pedals(bool throttle, bool brake) {
    if (player_) std::tie(throttle, brake) = player_->Pulse(throttle, brake);
    auto pedal = [&](bool want, bool& down, int finger, const char* key, const char* path) {
        if (want == down) return;
        // A finger lifts where it is, even when the level has gone under it.
        json at = {{"id", finger}};
        if (want) at["at"] = args_.value(key, path);
        sim_.Touch(at, want ? TouchPhase::Began : TouchPhase::Ended);
        down = want;
    };
    pedal(throttle, throttleDown_, kThrottleFinger, "throttle", "GUIGameControls/Gas");
    pedal(brake, brakeDown_, kBrakeFinger, "brake", "GUIGameControls/Brake");
}

void Autopilot::TapGear(bool up) {
    json at = {{"id", kGearFinger},
               {"at", up ? args_.value("gearUp", "GUIGameControls/GearUp")
                         : args_.value("gearDown", "GUIGameControls/GearDown")}};
    sim_.Touch(at, TouchPhase::Began);
    gearTapFrames_ = 1;
}

void Autopilot::Drive() {
    int settle = 0;  // frames left while a gear goes in
    for (int frame = 0; frame < frames_ && !Done() && !sim_.engine().application.quitRequested;
         ++frame) {
        // The level may have closed under it (the exit button, a scene change).
        if (!vehicle_ || !vehicle_->activeInHierarchy() || !wheel_) break;
        DriveFrame(settle);
        if (settle > 0) --settle;
        sim_.Frame();
    }
    LetGo();
}

const Autopilot::Waypoint& Autopilot::NextWaypoint(Vector2 p) {
    while (next_ + 1 < route_.size() && glm::distance(p, route_[next_].at) < route_[next_].reach)
        from_ = route_[next_++].at;
    return route_[next_];
}

void Autopilot::DriveFrame(int& settle) {
    const Drivetrain& drivetrain = *vehicle_->GetComponent<Drivetrain>();
    const Rigidbody& body = *vehicle_->GetComponent<Rigidbody>();
    const Transform& truck = vehicle_->transform();
    Vector3 p3 = truck.position(), f3 = truck.forward();
    PlayerModel::Sight sight{Flat(p3), glm::normalize(Flat(f3) + Vector2{1e-6f, 0}),
                             glm::dot(body.velocity(), f3)};
    const bool towing = trailer_ && kingPin_ && driving::Towed(*trailer_, *vehicle_);
    if (towing) {
        couplingBack_ = -truck.InverseTransformPoint(kingPin_->transform().position()).z;
        sight.hitch = SignedAngle(Flat(trailer_->transform().forward()), sight.forward);
    }
    if (player_) sight = player_->Perceive(sight, route_[next_].at);
    const auto [seen, forward, speed, hitch] = sight;

    // Backing a trailer, the rig is where the truck would stand were it straight behind the
    // trailer: the route's waypoints are where the truck stands with the rig straight.
    const bool backing = route_[next_].speed < 0;
    Vector2 p = seen;
    if (backing && towing) {
        const auto [axles, pointing] = TrailerAxles(sight);
        p = axles + pointing * (trailerLength_ + couplingBack_);
    }
    const Waypoint& w = NextWaypoint(p);
    const bool reverse = w.speed < 0;
    if (player_) lookFurther_ = player_->LookFurther(speed);
    const bool inReverse = drivetrain.gear < drivetrain.neutral;
    const bool inForward = drivetrain.gear > drivetrain.neutral;
    const bool gearRight = reverse ? inReverse : inForward;
    if (!gearRight && std::abs(speed) > kStill) {
        // Stopping to change direction: the wheel waits until the truck stands, as turning it
        // for the way back while still rolling on would swing the truck off its line.
        Steer(0);
    } else if (reverse) {
        Steer(ReverseSteer(sight, w.at, towing));
    } else {
        Vector2 to = Aim(p, w.at) - p;
        float gain = args_.value("steerGain", 1.6f);
        Steer(std::clamp(SignedAngle(forward, to) * gain, -1.0f, 1.0f));
    }

    // A finger lifts from the gear button one frame after it went down.
    if (gearTapFrames_ > 0 && --gearTapFrames_ == 0)
        sim_.Touch({{"id", kGearFinger}}, TouchPhase::Ended);

    const bool last = next_ + 1 == route_.size();
    const float left = glm::distance(p, w.at);
    const bool passed = glm::dot(w.at - p, w.at - from_) < 0;
    if (!gearRight) {
        // Stop, then step the gear toward the direction of the route.
        Pedals(false, std::abs(speed) > kStill);
        if (std::abs(speed) <= kStill && settle == 0 && gearTapFrames_ == 0 && !brakeDown_) {
            TapGear(!reverse);
            settle = static_cast<int>(std::lround(drivetrain.shiftTime / sim_.frameSeconds())) + 2;
        }
    } else if (last && (left < kStopWithin || passed)) {
        Pedals(false, true);  // the end of the route: stand there
    } else if (settle == 0) {
        const float wanted = WantedSpeed(left), going = reverse ? -speed : speed;
        // Slowing ahead of a waypoint, it keeps close to the plan.
        const float over = wanted < std::abs(w.speed) ? 0.3f : 1.0f;
        const bool slow = going<wanted, fast = going> wanted + over, backward = going < -0.5f;
        Pedals(slow, fast || backward);
    } else {
        Pedals(false, false);
    }
}

std::pair<Vector2, Vector2> Autopilot::TrailerAxles(const PlayerModel::Sight& sight) const {
    const Vector2 pin = sight.position - sight.forward * couplingBack_;
    const Vector2 pointing = TurnRight(sight.forward, -sight.hitch);
    return {pin - pointing * trailerLength_, pointing};
}

float Autopilot::ReverseSteer(const PlayerModel::Sight& sight, Vector2 target, bool towing) const {
    // Pure pursuit from the point that leads the way back: it turns about the mark on the leg a
    // look-ahead beyond it, bending its path by 2 sin(angle off) / distance.
    Vector2 lead = sight.position - sight.forward * fixedAxlesBack_, pointing = sight.forward;
    if (towing) std::tie(lead, pointing) = TrailerAxles(sight);
    const Vector2 to = Aim(lead, target, true, towing ? kTrailerLookFurther : 1) - lead;
    const float distance = std::max(glm::length(to), 1.0f);
    const float bend = 2 * std::sin(SignedAngle(-pointing, to)) / distance;  // 1/m, right
    float tanSteer;
    if (!towing) {
        // Backing, wheels turned right swing the tail left.
        tanSteer = -wheelbase_ * bend * kTandemScrub;
    } else {
        // The trailer comes round to the right while the rig bends left of it; the wheel holds
        // the bend that keeps the trailer so, and turns against a bend off it, the other way
        // than a driver turns it going forward.
        const float wanted = std::clamp(-std::asin(std::clamp(trailerLength_ * bend, -1.0f, 1.0f)),
                                        -kMostHitch, kMostHitch);
        tanSteer = kTandemScrub * (wheelbase_ / trailerLength_ * std::sin(sight.hitch) +
                                   kHitchGain * (sight.hitch - wanted));
    }
    return std::clamp(std::atan(tanSteer) / fullLock_, -1.0f, 1.0f);
}

float Autopilot::WantedSpeed(float left) const {
    // The waypoint's speed, slowing as a driver does ahead of a slower leg, a change of
    // direction or the end of the route, gently enough to keep the cargo aboard.
    const float speed = route_[next_].speed;
    float then = 0;
    if (next_ + 1 < route_.size() && (route_[next_ + 1].speed < 0) == (speed < 0))
        then = std::abs(route_[next_ + 1].speed);
    const float ahead = std::max(kCreep, std::sqrt(then * then + 2 * kEasyBraking * left));
    return std::min(std::abs(speed), ahead);
}

void Autopilot::LetGo() {
    // Hands off the screen at once, however a pedal's pulse stood.
    player_.reset();
    Pedals(false, false);
    if (wheelHeld_) sim_.Touch({{"id", kWheelFinger}}, TouchPhase::Ended);
    if (gearTapFrames_ > 0) sim_.Touch({{"id", kGearFinger}}, TouchPhase::Ended);
    wheelHeld_ = false;
    gearTapFrames_ = 0;
    sim_.Frame();
}

}  // namespace sim
