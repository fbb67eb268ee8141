#pragma once
// Places one element of a level-select screen with an advertisement strip for the screen size
// when the scene starts: a button or a strip of the grid, or the strip for the advertisement.
#include <array>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"

namespace menus {

class f_mainmenu_dizayn : public platform::Component {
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
        reklam,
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
    };
    Element tipoBoton = Element::l1;

    void Start() override;
    static void Describe(platform::ClassBuilder<f_mainmenu_dizayn>& c);
};

}  // namespace menus

template <>
struct platform::EnumNames<menus::f_mainmenu_dizayn::Element> {
    static constexpr std::array names{
        "l1",  "l2",  "l3",  "l4",  "l5",  "l6",  "l7",  "l8",  "l9",  "l10",      "l11",
        "l12", "l13", "l14", "l15", "l16", "l17", "l18", "l19", "l20", "lsonraki", "reklam",
        "y1",  "y2",  "y3",  "y4",  "y5",  "y6",  "y7",  "y8",  "y9",  "y10",      "y11",
        "y12", "y13", "y14", "y15", "y16", "y17", "y18", "y19", "y20"};
};
