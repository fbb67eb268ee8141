#pragma once
// Saves the screen as a PNG file next to the data folder when S is pressed.
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace effects {

class screen_shot : public platform::Component {
  public:
    void Update() override;
    platform::Routine save_screen();
    static void Describe(platform::ClassBuilder<screen_shot>& c);
};

}  // namespace effects
