#include "menus/home_style.h"

#include <algorithm>

#include "platform/core/facades.h"
#include "platform/gui/gui.h"

namespace menus {

using namespace platform;

void UseHomeStyle() {
    GUI::skin().button.fontSize =
        static_cast<std::int32_t>((static_cast<float>(Screen::width()) / 800.0f) * 25.0f);
    GUI::SetBackgroundColor({0, 0, 0, 1});
}

float HomeColumnX(float x, float width) {
    const Rect safe = Screen::safeArea();
    // Kept off the edge by the margin the texture home keeps on its left, W / 40.
    const float margin = static_cast<float>(Screen::width()) / 40.0f;
    return std::min(x, safe.x + safe.width - width - margin);
}

}  // namespace menus
