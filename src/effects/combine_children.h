#pragma once
// Merges the static meshes below its object when the scene starts, one mesh per material, to
// draw the scenery with fewer draw calls.
#include "platform/core/object.h"

namespace effects {

class CombineChildren : public platform::Component {
  public:
    bool generateTriangleStrips = true;

    void Start() override;
    static void Describe(platform::ClassBuilder<CombineChildren>& c);
};

}  // namespace effects
