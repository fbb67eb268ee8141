#pragma once
// The truck's input on a touch screen: pedals, handbrake and gear buttons hit-tested against
// the frame's touches, and the steering read back from the text the steering wheel writes.
#include <cstdint>
#include <optional>

#include "platform/core/field_codec.h"
#include "platform/core/ref.h"
#include "platform/vehicle/car_controller.h"

namespace platform {
class ScreenText;
class ScreenTexture;
}  // namespace platform

namespace driving {

struct TouchButton {
    platform::Ref<platform::ScreenTexture> texture;
    float alphaButtonDown = 0.2f;
    float alphaButtonReleased = 0.3f;
};

class MobileCarController : public platform::CarController {
  public:
    // A scene may leave a button out by writing null for it.
    std::optional<TouchButton> throttleButton = TouchButton{};
    std::optional<TouchButton> brakeButton = TouchButton{};
    std::optional<TouchButton> handbrakeButton = TouchButton{};
    std::optional<TouchButton> gearUpButton = TouchButton{};
    std::optional<TouchButton> gearDownButton = TouchButton{};
    platform::Ref<platform::ScreenText> volante;

    static constexpr float kPressedAlpha = 0.37f;
    static constexpr float kReleasedAlpha = 0.47f;
    static constexpr float kSteeringDivisor = -500;

    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, std::int32_t& targetGear) override;

    // The steering text as a number, read without the locale; a text that is not wholly a
    // number reads as 0.
    static float ParseSteering(const std::string& text);
    static void Describe(platform::ClassBuilder<MobileCarController>& c);
};

}  // namespace driving

template <>
struct platform::FieldCodec<std::optional<driving::TouchButton>> {
    static std::string TypeName() { return "touch button or none"; }
    static void Read(const nlohmann::json& j, std::optional<driving::TouchButton>& out,
                     FieldContext& ctx);
    static nlohmann::json Write(const std::optional<driving::TouchButton>& b);
};
