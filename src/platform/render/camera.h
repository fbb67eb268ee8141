#pragma once
// A camera draws the scene from its object's transform. Every enabled camera on an active
// object draws each frame, in order of depth (lowest first), each over the one before.
#include <vector>

#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, in degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // World to view space, looking down the view's -z as OpenGL does.
    Matrix4 worldToCameraMatrix() const;
    Matrix4 projectionMatrix(float aspect) const;
    static void Describe(platform::ClassBuilder<Camera>& c);
};

}  // namespace platform
