#pragma once
// telefonmenu: shows the large layout on screens taller than 350 pixels, the small one else.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace menus {

class telefonmenu : public platform::Component {
  public:
    platform::Ref<platform::GameObject> buyuk;
    platform::Ref<platform::GameObject> kucuk;

    void Start() override;
    static void Describe(platform::ClassBuilder<telefonmenu>& c);
};

}  // namespace menus
