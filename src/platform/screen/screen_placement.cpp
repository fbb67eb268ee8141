#include "platform/screen/screen_placement.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/resources/resources.h"

namespace platform {

namespace {

// A label keeps this share of its texture free on either side; a text of the screen's.
constexpr float kLabelFill = 0.86f, kScreenFill = 0.94f;

// Where a point of the nine lies in a rectangle.
Vector2 PointOf(const Rect& r, TextAnchor point) {
    // The enum runs row by row from the upper left: MiddleRight is 5, so column 2 and row 1, the
    // right edge at half height. Row 0 is the top edge because y grows upward.
    const int column = static_cast<int>(point) % 3, row = static_cast<int>(point) / 3;
    return {r.x + r.width * 0.5f * static_cast<float>(column),
            r.y + r.height * (1.0f - 0.5f * static_cast<float>(row))};
}

// A missing or empty image counts as square, so the aspect is never zero where Place divides by
// it.
float AspectOf(const Image* image) {
    return image && image->width > 0 && image->height > 0
               ? static_cast<float>(image->width) / static_cast<float>(image->height)
               : 1.0f;
}

float ShorterSide() {
    return static_cast<float>(std::min(Screen::width(), Screen::height()));
}

}  // namespace

Rect PlaceOnScreen(TextAnchor anchor, TextAnchor pivot, Vector2 offset, Vector2 size) {
    const Vector2 wh = size * ShorterSide();
    const Vector2 corner = PointOf(Screen::safeArea(), anchor) + offset * ShorterSide() -
                           PointOf({0, 0, wh.x, wh.y}, pivot);
    return {corner.x, corner.y, wh.x, wh.y};
}

void ScreenPlacement::Place() {
    const int W = Screen::width(), H = Screen::height();
    auto* texture = GetComponent<ScreenTexture>();
    auto* text = GetComponent<ScreenText>();
    if (!texture && !text) return;
    const Rect screen{0, 0, static_cast<float>(W), static_cast<float>(H)};
    // A background covers the whole screen; anything else keeps to the safe area, clear of a
    // notch and the rounded corners.
    const bool background = cover || screenShare.x > 0 || screenShare.y > 0;
    const Rect frame = background ? screen : Screen::safeArea();
    const Rect reference = relativeTo ? relativeTo->DrawnRect() : frame;
    const Inputs now{W, H, reference, texture ? texture->texture : nullptr,
                     text ? text->text : std::string()};
    if (placed_ == now) return;
    placed_ = now;

    const float unit = ShorterSide();
    const Vector2 at = PointOf(reference, anchor) + offset * unit;
    if (texture) {
        const float aspect = AspectOf(texture->texture);
        Vector2 wh{texture->pixelInset.width, texture->pixelInset.height};
        if (cover) {
            wh.x = std::max(screen.width, screen.height * aspect);
            wh.y = wh.x / aspect;
        } else if (screenShare.x > 0 || screenShare.y > 0) {
            wh = {screenShare.x * screen.width, screenShare.y * screen.height};
        } else if (size.x > 0 || size.y > 0) {
            wh = size * unit;
        }
        if (wh.x <= 0 && wh.y > 0) wh.x = wh.y * aspect;
        if (wh.y <= 0 && wh.x > 0) wh.y = wh.x / aspect;
        const Vector2 corner = at - (PointOf({0, 0, wh.x, wh.y}, pivot));
        const Vector2 origin = texture->Anchor();
        texture->pixelInset = {corner.x - origin.x, corner.y - origin.y, wh.x, wh.y};
    }
    if (text) {
        if (fontSize > 0) {
            // Words placed inside a texture (the same point of both, a label on its button)
            // stay inside it; any text stays on the screen. The font shrinks until they fit.
            const float room = relativeTo && anchor == pivot ? reference.width * kLabelFill
                                                             : frame.width * kScreenFill;
            int font = std::max(1, static_cast<int>(std::lround(fontSize * unit)));
            while (font > 1 && TextExtent(text->text, font).x > room) --font;
            text->fontSize = font;
        }
        text->anchor = pivot;
        const Vector3 p = transform().position();
        text->pixelOffset = {at.x - p.x * screen.width, at.y - p.y * screen.height};
    }
}

void HideWhilePaused::Update() {
    const bool paused = Time::timeScale() == 0;
    if (paused == hidden_) return;
    hidden_ = paused;
    auto* texture = GetComponent<ScreenTexture>();
    auto* text = GetComponent<ScreenText>();
    // Back as they were: an element the scene keeps hidden stays hidden.
    if (paused) {
        // Remembered only on the way into a pause. The early return above means these flags are
        // not read before a first pause has set them.
        textureWasEnabled_ = texture && texture->enabled();
        textWasEnabled_ = text && text->enabled();
    }
    if (texture) texture->SetEnabled(!paused && textureWasEnabled_);
    if (text) text->SetEnabled(!paused && textWasEnabled_);
}

void ScreenPlacement::Describe(platform::ClassBuilder<ScreenPlacement>& c) {
    c.field("anchor", &ScreenPlacement::anchor)
        .field("pivot", &ScreenPlacement::pivot)
        .field("relativeTo", &ScreenPlacement::relativeTo)
        .field("offset", &ScreenPlacement::offset)
        .field("size", &ScreenPlacement::size)
        .field("screenShare", &ScreenPlacement::screenShare)
        .field("cover", &ScreenPlacement::cover)
        .field("fontSize", &ScreenPlacement::fontSize);
}

void HideWhilePaused::Describe(platform::ClassBuilder<HideWhilePaused>&) {}

}  // namespace platform
