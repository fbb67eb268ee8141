#pragma once
// The loading scene's component: starts a fresh attempt and opens the chosen level.
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace level {

class LoadLevel : public platform::Component {
  public:
    std::string levelToLoad;
    platform::Ref<platform::Transform> reklam;

    void Start() override;
    static std::string LevelId(const std::string& name);
    static void Describe(platform::ClassBuilder<LoadLevel>& c);
};

}  // namespace level
