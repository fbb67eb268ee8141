/*
 * Describes just the shared level-select fields, sized for 29 levels.
 */
#include "menus/level_button_29.h"

namespace menus {

void LoadLevelButton1::Describe(platform::ClassBuilder<LoadLevelButton1>& c) {
    DescribeLevelSelect<LoadLevelButton1, 29>(c);
}

}  // namespace menus
