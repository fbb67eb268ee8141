#include "platform/host/portrait_notice.h"

#include <algorithm>

#include "platform/gui/gui.h"

namespace platform {

namespace {
// In front of the game's GUI and of an advertisement.
constexpr std::int32_t kNoticeDepth = -2000;
}  // namespace

void PortraitNotice::BeginFrame() {
    if (showing()) engine_.HoldGame();
}

void PortraitNotice::EndGuiPass() {
    if (!showing()) return;
    const float w = static_cast<float>(engine_.screen.width);
    const float h = static_cast<float>(engine_.screen.height);
    const std::int32_t depth = GUI::depth();
    const Color background = GUI::backgroundColor();
    GUI::SetDepth(kNoticeDepth);
    GUI::SetBackgroundColor({0, 0, 0, 1});
    GUI::Box({0, 0, w, h});
    GUIStyle style{
        std::max(12, static_cast<int>(w * 0.06f)), {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    GUI::Label({0, h * 0.4f, w, h * 0.2f}, kText, style);
    GUI::SetBackgroundColor(background);
    GUI::SetDepth(depth);
}

// The notice's text while it shows, else null.
void PortraitNotice::DumpState(nlohmann::json& state) const {
    state["portraitNotice"] = showing() ? nlohmann::json(kText) : nlohmann::json();
}

}  // namespace platform
