/*
 * Blurs the picture by blending frames into a kept texture, more strongly the faster the object
 * moves along its forward axis. FixedUpdate measures the speed and turns it into speedFactor
 * between 0 and 1; OnRenderImage reads that factor, blends the new frame into accumTexture and
 * copies the result out. The texture therefore carries the picture from one frame to the next.
 */
#include "effects/motion_blur_edge.h"

#include <cmath>

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/render/render_system.h"

namespace effects {

using namespace platform;

void MotionBlurEdge::Awake() {
    myTransform = Ref<Transform>(&transform(), gameObject().lifetime());
}

void MotionBlurEdge::FixedUpdate() {
    // Keeps 0 <= minSpeed <= maxSpeed, so the range divided by below is never negative.
    if (maxSpeed < 0) maxSpeed = 0;
    minSpeed = Mathf::Clamp(minSpeed, 0.0f, maxSpeed);
    Transform& t = myTransform ? *myTransform : transform();
    Vector3 position = t.position();
    // Movement across the forward axis does not count, and backing up counts like driving ahead:
    // 0.5 units forward in a 0.02 s step is a speed of 25.
    speed = std::fabs(glm::dot(t.forward(), position - lastPos)) / Time::deltaTime();
    lastPos = position;
    // Equal limits give no blur instead of a division by zero. With limits 10 and 60, a speed of
    // 35 gives 0.5.
    speedFactor =
        maxSpeed == minSpeed ? 0 : Mathf::Clamp01((speed - minSpeed) / (maxSpeed - minSpeed));
}

void MotionBlurEdge::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    const int w = source.width(), h = source.height();
    // The old picture cannot be blended with one of another size, so a resize starts the
    // accumulation afresh.
    if (!accumTexture || accumTexture->width() != w || accumTexture->height() != h) {
        accumTexture.reset();
        accumTexture = std::make_unique<RenderTexture>(w, h, 0);
        accumTexture->hideFlags = HideFlags::HideAndDontSave;
        // The accumulation starts from the current frame.
        Graphics::Blit(source, *accumTexture);
    }
    // Keywords are global shader state, so switching one on must switch the other off.
    if (debugView) {
        Shader::EnableKeyword("MOTIONBLUREDGE_DEBUG");
        Shader::DisableKeyword("MOTIONBLUREDGE_NORMAL");
    } else {
        Shader::EnableKeyword("MOTIONBLUREDGE_NORMAL");
        Shader::DisableKeyword("MOTIONBLUREDGE_DEBUG");
    }
    endRadius = Mathf::Clamp(endRadius, 0.01f, 10.0f);
    startRadius = Mathf::Clamp(startRadius, 0.01f, 10.0f);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    Shader::SetGlobalVector("_WindowsCorrection", {fw, fh, 0, 0});
    Material& m = material();
    lastMaterial_ = &m;
    m.SetTexture("_MainTex", accumTexture.get());
    // Falls as speed rises: at rest it is 1, and a blurAmount of 0.6 at factor 0.5 gives 0.7.
    m.SetFloat("_AccumOrig", 1 - blurAmount * speedFactor);
    const float s = startRadius * fh * 0.5f;
    const float e = endRadius * fh * 0.5f;
    // With these two values, distance * inv - s * inv runs from 0 at the start radius to 1 at the
    // end radius. For a height of 1000 and radii 0.2 and 1, s is 100, e is 500 and inv 0.0025, so
    // a distance of 300 gives 0.75 - 0.25 = 0.5.
    const float inv = 1 / (e - s);
    m.SetVector("_CenterPos",
                {fw * (centerOffsetX + 0.5f), fh * (centerOffsetY + 0.5f), inv, s * inv});
    m.SetFloat("_TransitionCurve", transitionCurve);
    Graphics::Blit(source, *accumTexture, m);
    Graphics::Blit(*accumTexture, destination);
}

void MotionBlurEdge::OnDisable() {
    ImageEffectBase::OnDisable();
    // The base has just freed the material this points to, so it must not be kept.
    lastMaterial_ = nullptr;
    // Without the old texture, switching the effect on again starts from the current frame rather
    // than a stale one.
    accumTexture.reset();
}

void MotionBlurEdge::Describe(platform::ClassBuilder<MotionBlurEdge>& c) {
    c.field("shader", ShaderField<MotionBlurEdge>())
        .field("blurAmount", &MotionBlurEdge::blurAmount)
        .field("endRadius", &MotionBlurEdge::endRadius)
        .field("startRadius", &MotionBlurEdge::startRadius)
        .field("minSpeed", &MotionBlurEdge::minSpeed)
        .field("maxSpeed", &MotionBlurEdge::maxSpeed)
        .field("centerOffsetX", &MotionBlurEdge::centerOffsetX)
        .field("centerOffsetY", &MotionBlurEdge::centerOffsetY)
        .field("transitionCurve", &MotionBlurEdge::transitionCurve)
        .field("debugView", &MotionBlurEdge::debugView)
        .dump([](const MotionBlurEdge& b, nlohmann::json& out) {
            out["speedFactor"] = b.speedFactor;
            out["speed"] = b.speed;
            out["lastPos"] = FieldCodec<Vector3>::Write(b.lastPos);
            out["accumTexture"] =
                b.accumTexture ? nlohmann::json{b.accumTexture->width(), b.accumTexture->height()}
                               : nlohmann::json(nullptr);
            if (const Material* m = b.effectMaterial()) out["material"] = WriteShaderValues(*m);
        });
}

}  // namespace effects
