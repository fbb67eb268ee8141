#pragma once
// Elements drawn over the 3D view: screen textures, screen texts, and texts placed in the 3D
// scene. A screen element's anchor is its object's position in screen fractions (0 to 1 from
// the bottom-left); pixel rectangles are measured from that anchor, with y growing upward.
#include <array>
#include <string>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/math/math.h"
#include "platform/text/text_anchor.h"

namespace platform {

struct Image;

class ScreenTexture : public Component {
  public:
    const Image* texture = nullptr;
    Rect pixelInset{0, 0, 0, 0};
    Color color{1, 1, 1, 1};
    // A control drawn over others takes the touches on it: the ones below it do not see them.
    bool blocksTouches = false;
    // Where the engine moved the control, in pixels, to keep it clear of the others; the
    // rectangle its layout formula set stays as it was.
    Vector2 spacing{0, 0};

    // The anchor in pixels, from the current screen size.
    Vector2 Anchor() const;
    // The rectangle as drawn, in screen pixels from the bottom-left, spacing included.
    Rect DrawnRect() const;
    // Whether the texture is drawn: enabled, on an active object.
    bool Shown() const { return isActiveAndEnabled(); }
    // Whether a touch at a screen point (pixels, origin bottom-left) reaches this texture: it is
    // shown, the point lies inside its drawn rectangle, and no control drawn over it takes it.
    bool HitTest(Vector2 screenPoint) const;
    bool HitTest(Vector3 screenPoint) const { return HitTest(Vector2(screenPoint)); }
    static void Describe(platform::ClassBuilder<ScreenTexture>& c);
};

class ScreenText : public Component {
  public:
    std::string text;
    std::int32_t fontSize = 0;  // 0: the default size
    Color color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::UpperLeft;
    Vector2 pixelOffset{0, 0};

    // Where the text is anchored, in screen pixels from the bottom-left.
    Vector2 ScreenPosition() const;
    // The box the text covers on screen, in pixels from the bottom-left.
    Rect DrawnRect() const;
    static void Describe(platform::ClassBuilder<ScreenText>& c);
};

// The size in pixels of a text in the game's font at a font size (0: the default size), one
// line per line of the text; an estimate from the font size when the font cannot be read.
Vector2 TextExtent(std::string_view text, int fontSize);

// A text that stands in the 3D scene (an on-board readout, for example).
class TextMesh : public Component {
  public:
    std::string text;
    std::int32_t fontSize = 0;
    float characterSize = 1;
    Color color{1, 1, 1, 1};
    TextAnchor anchor = TextAnchor::MiddleCenter;
    static void Describe(platform::ClassBuilder<TextMesh>& c);
};

}  // namespace platform
