/*
 * Lists the button's own banergizle field, then the level-select fields for 16 levels.
 */
#include "menus/LoadLevelButton.h"

namespace menus {

void LoadLevelButton::Describe(platform::ClassBuilder<LoadLevelButton>& c) {
    c.field("banergizle", &LoadLevelButton::banergizle);
    DescribeLevelSelect<LoadLevelButton, 16>(c);
}

}  // namespace menus
