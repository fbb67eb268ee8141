#include "roadhauler-sim/autopilot.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "driving/steering_wheel.h"
#include "platform/host/simulator.h"
#include "platform/physics/physics.h"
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

float SignedAngle(Vector2 from, Vector2 to) {
    // Positive when `to` lies to the right of `from` seen from above (x right, z forward).
    return std::atan2(from.y * to.x - from.x * to.y, glm::dot(from, to));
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

Vector2 Autopilot::Aim(Vector2 p, Vector2 target) const {
    // A point on the leg from the last waypoint to `target`, a look-ahead beyond the vehicle's
    // place along it: the vehicle comes onto the leg's line and keeps to it, so that it arrives
    // lined up with the leg (into a bay), not merely at its end.
    const Vector2 leg = target - from_;
    const float length = glm::length(leg);
    if (length < 1e-3f) return target;
    const Vector2 along = leg / length;
    const float ahead = glm::dot(p - from_, along) + args_.value("lookAhead", 6.0f) + lookFurther_;
    return from_ + along * std::max(ahead, 0.0f);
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
    Vector3 p3 = vehicle_->transform().position(), f3 = vehicle_->transform().forward();
    PlayerModel::Sight sight{{p3.x, p3.z},
                             glm::normalize(Vector2{f3.x, f3.z} + Vector2{1e-6f, 0}),
                             glm::dot(body.velocity(), f3)};
    if (player_) sight = player_->Perceive(sight, route_[next_].at);
    const auto [p, forward, speed] = sight;

    const Waypoint& w = NextWaypoint(p);
    const bool reverse = w.speed < 0;
    if (player_) lookFurther_ = player_->LookFurther(speed);
    Vector2 to = Aim(p, w.at) - p;
    float error = reverse ? SignedAngle(-forward, to) : SignedAngle(forward, to);
    float gain = args_.value("steerGain", 1.6f);
    Steer(std::clamp((reverse ? -error : error) * gain, -1.0f, 1.0f));

    // A finger lifts from the gear button one frame after it went down.
    if (gearTapFrames_ > 0 && --gearTapFrames_ == 0)
        sim_.Touch({{"id", kGearFinger}}, TouchPhase::Ended);

    const bool last = next_ + 1 == route_.size();
    const float left = glm::distance(p, w.at);
    const bool passed = glm::dot(w.at - p, w.at - from_) < 0;
    const bool inReverse = drivetrain.gear < drivetrain.neutral;
    const bool inForward = drivetrain.gear > drivetrain.neutral;
    const bool gearRight = reverse ? inReverse : inForward;
    if (!gearRight) {
        // Stop, then step the gear toward the direction of the route.
        Pedals(false, std::abs(speed) > 0.3f);
        if (std::abs(speed) <= 0.3f && settle == 0 && gearTapFrames_ == 0 && !brakeDown_) {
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
