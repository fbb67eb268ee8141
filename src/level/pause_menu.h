#pragma once
// The pause menu: a touch on the pause button stops game time and shows, over the dimmed level,
// a title and three GUI buttons to resume, restart the level, or leave for the home scene.
// While it shows, `guiler` (the driving controls) is hidden, and shown again on resuming.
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

    void Update() override;
    void OnGUI() override;

  private:
    void Leave();
    bool paused_ = false;
    bool guilerWereShown_ = false;

  public:
    static void Describe(platform::ClassBuilder<pausemenu>& c);
};

}  // namespace level
