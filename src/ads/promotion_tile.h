#pragma once
// A tile that opens the promoted game's store page when touched. It is a control: the engine
// keeps it clear of the other controls and of the banner.
#include <string>

#include "platform/core/object.h"

namespace ads {

class reklam : public platform::Component {
  public:
    void Awake() override;
    void Update() override;
    // "market://details?id=" and the promoted game's package.
    static std::string StoreLink();
    static void Describe(platform::ClassBuilder<reklam>& c);
};

}  // namespace ads
