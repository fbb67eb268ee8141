#pragma once
// SceneButton: a screen-texture button that opens another scene, in the stored language's
// variant when it has one. A language button stores its code under "dil" first, so that the
// scene it opens already speaks that language.
#include <string>

#include "platform/core/object.h"

namespace menus {

class SceneButton : public platform::Component {
  public:
    std::string scene;    // the scene, or its English variant
    std::string sceneTr;  // the Turkish variant; empty when the scene has one variant
    std::string dil;      // the language code stored on a press; empty stores nothing

    void Update() override;
    static void Describe(platform::ClassBuilder<SceneButton>& c);
};

}  // namespace menus
