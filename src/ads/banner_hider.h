#pragma once
// Hides the menu banner when its object starts (a menu activates it on its way out).
#include "ads/banner_host.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace ads {

class banergizle : public platform::Component {
  public:
    platform::Ref<BannerHost> reklam;

    void Start() override;
    static void Describe(platform::ClassBuilder<banergizle>& c);
};

}  // namespace ads
