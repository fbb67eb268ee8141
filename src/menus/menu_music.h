#pragma once
// Music on a menu screen: it plays while the screen is up, and goes on without a break to the
// next screen that plays the same music.
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/core/object.h"

namespace menus {

class MenuMusic : public platform::Component {
  public:
    std::string clip = "music";

    void OnEnable() override { claim_.emplace(clip); }
    void OnDisable() override { claim_.reset(); }

  private:
    std::optional<platform::MusicClaim> claim_;

  public:
    static void Describe(platform::ClassBuilder<MenuMusic>& c);
};

}  // namespace menus
