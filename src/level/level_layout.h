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

// Places the component's own screen texture by its element's layout formula. Where a formula fails
// on some screen shapes (the panel's buttons reach over its stars, the clock's box runs off the
// top) the element keeps its size and moves the least way that mends it; the panel's parts come
// down together below the clock's box (`keepBelow`); the handbrake, whose formula puts it over
// the view ahead, sits in the top band left of the camera button. Elsewhere an element keeps
// its formula's place. Without a texture or a formula nothing moves.
void PlaceElement(const PanelSettings& self, LayoutElement element);

}  // namespace level

template <>
struct platform::EnumNames<level::LayoutElement> {
    static constexpr std::array names{"menu",    "repetir", "siguiente", "kutu",  "yildiz",
                                      "gaz",     "fren",    "vites",     "timer", "pause",
                                      "cameraa", "elfreni", "cikis"};
};
