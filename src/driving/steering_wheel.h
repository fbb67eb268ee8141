#pragma once
// The on-screen steering wheel: a finger that begins on it turns it by moving around its
// centre; let go, it springs back at a fixed speed. Every frame it writes its angle into the
// steering text, which the touch input reads back.
#include <cstdint>

#include "platform/core/object.h"

namespace platform {
struct Image;
class ScreenText;
}  // namespace platform

namespace driving {

class kontrolmobile : public platform::Component {
  public:
    float maximumAngle = 500;
    float wheelSize = 60;
    platform::Vector2 deltaPivot{0, 0};
    float wheelFreeSpeed = 100;
    const platform::Image* wheelTexture = nullptr;
    float angle = 0;
    platform::Ref<platform::ScreenText> kol;

    static constexpr float kFreeSpeed = 550;  // degrees per second back to the centre
    static constexpr float kDeadZone = 20;    // pixels around the centre
    static constexpr float kMargin = 8;       // pixels from the safe area's left and bottom edges
    static constexpr float kShareOfHeight = 0.5f;

    void Start() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;
    float GetAngle() const { return angle; }

    bool wheelBeingHeld() const { return wheelBeingHeld_; }
    platform::Rect wheelPosition() const { return wheelPosition_; }
    platform::Vector2 wheelCenter() const { return wheelCenter_; }
    float wheelTempAngle() const { return wheelTempAngle_; }
    std::int32_t touchId() const { return touchId_; }

  private:
    bool wheelBeingHeld_ = false;
    platform::Rect wheelPosition_;
    platform::Vector2 wheelCenter_{0, 0};
    float wheelTempAngle_ = 0;
    std::int32_t touchId_ = -1;

  public:
    static void Describe(platform::ClassBuilder<kontrolmobile>& c);
};

}  // namespace driving
