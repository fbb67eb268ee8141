#pragma once
// cikisyaziyaz: notes that the back key was held. Nothing acts on it.
#include "platform/core/object.h"

namespace menus {

class cikisyaziyaz : public platform::Component {
  public:
    bool karar = false;

    void Update() override;
    static void Describe(platform::ClassBuilder<cikisyaziyaz>& c);
};

}  // namespace menus
