/*
 * Does the game's scalar, angle and rotation arithmetic, taking degrees and converting to radians
 * where GLM or the standard library is called. The functions keep no state between calls. The
 * angle helpers rest on Repeat, through DeltaAngle, and EulerAngles undoes the exact rotation
 * order of Euler, so a change to one of that pair needs the same change in the other.
 */
#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool Rect::Contains(Vector2 point) const {
    // With x 10 and width -4 the span is 6 to 10: 6 is inside, 10 is not. A zero size contains
    // nothing.
    float x0 = std::min(x, x + width), x1 = std::max(x, x + width);
    float y0 = std::min(y, y + height), y1 = std::max(y, y + height);
    return point.x >= x0 && point.x < x1 && point.y >= y0 && point.y < y1;
}

namespace Mathf {

float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Repeat(float t, float length) {
    // floor rounds down for negatives too, so -30 over 360 gives -30 + 360 = 330. The clamp
    // catches rounding that lands just outside the range. `length` must not be 0.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference of -340 repeats to 20; from 10 to 350 it is 340, which becomes
    // -20.
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    // Landing on the target within the last step prevents swinging around it. A negative maxDelta
    // moves away from the target.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // The usual closed-form approximation of a critically damped spring.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    // Limiting the distance limits the speed. The target is then moved to match, which is why the
    // overshoot test needs originalTarget.
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        // The result equals the target by now, so the velocity is 0 either way; the condition
        // avoids dividing 0 by 0 when no time has passed.
        velocity = deltaTime > 0.0f ? (result - originalTarget) / deltaTime : 0.0f;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed) {
    // Puts the target on the near side of current: from 350 to 10 it becomes 370, so the result
    // can leave the 0 to 360 range.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

float Round(float value) {
    return std::nearbyint(value);
}  // default rounding mode: ties to even

int RoundToInt(float value) {
    return static_cast<int>(std::nearbyint(value));
}

}  // namespace Mathf

Quaternion AngleAxis(float degrees, Vector3 axis) {
    // The axis may have any length but zero, which cannot be normalized.
    return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(Vector3 degrees) {
    // Roll about z first, then pitch about x, then yaw about y (all world axes).
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) *
           AngleAxis(degrees.z, kForward);
}

namespace {
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // Adding 360 to a tiny negative number can round to exactly 360, which this brings back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& q) {
    // Matrix of Ry * Rx * Rz: m[2][1] (column 2, row 1) = -sin(pitch).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the element slightly past 1, where asin returns NaN.
    float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.9999f) {
        // Both arguments of each atan2 carry the factor cos(pitch), which is positive here and
        // cancels out. Near the poles it approaches 0 and the angles would be noise.
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep roll 0.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(pitch * Mathf::Rad2Deg), Wrap360(yaw * Mathf::Rad2Deg),
            Wrap360(roll * Mathf::Rad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    // A forward without a direction gives the identity; the constructor takes w first.
    if (glm::length(forward) < 1e-6f) return Quaternion(1, 0, 0, 0);
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    // With `up` along forward the cross product vanishes. A mostly vertical forward then takes
    // kForward, any other takes kUp, so the substitute is never parallel to it.
    if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) > 0.5f ? kForward : kUp, f);
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}

// A vector of almost no length has no direction and gives 0. The clamp keeps rounding from handing
// acos a value beyond 1, which would return NaN.
float Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

float Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Mathf::Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

}  // namespace platform
