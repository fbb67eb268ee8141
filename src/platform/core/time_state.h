#pragma once
// The engine's clock: frame count, game and real time, the time scale and the fixed step.
#include <cstdint>
#include <string>

namespace platform {

struct TimeState {
    std::int64_t frameCount = 0;
    double time = 0;  // game time: scaled, stands still at time scale 0
    double unscaledTime = 0;
    float deltaTime = 0;  // this frame's time times the time scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = -1;  // -1: the platform's default
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// Game-time comparisons allow for the rounding of summed frame times.
inline constexpr double kTimeEpsilon = 1e-6;

// The frame times and time scales that a script or an option may ask for. Past them the fixed
// steps and the repeated calls of a frame could not keep up, or a second would take no end of
// frames.
inline constexpr double kShortestFrameSeconds = 1e-4;
inline constexpr double kLongestFrameSeconds = 1.0;
inline constexpr double kLargestTimeScale = 100;
inline bool IsSaneFrameSeconds(double seconds) {
    return seconds >= kShortestFrameSeconds && seconds <= kLongestFrameSeconds;
}
inline bool IsSaneTimeScale(double scale) {
    return scale >= 0 && scale <= kLargestTimeScale;
}
// "a frame time from 0.0001 to 1 seconds", for messages.
std::string FrameSecondsRange();

}  // namespace platform
