#pragma once
// ikincimenu: the back button to the home scene. A touch also hides the menu banner.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace menus {

class ikincimenu : public platform::Component {
  public:
    platform::Ref<platform::GameObject> banergizle;

    void Update() override;
    static void Describe(platform::ClassBuilder<ikincimenu>& c);
};

}  // namespace menus
