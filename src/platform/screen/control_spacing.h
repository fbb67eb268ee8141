#pragma once
// Keeps the screen's touch controls apart. Layout formulas made for one screen shape may put
// two controls over each other, or a control partly off the screen or under a notch, on
// another: each frame, where two shown controls overlap or one leaves the safe area, the one
// that needs the smaller shift moves by the smallest shift that clears every other control and
// keeps it whole inside the screen's safe area. A control that
// collides with nothing keeps the place its formula gave it.
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/services.h"
#include "platform/math/math.h"

namespace platform {

class Engine;
class ScreenTexture;

// Whether two rectangles share more than a pixel's sliver.
bool Overlapping(const Rect& a, const Rect& b);

// The place nearest `moving` that overlaps none of `others` and lies whole inside `bounds`, or
// nothing when no such place exists.
std::optional<Rect> NearestClearPlace(const Rect& moving, const std::vector<Rect>& others,
                                      const Rect& bounds);

// Moves the controls (rectangles in screen pixels) apart as above, and clear of the `fixed`
// areas that never move, and returns their new places; the ones that clash with nothing come
// back as they were.
std::vector<Rect> SpacedApart(std::vector<Rect> controls, const std::vector<Rect>& fixed,
                              const Rect& bounds);

// Applies SpacedApart each frame to the active scene's shown screen textures that take touches,
// before anything is drawn or touched. The fixed areas (a banner over the screen) come from the
// host, which knows the services that draw them.
class ControlSpacing : public Subsystem {
  public:
    using Areas = std::function<std::vector<Rect>()>;
    ControlSpacing(Engine& engine, Areas fixed) : engine_(engine), fixed_(std::move(fixed)) {}
    void Render() override;

  private:
    Engine& engine_;
    Areas fixed_;
    // The scene's screen textures, listed again only when its change mark moves.
    std::uint64_t listedChanges_ = ~std::uint64_t(0);
    std::vector<ScreenTexture*> textures_;
    // The last spacing's input and output: the same rectangles space the same way, and most
    // frames move no control.
    struct Spaced {
        std::vector<Rect> rects, fixed, spaced;
        Rect bounds{};
    } last_;
};

}  // namespace platform
