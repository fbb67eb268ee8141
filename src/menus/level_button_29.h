#pragma once
// The level-select button of the 29-level game; it activates nothing when a level is chosen.
#include "menus/level_select_button.h"

namespace menus {

class LoadLevelButton1 : public LevelSelectButton<29> {
  public:
    static void Describe(platform::ClassBuilder<LoadLevelButton1>& c);
};

}  // namespace menus
