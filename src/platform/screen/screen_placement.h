#pragma once
// Places a screen element for any screen size: anchored to a corner, an edge or the centre of
// the screen (or of another screen texture, as a label is of its button), sized as a share of
// the screen's shorter side with its image's aspect kept, offset in the same unit, or covering
// the screen. A text's font scales the same way, and shrinks to fit the texture it is placed
// on. The element is placed again whenever the screen size or what it follows changes.
#include <optional>
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace platform {

class ScreenPlacement : public Component {
  public:
    // The point of the screen's safe area (or of `relativeTo`'s drawn rectangle; a background's
    // of the whole screen) that the element keeps to,
    // and the element's own point that is put there.
    TextAnchor anchor = TextAnchor::LowerLeft;
    TextAnchor pivot = TextAnchor::LowerLeft;
    Ref<ScreenTexture> relativeTo;
    // In shares of the screen's shorter side (its height in landscape).
    Vector2 offset{0, 0};
    // Width and height in that unit; a zero one follows the image's aspect. Both zero keep
    // the element's own size.
    Vector2 size{0, 0};
    // Width and height as shares of the screen's width and height, when not zero.
    Vector2 screenShare{0, 0};
    // A background: as small as it can be while covering the whole screen, its aspect kept.
    bool cover = false;
    // A text's font size in shares of the shorter side (0 keeps the font size).
    float fontSize = 0;

    void Start() override { Place(); }
    void Update() override { Place(); }

    // Places the element now if the screen or what it follows changed since the last time.
    void Place();

  private:
    struct Inputs {
        int width, height;
        Rect reference;
        const Image* image;
        std::string text;
        bool operator==(const Inputs&) const = default;
    };
    std::optional<Inputs> placed_;

  public:
    static void Describe(platform::ClassBuilder<ScreenPlacement>& c);
};

// The rectangle (screen pixels from the bottom-left) of a `size` put with its `pivot` point at
// the safe area's `anchor` point moved by `offset`; size and offset in shares of the shorter side.
Rect PlaceOnScreen(TextAnchor anchor, TextAnchor pivot, Vector2 offset, Vector2 size);

// Hides the screen texture or text of its object while the game is paused (time scale 0), and
// shows it again once the game runs; a hidden control takes no touches.
class HideWhilePaused : public Component {
  public:
    void Update() override;

  private:
    bool hidden_ = false;
    bool textureWasEnabled_ = false, textWasEnabled_ = false;

  public:
    static void Describe(platform::ClassBuilder<HideWhilePaused>& c);
};

}  // namespace platform
