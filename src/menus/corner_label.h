#pragma once
// yazicozunurluk (the corner label): "Hello World!" near the bottom-right corner, placed for
// the screen size the scene started with.
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace menus::cornerlabel {

class yazicozunurluk : public platform::Component {
  public:
    void Start() override;
    void OnGUI() override;

    platform::Vector2 screenResolution{0, 0};
    static void Describe(platform::ClassBuilder<yazicozunurluk>& c);
};

}  // namespace menus::cornerlabel
