#pragma once
// The handbrake button's look: its image and a companion object switch on when a touch
// begins on it and off when a touch ends on it. The braking itself comes from the touch input.
#include <cstdint>

#include "platform/core/object.h"

namespace platform {
struct Image;
}

namespace driving {

class elfreni : public platform::Component {
  public:
    const platform::Image* elfrenion = nullptr;
    const platform::Image* elfrenioff = nullptr;
    platform::Ref<platform::GameObject> far;

    static std::int32_t durum;

    void Start() override;
    void Update() override;
    static void Describe(platform::ClassBuilder<elfreni>& c);
};

}  // namespace driving
