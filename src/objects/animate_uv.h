#pragma once
// Scrolls the colour texture and the normal map of one of its object's materials, as for a
// river. The offsets follow the game clock, so every river with the same settings shows the
// same offsets.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
class MeshRenderer;
}

namespace objects {

class animate_uv : public platform::Component {
  public:
    float river_speed = 0.5f;  // texture units per second for the normal map; colour at half
    std::int32_t material_index = 0;
    platform::Ref<platform::MeshRenderer> myRenderer;

    void Awake() override;
    void Start() override;
    void Update() override;
    static void Describe(platform::ClassBuilder<animate_uv>& c);
};

}  // namespace objects
