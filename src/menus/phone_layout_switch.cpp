/*
 * Chooses between two layouts once, at start, so a later change of screen height is not followed.
 * A height of exactly 350 gets the small layout, and an unset reference is skipped.
 */
#include "menus/phone_layout_switch.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace menus {

using namespace platform;

void telefonmenu::Start() {
    const bool large = Screen::height() > 350;
    if (buyuk) buyuk->SetActive(large);
    if (kucuk) kucuk->SetActive(!large);
}

void telefonmenu::Describe(platform::ClassBuilder<telefonmenu>& c) {
    c.field("buyuk", &telefonmenu::buyuk).field("kucuk", &telefonmenu::kucuk);
}

}  // namespace menus
