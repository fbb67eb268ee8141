#pragma once
// A tile that opens the promoted game's store page when touched.
#include <string>

#include "platform/core/object.h"

namespace ads {

class reklam : public platform::Component {
  public:
    void Update() override;
    // "market://details?id=" and the promoted game's package.
    static std::string StoreLink();
    static void Describe(platform::ClassBuilder<reklam>& c);
};

}  // namespace ads
