/*
 * Exposes the clip name, which OnEnable reads afresh for each claim.
 */
#include "menus/menu_music.h"

#include "platform/scene/registry.h"

namespace menus {

void MenuMusic::Describe(platform::ClassBuilder<MenuMusic>& c) {
    c.field("clip", &MenuMusic::clip);
}

}  // namespace menus
