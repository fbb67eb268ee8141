#pragma once
// A speed-dependent blur toward the screen's edges: each camera image is blended into an
// accumulation that persists from frame to frame, more strongly the faster the camera moves
// along its view.
#include <memory>

#include "effects/image_effect_base.h"
#include "platform/core/ref.h"
#include "platform/math/math.h"

namespace effects {

class MotionBlurEdge : public ImageEffectBase {
  public:
    float blurAmount = 0.8f;
    float endRadius = 0.5f;
    float startRadius = 0.2f;
    float minSpeed = 10;
    float maxSpeed = 60;
    float centerOffsetX = 0;
    float centerOffsetY = 0;
    float transitionCurve = 1;
    bool debugView = false;

    void Awake() override;
    void FixedUpdate() override;
    void OnRenderImage(platform::RenderTexture& source,
                       platform::RenderTexture& destination) override;
    void OnDisable() override;

    // State.
    float speedFactor = 0;
    float speed = 0;
    platform::Vector3 lastPos{0, 0, 0};
    platform::Ref<platform::Transform> myTransform;
    std::unique_ptr<platform::RenderTexture> accumTexture;

    // The effect's material, for the dump and tests (null until the first rendered frame).
    const platform::Material* effectMaterial() const { return lastMaterial_; }

  private:
    const platform::Material* lastMaterial_ = nullptr;

  public:
    static void Describe(platform::ClassBuilder<MotionBlurEdge>& c);
};

}  // namespace effects
