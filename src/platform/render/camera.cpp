/*
 * Computes a camera's view and projection matrices and registers its fields.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace platform {

// The inverse brings world points into the camera's own space, then the scale flips z: a point 5
// ahead ends at z = -5. The object's scale is not used.
Matrix4 Camera::worldToCameraMatrix() const {
    // Our forward is +z; a view looks down -z.
    return glm::scale(Matrix4(1), Vector3(1, 1, -1)) *
           glm::inverse(glm::translate(Matrix4(1), transform().position()) *
                        glm::mat4_cast(transform().rotation()));
}

Matrix4 Camera::projectionMatrix(float aspect) const {
    // glm takes the vertical angle in radians, hence the conversion.
    return glm::perspective(fieldOfView * Mathf::Deg2Rad, aspect, nearClipPlane, farClipPlane);
}

void Camera::Describe(platform::ClassBuilder<Camera>& c) {
    c.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace platform
