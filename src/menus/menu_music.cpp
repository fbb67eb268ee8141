/*
 * Registers the clip name that OnEnable uses to claim the music.
 */
#include "menus/menu_music.h"

#include "platform/core/registry.h"

namespace menus {

void MenuMusic::Describe(platform::ClassBuilder<MenuMusic>& c) {
    c.field("clip", &MenuMusic::clip);
}

}  // namespace menus
