#pragma once
// The player's sound settings on a screen: a row of three GUI buttons, "-", the sound's state
// ("SOUND 80%", or "SOUND OFF" when muted) and "+". The middle one mutes and unmutes, the others
// change the volume by a tenth (and unmute). The settings are kept in the saved progress.
// Placed at a corner in shares of the screen's shorter side, as the screen elements are, so
// that it keeps its size and its distance from the corner on every screen; in a level it shows
// only while the game is paused.
#include <string>

#include "platform/core/object.h"
#include "platform/screen/screen_elements.h"

namespace menus {

class SoundControls : public platform::Component {
  public:
    bool whilePaused = false;  // shows only at time scale 0 (beside the pause menu)
    // The screen's point that the row's same point keeps to, and how far from it the row
    // stands (y upward), in shares of the shorter side.
    platform::TextAnchor anchor = platform::TextAnchor::UpperRight;
    platform::Vector2 offset{-0.02f, -0.02f};
    platform::Vector2 size{0.45f, 0.1f};  // the whole row

    void OnGUI() override;

    // What the middle button reads for a volume in [0, 1].
    static std::string Caption(float volume, bool muted);
    static void Describe(platform::ClassBuilder<SoundControls>& c);
};

}  // namespace menus
