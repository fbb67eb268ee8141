#pragma once
// ORTALA: keeps one screen texture as a 310 by 50 bar, centred, 70 pixels below the top.
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace menus::bar {

class ORTALA : public platform::Component {
  public:
    platform::Ref<platform::ScreenTexture> texture;

    void Update() override;
    static void Describe(platform::ClassBuilder<ORTALA>& c);
};

}  // namespace menus::bar
