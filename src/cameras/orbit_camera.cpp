/*
 * Yaw and pitch live in x and y as plain degrees, taken from the object's rotation at the start
 * and changed by mouse input afterwards. Each late update applies input, limits distance and
 * pitch, and rebuilds rotation and position from those numbers, so a turn given to the transform
 * by other code lasts only until then.
 */
#include "cameras/orbit_camera.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace cameras {

using namespace platform;

void camera::Start() {
    Vector3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
    // Physics never turns the camera.
    if (auto* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
}

void camera::LateUpdate() {
    if (!cam_target) return;
    if (Input::GetMouseButton(2)) {
        x = x + Input::GetAxis("Mouse X") * x_speed * 0.02f;
        // Subtracted, so a positive mouse axis lowers the pitch angle.
        y = y - Input::GetAxis("Mouse Y") * y_speed * 0.02f;
    }
    cam_distance = cam_distance + Input::GetAxis("Mouse ScrollWheel") * -20.0f * Time::deltaTime() *
                                      static_cast<float>(zoom_rate);
    // Both limits default to 12, which pins the distance there until they are set apart.
    cam_distance = Mathf::Clamp(cam_distance, static_cast<float>(min_cam_distance),
                                static_cast<float>(max_cam_distance));
    // Runs without input too, so the pitch taken in Start is also brought within the limits.
    y = ClampAngle(y, static_cast<float>(y_min_limit), static_cast<float>(y_max_limit));
    Quaternion rotation = Euler(y, x, 0);
    Vector3 position = cam_target->position() + Vector3(0, cam_target_height, 0) -
                       (rotation * kForward) * cam_distance;
    transform().SetRotation(rotation);
    transform().SetPosition(position);
}

// For example, 370 becomes 10 before clamping, while 800 becomes 440 and ends at max.
float camera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

void camera::Describe(platform::ClassBuilder<camera>& c) {
    c.field("cam_target", &camera::cam_target)
        .field("cam_target_height", &camera::cam_target_height)
        .field("cam_distance", &camera::cam_distance)
        .field("max_cam_distance", &camera::max_cam_distance)
        .field("min_cam_distance", &camera::min_cam_distance)
        .field("x_speed", &camera::x_speed)
        .field("y_speed", &camera::y_speed)
        .field("y_min_limit", &camera::y_min_limit)
        .field("y_max_limit", &camera::y_max_limit)
        .field("zoom_rate", &camera::zoom_rate)
        .field("x", &camera::x)
        .field("y", &camera::y);
}

}  // namespace cameras
