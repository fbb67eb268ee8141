/*
 * Places the elements of a level-select grid that also holds an advertisement strip. Start finds
 * the rule by the element's value; the grid cells come from GridButton and GridStrip, so a change
 * to those moves this screen too.
 */
#include "menus/menu_layout_with_ad.h"

#include "menus/menu_layout.h"
#include "platform/core/registry.h"

namespace menus {

using namespace platform;
using level::F;
using level::LayoutRule;

namespace {
// Here the advertisement strip takes value 21, so each grid strip's value is one higher.
std::optional<LayoutRule> Rule(f_mainmenu_dizayn::Element element) {
    const int v = static_cast<int>(element);
    if (v >= 0 && v <= 20) return GridButton(v);
    if (v == 21)
        return LayoutRule{[](int W, int) { return F(W) / 1.5f; },
                          [](int W, int) { return F(W) / 13.0f; },
                          [](int W, int) { return F(W) / 28.0f; },
                          [](int, int H) { return F(H) + F(H) / -1.5f; }};
    if (v >= 22 && v <= 41) return GridStrip(v - 22);
    // Reached only by a value outside the enum.
    return std::nullopt;
}
}  // namespace

void f_mainmenu_dizayn::Start() {
    const auto rule = Rule(tipoBoton);
    level::PlaceOwnTexture(*this, rule ? &*rule : nullptr);
}

void f_mainmenu_dizayn::Describe(platform::ClassBuilder<f_mainmenu_dizayn>& c) {
    c.field("tipoBoton", &f_mainmenu_dizayn::tipoBoton);
}

}  // namespace menus
