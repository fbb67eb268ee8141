#pragma once
// A human-like driver for the autopilot. The autopilot drives as no person can: it sees the
// vehicle in the frame it acts, knows its speed and place exactly, whirls the wheel and treads
// the pedals frame by frame. A player sees a reaction time late, misjudges distance and speed a
// little, turns the wheel only as fast as a thumb slides round it, and presses a pedal for a
// moment at a time. Each player's traits and noise come from a seed, so a run repeats.
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/math/math.h"

namespace sim {

using platform::Vector2;

class PlayerModel {
  public:
    // What a driver reads off the screen: where the vehicle is, where it points (a unit
    // vector), how fast it goes along it (m/s, negative backing), and how far a towed trailer
    // is bent off its line (radians, positive with the truck turned right of the trailer).
    struct Sight {
        Vector2 position, forward;
        float speed;
        float hitch = 0;
    };

    // `args` is the autopilot's "player" object: {"seed": N}.
    PlayerModel(const nlohmann::json& args, float frameSeconds);

    // What the player makes of `now`, heading for `mark`: the sight of a reaction time ago,
    // with the way to the mark and the speed misjudged.
    Sight Perceive(const Sight& now, Vector2 mark);
    // Metres further ahead than the autopilot the player steers for at `speed` (m/s), as a
    // driver who sees late does, who would weave otherwise.
    float LookFurther(float speed) const {
        return kLookFurther * std::abs(speed) * delayFrames_ * frameSeconds_;
    }
    // Degrees the thumb slides the wheel round in one frame.
    float wheelTurnPerFrame() const { return wheelTurnPerFrame_; }
    // The pedals the player wants pressed, as a thumb presses them: once down a pedal stays
    // down for a pulse, once up it stays up for a moment.
    std::pair<bool, bool> Pulse(bool throttle, bool brake);

  private:
    // Reaction times of the way the truck goes that the player looks further.
    static constexpr float kLookFurther = 2;
    struct Pedal {
        bool down = false;
        int frames = 0;  // since it last went down or up
    };
    float Uniform(float min, float max) { return Uniform(bits_, min, max); }
    static float Uniform(std::mt19937& bits, float min, float max);
    static float Normal(std::mt19937& bits);
    // One frame of a slowly wandering error of spread `sigma`, from `bits`.
    void Wander(float& error, float sigma, std::mt19937& bits) const;
    void Wander(float& error, float sigma) { Wander(error, sigma, bits_); }
    bool Press(Pedal& pedal, bool want) const;

    std::mt19937 bits_;
    // The trailer's bend is judged with noise of its own, so that the rest of a person's
    // judgement stays the same on every level.
    std::mt19937 hitchBits_;
    float frameSeconds_;
    std::size_t delayFrames_;
    float wheelTurnPerFrame_;
    float anticipation_;  // the share of the truck's roll in a reaction time reckoned in
    // How the player reads speed against the route's: above 1 thinks it faster than it is, or
    // likes it slower.
    float speedFactor_;
    // The spread of the wandering misjudgements: shares of the way to the mark and of the
    // speed (a truck that stands is seen to stand), and radians of the mark's direction.
    float distanceSigma_, speedSigma_, directionSigma_;
    float hitchSigma_;  // radians the trailer's bend is misjudged by
    int pressFrames_, releaseFrames_;
    std::deque<Sight> seen_;
    float distanceError_ = 0, directionError_ = 0, speedError_ = 0, hitchError_ = 0;
    Pedal throttle_, brake_;
};

}  // namespace sim
