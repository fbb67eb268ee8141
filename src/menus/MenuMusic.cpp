/*
 * Registers MenuMusic by name during static initialization, with clip as its described field.
 */
#include "menus/MenuMusic.h"

#include "platform/scene/registry.h"

namespace menus {

namespace {
const platform::Registration<MenuMusic> kRegistration("MenuMusic", [](auto& c) {
    c.field("clip", &MenuMusic::clip);
});
}  // namespace

}  // namespace menus
