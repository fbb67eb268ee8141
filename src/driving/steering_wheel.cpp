/*
 * Turns touches into a steering angle and draws the wheel turned to match. Start lays the wheel
 * out, Update either follows the finger that holds it or lets the angle run back to zero, and
 * OnGUI draws from the same state. Two coordinate systems meet here: wheelPosition_ counts y down
 * from the top for drawing, while wheelCenter_ and the touches count y up from the bottom, hence
 * the flips by the screen height.
 */
#include "driving/steering_wheel.h"

#include <cmath>

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/input/input.h"
#include "platform/math/number_text.h"
#include "platform/screen/screen_elements.h"

namespace driving {

using namespace platform;

namespace {
constexpr Vector2 kScreenUp{0, 1};
}  // namespace

void kontrolmobile::Start() {
    float h = static_cast<float>(Screen::height());
    // Replaces whatever speed the field table gave, so the wheel springs back at kFreeSpeed.
    wheelFreeSpeed = kFreeSpeed;
    wheelBeingHeld_ = false;
    float side = h * kShareOfHeight;
    // The margins count from the safe area's corner, so that a notch never hides the wheel.
    const Rect safe = Screen::safeArea();
    // With a screen 1000 high and a safe area at the origin, side is 500, y is 1000 - 500 - 8 =
    // 492, and the centre below lies 258 up from the bottom.
    wheelPosition_ = {safe.x + kMargin, h - side - safe.y - kMargin, side, side};
    wheelCenter_ = {wheelPosition_.x + wheelPosition_.width * 0.5f,
                    h - wheelPosition_.y - wheelPosition_.height * 0.5f};
    angle = 0;
}

void kontrolmobile::OnDisable() {
    // A hidden wheel (the pause menu up) misses its finger's lifting: it lets go, and springs
    // back once shown again, rather than follow a finger no longer there.
    wheelBeingHeld_ = false;
}

void kontrolmobile::Update() {
    // Written before the touches are handled, so the text carries the angle the previous Update
    // left.
    if (kol) kol->text = FloatText(angle);

    if (wheelBeingHeld_) {
        Vector2 p{0, 0};
        for (const Touch& touch : Input::touches())
            if (touch.fingerId == touchId_) {
                p = touch.position;
                if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
                    wheelBeingHeld_ = false;
            }
        float a = Angle(kScreenUp, p - wheelCenter_);
        // Near the centre a tiny movement swings the direction widely, so it does not steer there.
        if (glm::distance(p, wheelCenter_) > kDeadZone) {
            float d = a - wheelTempAngle_;
            // The angle from straight up grows clockwise on the right half and anticlockwise on
            // the left, so the sign depends on the side. On the right, moving from 30 to 40
            // degrees lowers the angle by 10.
            if (p.x > wheelCenter_.x)
                angle -= d;
            else
                angle += d;
        }
        if (angle > maximumAngle)
            angle = maximumAngle;
        else if (angle < -maximumAngle)
            angle = -maximumAngle;
        // Kept up to date inside the dead zone too, or leaving it would add the whole swing at
        // once.
        wheelTempAngle_ = a;
        return;
    }

    float h = static_cast<float>(Screen::height());
    for (const Touch& touch : Input::touches()) {
        if (touch.phase != TouchPhase::Began) continue;
        if (!wheelPosition_.Contains({touch.position.x, h - touch.position.y})) continue;
        wheelBeingHeld_ = true;
        wheelTempAngle_ = Angle(kScreenUp, touch.position - wheelCenter_);
        touchId_ = touch.fingerId;
    }
    if (angle != 0) {
        float s = wheelFreeSpeed * Time::deltaTime();
        // A step that would pass zero lands on it, or the wheel would jitter about the centre: at
        // 550 a second and 0.02 s the step is 11, so 8 becomes 0.
        if (std::abs(s) > std::abs(angle))
            angle = 0;
        else if (angle > 0)
            angle -= s;
        else
            angle += s;
    }
}

void kontrolmobile::OnGUI() {
    // The matrix is shared GUI state, so it is put back after drawing.
    Matrix4 saved = GUI::matrix();
    Vector2 pivot{wheelPosition_.x + wheelPosition_.width * 0.5f,
                  wheelPosition_.y + wheelPosition_.height * 0.5f};
    GUIUtility::RotateAroundPivot(-angle, pivot + deltaPivot);
    GUI::DrawTexture(wheelPosition_, wheelTexture);
    GUI::SetMatrix(saved);
}

void kontrolmobile::Describe(platform::ClassBuilder<kontrolmobile>& c) {
    c.field("maximumAngle", &kontrolmobile::maximumAngle)
        .field("wheelSize", &kontrolmobile::wheelSize)
        .field("deltaPivot", &kontrolmobile::deltaPivot)
        .field("wheelFreeSpeed", &kontrolmobile::wheelFreeSpeed)
        .field("wheelTexture", &kontrolmobile::wheelTexture)
        .field("angle", &kontrolmobile::angle)
        .field("kol", &kontrolmobile::kol)
        .dump([](const kontrolmobile& k, nlohmann::json& out) {
            out["wheelBeingHeld"] = k.wheelBeingHeld();
            out["wheelPosition"] = FieldCodec<Rect>::Write(k.wheelPosition());
            out["wheelCenter"] = FieldCodec<Vector2>::Write(k.wheelCenter());
            out["wheelTempAngle"] = k.wheelTempAngle();
            out["touchId"] = k.touchId();
        });
}

}  // namespace driving
