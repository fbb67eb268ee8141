#include "menus/top_bar.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace menus::bar {

using namespace platform;

void ORTALA::Update() {
    if (!texture) return;
    // Centred on last frame's width, which is 310 from the second frame on.
    float w = texture->pixelInset.width;
    texture->pixelInset = {static_cast<float>(Screen::width() / 2) + w * -0.5f,
                           static_cast<float>(Screen::height() - 70), 310, 50};
}

void ORTALA::Describe(platform::ClassBuilder<ORTALA>& c) {
    c.field("texture", &ORTALA::texture);
}

}  // namespace menus::bar
