#pragma once
// anamenuyadon: the back button to the level select.
#include "platform/core/object.h"

namespace menus {

class anamenuyadon : public platform::Component {
  public:
    void Update() override;
    static void Describe(platform::ClassBuilder<anamenuyadon>& c);
};

}  // namespace menus
