/*
 * Lists banergizle before the shared fields, keeping the declared order for 16 levels.
 */
#include "menus/level_button_16.h"

namespace menus {

void LoadLevelButton::Describe(platform::ClassBuilder<LoadLevelButton>& c) {
    c.field("banergizle", &LoadLevelButton::banergizle);
    DescribeLevelSelect<LoadLevelButton, 16>(c);
}

}  // namespace menus
