#pragma once
// How the menu buttons (screen textures) are chosen: by a touch that begins on them, or by the
// left mouse button going down over them.
#include <functional>

#include "platform/input/input.h"
#include "platform/screen/screen_elements.h"

namespace menus {

// `touch` began in this frame on `button`.
bool BeganOn(const platform::Touch& touch, const platform::ScreenTexture* button);
// The left mouse button went down in this frame with the mouse on `button`.
bool ClickedOn(const platform::ScreenTexture* button);
// On Android and iPhone, calls `press(true)` once for every touch that began on `button` in
// this frame; elsewhere `press(false)` once for a click on it.
void ForEachPress(const platform::ScreenTexture* button, const std::function<void(bool)>& press);

}  // namespace menus
