/*
 * Maps an element's value to a rule of four functions of the screen size: width, height, x and y.
 * Start looks up the rule and passes it to PlaceOwnTexture. Grid buttons and strips share
 * GridCell, which keeps their columns aligned, while the home buttons differ only in their y
 * divisor.
 */
#include "menus/menu_layout.h"

#include <algorithm>

#include "platform/core/registry.h"

namespace menus {

using namespace platform;
using level::F;
using level::LayoutRule;

namespace {
// Divisors, not fractions: a column lies W / divisor from the middle, negative to the left. With W
// 1050, -5.25 gives 525 - 200 = 325.
constexpr float kColumn[7] = {-1.8f, -2.32f, -3.2f, -5.25f, -14.5f, 20.3f, 5.9f};
constexpr float kButtonRow[3] = {1.9f, 3.7f, 60.0f};
constexpr float kStripRow[3] = {2.21f, 5.0f, -16.5f};

LayoutRule GridCell(int index, float rowDivisor, float heightDivisor) {
    const float column = kColumn[index % 7];
    // The lambdas capture copies because the rule outlives this call.
    return {[](int W, int) { return F(W) / 13.0f; },
            [heightDivisor](int W, int) { return F(W) / heightDivisor; },
            [column](int W, int) { return F(W) * 0.5f + F(W) / column; },
            [rowDivisor](int, int H) { return F(H) * 0.5f + F(H) / rowDivisor; }};
}

// The home screen's column of buttons at the left edge, sized from the height.
LayoutRule HomeButton(float yDivisor) {
    return {[](int, int H) { return F(H) / 2.4f; }, [](int, int H) { return F(H) / 8.42f; },
            [](int W, int) { return F(W) / 40.0f; },
            [yDivisor](int, int H) { return F(H) / yDivisor; }};
}
}  // namespace

LayoutRule GridButton(int n) {
    // Index 9 gives row 1 here and column 2 in GridCell. An n above 20 would read past the three
    // rows.
    return GridCell(n, kButtonRow[n / 7], 13.0f);
}

LayoutRule GridStrip(int i) {
    return GridCell(i, kStripRow[i / 7], 35.0f);
}

std::optional<LayoutRule> mainmenu_dizayn::Rule(Element element) {
    const int v = static_cast<int>(element);
    // These ranges rely on the enum's order: l10 is 9 and y10 is 30, so both reach cell 9. A value
    // inserted among them would shift the rest.
    if (v >= 0 && v <= 20) return GridButton(v);
    if (v >= 21 && v <= 40) return GridStrip(v - 21);
    switch (element) {
        case Element::anasayfaekran:
            // The background's width comes from the height; on a screen wider than that
            // (about 1.83:1) it stretches to the right edge, so that no bare strip shows.
            return LayoutRule{[](int W, int H) { return std::max(F(H) + F(H) / 1.2f, F(W)); },
                              [](int, int H) { return F(H); }, [](int, int) { return 0.0f; },
                              [](int, int) { return 0.0f; }};
        case Element::start:
            return HomeButton(1.4f);
        case Element::free:
            return HomeButton(1.75f);
        case Element::more:
            return HomeButton(2.32f);
        case Element::exit:
            return HomeButton(3.5f);
        default:
            return std::nullopt;
    }
}

void mainmenu_dizayn::Start() {
    // With no rule, PlaceOwnTexture gets a null pointer.
    const auto rule = Rule(tipoBoton);
    ::level::PlaceOwnTexture(*this, rule ? &*rule : nullptr);
}

void mainmenu_dizayn::Describe(platform::ClassBuilder<mainmenu_dizayn>& c) {
    c.field("tipoBoton", &mainmenu_dizayn::tipoBoton);
}

}  // namespace menus
