#pragma once
// How screen textures act as buttons: a touch that begins on them, or, off the phones, the left
// mouse button going down over them. A slide onto a texture or a held finger never counts.
#include <functional>

#include "platform/input/input.h"
#include "platform/screen/screen_elements.h"

namespace platform {

// `touch` began in this frame on `button` (never, without a button).
bool TouchBeganOn(const Touch& touch, const ScreenTexture* button);
// The touches of this frame that began on `button`.
int TouchesBeganOn(const ScreenTexture* button);
// The left mouse button went down in this frame with the mouse on `button`.
bool ClickedOn(const ScreenTexture* button);
// On Android and iPhone, calls `press(true)` once for every touch that began on `button` in
// this frame; elsewhere `press(false)` once for a click on it.
void ForEachPress(const ScreenTexture* button, const std::function<void(bool)>& press);

}  // namespace platform
