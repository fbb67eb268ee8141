/*
 * Draws a fixed text at a place worked out from the size that Start stores.
 */
#include "menus/corner_label.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace menus::cornerlabel {

using namespace platform;

void yazicozunurluk::Start() {
    screenResolution = {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void yazicozunurluk::OnGUI() {
    // On an 800 by 480 screen the box starts at (690, 450) and ends 10 pixels short of both edges.
    GUI::Label({screenResolution.x - 110, screenResolution.y - 30, 100, 20}, "Hello World!");
}

void yazicozunurluk::Describe(platform::ClassBuilder<yazicozunurluk>& c) {
    c.field("screenResolution", &yazicozunurluk::screenResolution);
}

}  // namespace menus::cornerlabel
