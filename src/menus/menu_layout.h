#pragma once
// Places one element of a menu screen for the screen size when the scene starts: a button or a
// strip of the level-select grid, or the home screen's background and buttons.
#include <array>
#include <optional>

#include "level/screen_layout.h"
#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace menus {

class mainmenu_dizayn : public platform::Component {
  public:
    enum class Element {
        l1,
        l2,
        l3,
        l4,
        l5,
        l6,
        l7,
        l8,
        l9,
        l10,
        l11,
        l12,
        l13,
        l14,
        l15,
        l16,
        l17,
        l18,
        l19,
        l20,
        lsonraki,
        y1,
        y2,
        y3,
        y4,
        y5,
        y6,
        y7,
        y8,
        y9,
        y10,
        y11,
        y12,
        y13,
        y14,
        y15,
        y16,
        y17,
        y18,
        y19,
        y20,
        anasayfaekran,
        start,
        free,
        more,
        exit,
    };
    Element tipoBoton = Element::l1;

    void Start() override;

    // The rule of an element, or none for a value without one.
    static std::optional<level::LayoutRule> Rule(Element element);
    static void Describe(platform::ClassBuilder<mainmenu_dizayn>& c);
};

// The level-select grid: 7 columns and 3 rows of buttons (n = 0 to 20), with a strip under
// each of the first 20 (i = 0 to 19).
level::LayoutRule GridButton(int n);
level::LayoutRule GridStrip(int i);

}  // namespace menus

template <>
struct platform::EnumNames<menus::mainmenu_dizayn::Element> {
    static constexpr std::array names{"l1",    "l2",   "l3",   "l4",  "l5",  "l6",  "l7",
                                      "l8",    "l9",   "l10",  "l11", "l12", "l13", "l14",
                                      "l15",   "l16",  "l17",  "l18", "l19", "l20", "lsonraki",
                                      "y1",    "y2",   "y3",   "y4",  "y5",  "y6",  "y7",
                                      "y8",    "y9",   "y10",  "y11", "y12", "y13", "y14",
                                      "y15",   "y16",  "y17",  "y18", "y19", "y20", "anasayfaekran",
                                      "start", "free", "more", "exit"};
};
