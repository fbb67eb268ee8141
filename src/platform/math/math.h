#pragma once
// The world's conventions on top of GLM. y is up, forward is (0, 0, 1), Euler angles are in
// degrees (x pitch, y yaw, z roll) and are applied roll about z first, then pitch about x, then
// yaw about y, all about the world axes. A positive pitch turns forward downward.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
    // Left and top edges inclusive, right and bottom exclusive; a negative size spans backwards.
    bool Contains(Vector2 point) const;
};

inline constexpr Vector3 kForward{0, 0, 1};
inline constexpr Vector3 kUp{0, 1, 0};
inline constexpr Vector3 kRight{1, 0, 0};

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

float Clamp(float value, float min, float max);
float Clamp01(float value);
int Clamp(int value, int min, int max);
float Lerp(float a, float b, float t);
// Interpolates by the shorter way round, in degrees.
float LerpAngle(float a, float b, float t);
// The shortest signed difference from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
float Repeat(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
// Critically damped spring toward target; velocity is kept by the caller between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 3.4e38f);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float deltaTime, float maxSpeed = 3.4e38f);
// Nearest integer, ties to even.
int RoundToInt(float value);
float Round(float value);
}  // namespace Mathf

// Rotation from Euler angles in degrees, in the world's order.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
// Euler angles in degrees, each in [0, 360), that Euler() turns back into the same rotation.
Vector3 EulerAngles(const Quaternion& rotation);
Quaternion AngleAxis(float degrees, Vector3 axis);
// Rotation whose forward is `forward` and whose up is as close to `up` as it can be.
Quaternion LookRotation(Vector3 forward, Vector3 up = kUp);
// The unsigned angle between two vectors, in degrees (0 to 180).
float Angle(Vector2 from, Vector2 to);
float Angle(Vector3 from, Vector3 to);

}  // namespace platform
