#include "roadhauler-sim/player_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/host/simulator.h"
#include "platform/math/random.h"

namespace sim {

using nlohmann::json;

namespace {
// How long a misjudgement lasts before the player sees better: a few seconds.
constexpr float kWanderSeconds = 1.5f;

int Frames(float seconds, float frameSeconds) {
    return std::max(1, static_cast<int>(std::lround(seconds / frameSeconds)));
}

std::uint32_t Seed(const json& args) {
    const json seed = args.is_object() ? args.value("seed", json()) : json();
    if (!seed.is_number_integer() || seed.get<std::int64_t>() < 0 ||
        seed.get<std::int64_t>() > std::numeric_limits<std::uint32_t>::max())
        throw platform::ScriptError("\"player\" takes {\"seed\": N}, N a whole number from 0");
    return seed.get<std::uint32_t>();
}
}  // namespace

PlayerModel::PlayerModel(const json& args, float frameSeconds)
    : bits_(Seed(args)), hitchBits_(~Seed(args)), frameSeconds_(frameSeconds) {
    // The ranges of people who play on a phone: a pace of 80-105 % of the route's; a reaction
    // of 0.2-0.4 s, half to all of whose roll the driver reckons in; a thumb that slides the wheel
    // round at a turn or so a second; speed read off the scenery within 15 %, wavering by 5-15 %
    // more; the way to the next mark misjudged by 5-15 % of its length and 1-3 degrees of its
    // direction, so that far is vague and near is sharp; pedals tapped or held for a fifth of a
    // second or more.
    delayFrames_ = static_cast<std::size_t>(Frames(Uniform(0.2f, 0.4f), frameSeconds));
    wheelTurnPerFrame_ = Uniform(250, 450) * frameSeconds;
    // Most people take the truck a little slower than the route's plan, which a designer drove.
    const float pace = Uniform(0.8f, 1.05f);
    speedFactor_ = Uniform(0.85f, 1.15f) / pace;
    distanceSigma_ = Uniform(0.05f, 0.15f);
    directionSigma_ = Uniform(1, 3) * 0.01745329f;
    speedSigma_ = Uniform(0.05f, 0.15f);
    anticipation_ = Uniform(0.5f, 1);
    pressFrames_ = Frames(Uniform(0.15f, 0.35f), frameSeconds);
    releaseFrames_ = Frames(Uniform(0.08f, 0.2f), frameSeconds);
    // A trailer's bend, seen in the mirrors, is misjudged by 1-4 degrees.
    hitchSigma_ = Uniform(hitchBits_, 1, 4) * 0.01745329f;
}

float PlayerModel::Uniform(std::mt19937& bits, float min, float max) {
    // Our own float from the engine's bits, the same in every standard library.
    return min + (max - min) * platform::Random::UnitFloat(static_cast<std::uint32_t>(bits()));
}

float PlayerModel::Normal(std::mt19937& bits) {
    const float u = 1.0f - Uniform(bits, 0, 1), v = Uniform(bits, 0, 1);
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

void PlayerModel::Wander(float& error, float sigma, std::mt19937& bits) const {
    const float keep = std::exp(-frameSeconds_ / kWanderSeconds);
    error = error * keep + sigma * std::sqrt(1 - keep * keep) * Normal(bits);
}

PlayerModel::Sight PlayerModel::Perceive(const Sight& now, Vector2 mark) {
    seen_.push_back(now);
    while (seen_.size() > delayFrames_ + 1) seen_.pop_front();
    Wander(distanceError_, distanceSigma_);
    Wander(directionError_, directionSigma_);
    Wander(speedError_, speedSigma_);
    Sight late = seen_.front();
    // A driver knows the truck rolls on while they look, and reckons part of it in.
    late.position += late.forward * (late.speed * static_cast<float>(seen_.size() - 1) *
                                     frameSeconds_ * anticipation_);
    const Vector2 way = late.position - mark;
    const float c = std::cos(directionError_), s = std::sin(directionError_);
    late.position =
        mark + Vector2{c * way.x - s * way.y, s * way.x + c * way.y} * (1 + distanceError_);
    late.speed *= speedFactor_ + speedError_;
    if (now.hitch != 0) {
        Wander(hitchError_, hitchSigma_, hitchBits_);
        late.hitch += hitchError_;
    }
    return late;
}

bool PlayerModel::Press(Pedal& pedal, bool want) const {
    ++pedal.frames;
    if (want != pedal.down && pedal.frames >= (pedal.down ? pressFrames_ : releaseFrames_)) {
        pedal.down = want;
        pedal.frames = 0;
    }
    return pedal.down;
}

std::pair<bool, bool> PlayerModel::Pulse(bool throttle, bool brake) {
    return {Press(throttle_, throttle), Press(brake_, brake)};
}

}  // namespace sim
