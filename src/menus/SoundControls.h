#pragma once
// The player's sound settings on a screen: a row of three GUI buttons, "-", the sound's state
// ("SOUND 80%", or "SOUND OFF" when muted) and "+". The middle one mutes and unmutes, the others
// change the volume by a tenth (and unmute). The settings are kept in the saved progress.
// Placed in shares of the screen; in a level it shows only while the game is paused.
#include <string>

#include "platform/core/object.h"

namespace menus {

class SoundControls : public platform::Component {
  public:
    bool whilePaused = false;  // shows only at time scale 0 (beside the pause menu)
    float x = 0.7f;  // the row's top-left corner, in shares of the screen from the top-left
    float y = 0.03f;
    float width = 0.27f;  // the whole row
    float height = 0.09f;

    void OnGUI() override;

    // What the middle button reads for a volume in [0, 1].
    static std::string Caption(float volume, bool muted);
};

}  // namespace menus
