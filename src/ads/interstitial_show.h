#pragma once
// Shows the interstitial requested last when its object starts, on the attempts that show
// one, as soon as it has loaded.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ads {

class r_reklamgoster : public platform::Component {
  public:
    std::int32_t carpmasayisi = 0;

    void Start() override;
    // Tests the shared interstitial now and then once a frame until it can be shown.
    platform::Routine ReklamiGoster();
    static void Describe(platform::ClassBuilder<r_reklamgoster>& c);
};

}  // namespace ads
