#pragma once
// Places one on-screen element of a level (panel buttons, box and stars, driving controls,
// timer, pause, camera and exit buttons) for the screen size when the scene starts.
#include <array>

#include "level/panel_settings.h"
#include "level/screen_layout.h"
#include "platform/core/field_codec.h"

namespace level {

enum class LayoutElement {
    menu,
    repetir,
    siguiente,
    kutu,
    yildiz,
    gaz,
    fren,
    vites,
    timer,
    pause,
    cameraa,
    elfreni,
    cikis
};

class BotonesResultado : public PanelSettings {
  public:
    LayoutElement tipoBoton = LayoutElement::menu;

    void Start() override;

    // The rule of an element, or null for a value without one.
    static const LayoutRule* Rule(LayoutElement element);
    static void Describe(platform::ClassBuilder<BotonesResultado>& c);
};

}  // namespace level

template <>
struct platform::EnumNames<level::LayoutElement> {
    static constexpr std::array names{"menu",    "repetir", "siguiente", "kutu",  "yildiz",
                                      "gaz",     "fren",    "vites",     "timer", "pause",
                                      "cameraa", "elfreni", "cikis"};
};
