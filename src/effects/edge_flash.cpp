/*
 * Recomputes the frame's colour from the latest hit at every Update, keeping no timer of its own.
 */
#include "effects/edge_flash.h"

#include "platform/core/registry.h"

namespace effects {

using namespace platform;

float EdgeFlash::Opacity(float felt, float age) const {
    // Also covers a zero duration, which would otherwise be divided by below.
    if (felt <= 0 || age < 0 || age >= duration) return 0;
    // By the defaults, a hit felt at 0.5 shows 0.9 * 0.5 * 0.75 = 0.3375 after 0.1 s.
    const float fade = 1 - age / duration;
    return color.a * felt * fade;
}

void EdgeFlash::Start() {
    if (auto* frame = GetComponent<ScreenTexture>()) frame_ = frame->ref<ScreenTexture>();
    Update();
}

void EdgeFlash::Update() {
    if (!frame_) return;
    const float opacity = impacts ? Opacity(impacts->felt(), impacts->age()) : 0;
    frame_->color = Color{color.r, color.g, color.b, opacity};
    frame_->SetEnabled(opacity > 0.01f);
}

void EdgeFlash::Describe(platform::ClassBuilder<EdgeFlash>& c) {
    c.field("impacts", &EdgeFlash::impacts)
        .field("color", &EdgeFlash::color)
        .field("duration", &EdgeFlash::duration, FieldRange{0, 10});
}

}  // namespace effects
