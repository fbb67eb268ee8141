#pragma once
// The pause menu: a touch on the pause button stops game time and shows, over the dimmed level,
// a title and three GUI buttons to resume, restart the level, or leave for the home scene.
// While it shows, `guiler` (the driving controls) and `dashboard` (its dials, which would show
// beside the menu's title) are hidden, and each shown again on resuming as it was.
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
class ScreenTexture;
}

namespace level {

class pausemenu : public platform::Component {
  public:
    platform::Ref<platform::ScreenTexture> pauseButton;
    platform::Ref<platform::GameObject> guiler;
    platform::Ref<platform::GameObject> dashboard;

    void Update() override;
    void OnGUI() override;

  private:
    void Leave();
    platform::GameObject* Hidden(int i) const;  // guiler, then dashboard
    bool paused_ = false;
    // Whether `guiler` and `dashboard` were shown when the menu opened.
    bool wereShown_[2] = {false, false};

  public:
    static void Describe(platform::ClassBuilder<pausemenu>& c);
};

}  // namespace level
