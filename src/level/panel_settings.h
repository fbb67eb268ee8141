#pragma once
// The settings that the level's layout components and the panel buttons share: the object that
// shows an interstitial, sizing values that scenes may set but the layout does not use, and
// the element the panel's parts keep below.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/core/registry.h"

namespace level {

class BotonesResultado;

class PanelSettings : public platform::Component {
  public:
    platform::Ref<platform::GameObject> reklamgosterr;
    float xpos = 0;
    std::int32_t scaledWidth = 0;
    std::int32_t scaledHeight = 0;
    float imageRatio = 0;
    std::int32_t originalWidth = 0;
    std::int32_t originalHeight = 0;
    float screenRatio = 0;
    // A part of the end-of-level panel keeps below this element (the clock's box).
    platform::Ref<BotonesResultado> keepBelow;
};

// Lists the shared settings in a class's field table, in their declared order.
template <class T>
void DescribePanelSettings(platform::ClassBuilder<T>& c) {
    using P = PanelSettings;
    c.field("reklamgosterr",
            static_cast<platform::Ref<platform::GameObject> T::*>(&P::reklamgosterr))
        .field("xpos", static_cast<float T::*>(&P::xpos))
        .field("scaledWidth", static_cast<std::int32_t T::*>(&P::scaledWidth))
        .field("scaledHeight", static_cast<std::int32_t T::*>(&P::scaledHeight))
        .field("imageRatio", static_cast<float T::*>(&P::imageRatio))
        .field("originalWidth", static_cast<std::int32_t T::*>(&P::originalWidth))
        .field("originalHeight", static_cast<std::int32_t T::*>(&P::originalHeight))
        .field("screenRatio", static_cast<float T::*>(&P::screenRatio))
        .field("keepBelow", static_cast<platform::Ref<BotonesResultado> T::*>(&P::keepBelow));
}

}  // namespace level
