/*
 * Turns the frame's touches and the wheel's text into the values GetInput hands back by reference.
 * Pedals and handbrake follow touches that rest on them, while the gear buttons react only to a
 * touch that begins. The same pass sets each button's alpha: Press shows a hit, and the end of
 * GetInput restores the buttons left untouched. The codec at the bottom moves the optional buttons
 * named in Describe to and from JSON.
 */
#include "driving/mobile_car_controller.h"

#include <cmath>
#include <optional>

#include "platform/core/facades.h"
#include "platform/math/number_text.h"
#include "platform/screen/screen_elements.h"
#include "platform/vehicle/controller_fields.h"

namespace driving {

using namespace platform;

namespace {

// Dereferences both the optional and its texture unchecked, so callers must have passed Usable
// first.
void SetAlpha(const std::optional<TouchButton>& button, float alpha) {
    button->texture->color.a = alpha;
}

bool Usable(const std::optional<TouchButton>& button) {
    return button && button->texture;
}

// Whether the touch lies on the button; a hit shows the pressed alpha.
bool Press(const std::optional<TouchButton>& button, Vector2 at) {
    if (!Usable(button) || !button->texture->HitTest(at)) return false;
    SetAlpha(button, MobileCarController::kPressedAlpha);
    return true;
}

}  // namespace

float MobileCarController::ParseSteering(const std::string& text) {
    std::optional<float> value = ParseFloat(text);
    // "inf" and "nan" read as floats, but no wheel angle is one, and they would wreck the physics.
    return value && std::isfinite(*value) ? *value : 0;
}

void MobileCarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn,
                                   float& handbrakeIn, float& clutchIn, bool& startEngineIn,
                                   std::int32_t& targetGear) {
    // Written on every call because the caller's variables may hold anything; touch offers no
    // clutch and no starter.
    clutchIn = 0;
    startEngineIn = false;
    // A text of "-250" gives -250 / -500 = 0.5. Nothing clamps the result here, so a text beyond
    // 500 either way gives more than 1 in size.
    steerIn = (volante ? ParseSteering(volante->text) : 0.0f) / kSteeringDivisor;

    // Cleared once before the loop, so one finger on a pedal is enough and the order of the
    // touches does not matter.
    throttleIn = brakeIn = handbrakeIn = 0;
    bool gearUp = false, gearDown = false;
    for (const Touch& touch : Input::touches()) {
        // A finger that slides onto a pedal from elsewhere counts too, since every phase but the
        // last is accepted.
        if (touch.phase != TouchPhase::Ended) {
            if (Press(throttleButton, touch.position)) throttleIn = 1;
            if (Press(brakeButton, touch.position)) brakeIn = 1;
            if (Press(handbrakeButton, touch.position)) handbrakeIn = 1;
        }
        // Tested on the first frame of a touch alone; a resting finger would otherwise ask for
        // another gear every frame.
        if (touch.phase == TouchPhase::Began) {
            if (Press(gearUpButton, touch.position)) gearUp = true;
            if (Press(gearDownButton, touch.position)) gearDown = true;
        }
    }

    // From the gear it is going to: a tap during a shift goes one further.
    targetGear = drivetrain ? drivetrain->nextGear() : 0;
    // Both buttons tapped in one frame cancel out. With a next gear of 3, up alone asks for 4 and
    // down alone for 2; no limit is applied here.
    if (gearUp && !gearDown) targetGear += 1;
    if (gearDown && !gearUp) targetGear -= 1;

    // Done after all touches have been seen: inside the loop, a second finger elsewhere would undo
    // the pressed look of the first.
    if (Usable(throttleButton) && throttleIn == 0) SetAlpha(throttleButton, kReleasedAlpha);
    if (Usable(brakeButton) && brakeIn == 0) SetAlpha(brakeButton, kReleasedAlpha);
    if (Usable(handbrakeButton) && handbrakeIn == 0) SetAlpha(handbrakeButton, kReleasedAlpha);
    if (Usable(gearUpButton) && !gearUp) SetAlpha(gearUpButton, kReleasedAlpha);
    if (Usable(gearDownButton) && !gearDown) SetAlpha(gearDownButton, kReleasedAlpha);
}

void MobileCarController::Describe(platform::ClassBuilder<MobileCarController>& c) {
    c.field("throttleButton", &MobileCarController::throttleButton)
        .field("brakeButton", &MobileCarController::brakeButton)
        .field("handbrakeButton", &MobileCarController::handbrakeButton)
        .field("gearUpButton", &MobileCarController::gearUpButton)
        .field("gearDownButton", &MobileCarController::gearDownButton)
        .field("volante", &MobileCarController::volante);
    CarControllerFields(c);
}

}  // namespace driving

namespace platform {

void FieldCodec<std::optional<driving::TouchButton>>::Read(const nlohmann::json& j,
                                                           std::optional<driving::TouchButton>& out,
                                                           FieldContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return;
    }
    if (!j.is_object()) ThrowWrongType("an object or null", j);
    // Starts from the struct's defaults, so a member absent from the JSON gets its default and not
    // what `out` held. Filling a local also leaves `out` untouched when a member throws.
    driving::TouchButton button;
    for (auto& [key, value] : j.items()) {
        if (key == "texture")
            FieldCodec<Ref<ScreenTexture>>::Read(value, button.texture, ctx);
        else if (key == "alphaButtonDown")
            FieldCodec<float>::Read(value, button.alphaButtonDown, ctx);
        else if (key == "alphaButtonReleased")
            FieldCodec<float>::Read(value, button.alphaButtonReleased, ctx);
        else
            throw FieldError("unknown member '" + key + "'");
    }
    out = button;
}

nlohmann::json FieldCodec<std::optional<driving::TouchButton>>::Write(
    const std::optional<driving::TouchButton>& b) {
    // An absent button becomes JSON null, which Read turns back into an empty optional.
    if (!b) return nullptr;
    return {{"texture", FieldCodec<Ref<ScreenTexture>>::Write(b->texture)},
            {"alphaButtonDown", b->alphaButtonDown},
            {"alphaButtonReleased", b->alphaButtonReleased}};
}

}  // namespace platform
