#pragma once
// Places a screen texture for the screen size by a rule of four parts. The parts are set one
// after another, width, height, x, y, each read from the texture, changed and written back,
// with the screen size read again for each, so a part a rule leaves out keeps its value.
#include <functional>

namespace platform {
class Component;
class ScreenTexture;
}  // namespace platform

namespace level {

struct LayoutRule {
    // One part from the screen's width and height in pixels.
    using Part = std::function<float(int W, int H)>;
    Part width, height, x, y;
};

void Place(platform::ScreenTexture& texture, const LayoutRule& rule);
// Places the component's own screen texture; without a texture or a rule nothing moves.
void PlaceOwnTexture(const platform::Component& self, const LayoutRule* rule);

// a div b on the pixel counts: truncated toward zero, then a float.
inline float Div(int a, int b) {
    return static_cast<float>(a / b);
}
inline float F(int pixels) {
    return static_cast<float>(pixels);
}

}  // namespace level
