#pragma once
// Drives a vehicle along a route of waypoints through the level's own touch controls: a finger
// holds the throttle or the brake pedal, another turns the on-screen steering wheel around its
// centre, and gears change by taps on the gear buttons. It only touches the screen and reads
// what a player sees (where the vehicle is, how fast it goes, the wheel's angle), so a level it
// wins is winnable by hand.
//
// Backing up it steers as a driver who reverses well does: the truck alone by the point between
// its fixed axles, which leads the way back; with a trailer coupled, by the trailer's axles,
// turning the wheel the other way to bend the rig to the angle that brings the trailer round and
// holding it there.
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/core/ref.h"
#include "platform/math/math.h"
#include "roadhauler-sim/player_model.h"

namespace platform {
class Simulator;
class GameObject;
struct ScriptStep;
}  // namespace platform

namespace driving {
class kontrolmobile;
}

namespace sim {

using platform::Ref;
using platform::Vector2;

// The "autopilot" step, as README.md documents it; AddAutopilot adds it to the simulator's scripts.
platform::ScriptStep AutopilotStep();
void AddAutopilot(platform::Simulator& sim);

class Autopilot {
  public:
    // `args` as the simulator's "autopilot" step documents it.
    Autopilot(platform::Simulator& sim, const nlohmann::json& args);
    // Plays frames until the `until` expectation holds or `seconds` have passed.
    void Drive();

  private:
    struct Waypoint {
        Vector2 at;   // world x, z
        float speed;  // m/s, negative to reverse
        float reach;  // m: this close, the next waypoint is aimed at
    };
    // The rig's lengths, from the truck's wheels and the trailer at `trailerPath` (if any).
    void MeasureRig(const std::string& trailerPath);
    // One frame's controls from where the vehicle stands; `settle` counts the frames left while
    // a gear goes in.
    void DriveFrame(int& settle);
    // The waypoint to drive for from `p`: those within reach are passed.
    const Waypoint& NextWaypoint(Vector2 p);
    // Every finger lifted, and one frame for the game to see it.
    void LetGo();
    void Steer(float steer);
    // The pedals the route asks for, as the player (if any) presses them.
    void Pedals(bool throttle, bool brake);
    void TapGear(bool up);
    bool Done() const;
    // Where to steer for on the way to `target`, from where the vehicle stands at `p`; `onward`,
    // on along the legs after it that go the same way; `further`, with the look-ahead that much
    // longer.
    Vector2 Aim(Vector2 p, Vector2 target, bool onward = false, float further = 1) const;
    // The speed to keep, `left` metres from the waypoint driven for.
    float WantedSpeed(float left) const;
    // The steering, from -1 (full left) to 1, that backs toward `target` along the leg: the
    // truck alone from its fixed axles, or with the trailer at `hitch` radians (positive with
    // the truck turned right of the trailer) by the trailer's axles. `sight` is where the
    // truck stands.
    float ReverseSteer(const PlayerModel::Sight& sight, Vector2 target, bool towing) const;
    // Where a towed trailer's axles are, and where it points, seen from the truck at `sight`.
    std::pair<Vector2, Vector2> TrailerAxles(const PlayerModel::Sight& sight) const;

    platform::Simulator& sim_;
    Ref<platform::GameObject> vehicle_;
    // The trailer the level may hand the truck to tow, and its king pin.
    Ref<platform::GameObject> trailer_, kingPin_;
    // The rig's lengths in metres: from the truck's origin back to the middle of its fixed
    // axles, from there to its steered axle, back to the coupling point, and from the king pin
    // back to the trailer's axles; and the front wheels' full lock in radians.
    float fixedAxlesBack_ = 0, wheelbase_ = 1, couplingBack_ = 0, trailerLength_ = 1;
    float fullLock_ = 0.6f;
    // The level's steering wheel, read directly rather than through the simulator's dump.
    Ref<driving::kontrolmobile> wheel_;
    std::vector<Waypoint> route_;
    // A human-like driver's eyes, thumb and feet, when the step asks for a "player".
    std::optional<PlayerModel> player_;
    float lookFurther_ = 0;  // m beyond the look-ahead that the player steers for
    nlohmann::json args_;
    float reach_;
    std::size_t next_ = 0;
    Vector2 from_{0, 0};    // where the leg to the next waypoint began
    float fingerTurn_ = 0;  // degrees clockwise from the wheel's top
    bool throttleDown_ = false, brakeDown_ = false, wheelHeld_ = false;
    int frames_;  // the most frames to drive
    int gearTapFrames_ = 0;
};

}  // namespace sim
