#pragma once
// anasayfa (the texture home screen): four screen-texture buttons chosen by touch on phones:
// start, a partner game's store page, the partner's developer page, exit.
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace menus::texture {

class anasayfa : public platform::Component {
  public:
    platform::Ref<platform::ScreenTexture> img_start;
    platform::Ref<platform::ScreenTexture> img_free;
    platform::Ref<platform::ScreenTexture> img_more;
    platform::Ref<platform::ScreenTexture> img_exit;
    platform::Ref<platform::GameObject> banergizle;

    void Start() override;
    void Update() override;
    static void Describe(platform::ClassBuilder<anasayfa>& c);
};

}  // namespace menus::texture
