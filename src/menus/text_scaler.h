#pragma once
// yazicozunurluk (the text scaler): fits its screen text's font to the screen width when the
// scene starts, and puts the result label in its place.
#include "platform/core/object.h"

namespace menus::textscale {

class yazicozunurluk : public platform::Component {
  public:
    void Start() override;
    static void Describe(platform::ClassBuilder<yazicozunurluk>& c);
};

}  // namespace menus::textscale
