/*
 * Applies a layout rule to a screen texture, one part of its pixel rectangle at a time.
 */
#include "level/screen_layout.h"

#include "platform/core/facades.h"
#include "platform/screen/screen_elements.h"

namespace level {

using namespace platform;

void Place(ScreenTexture& texture, const LayoutRule& rule) {
    // Both arrays must keep the same order: index i picks the member to write here and the rule
    // that computes it below.
    float Rect::*const parts[] = {&Rect::width, &Rect::height, &Rect::x, &Rect::y};
    const LayoutRule::Part* rules[] = {&rule.width, &rule.height, &rule.x, &rule.y};
    for (int i = 0; i < 4; ++i) {
        Rect r = texture.pixelInset;
        r.*parts[i] = (*rules[i])(Screen::width(), Screen::height());
        texture.pixelInset = r;
    }
}

void PlaceOwnTexture(const Component& self, const LayoutRule* rule) {
    auto* texture = self.GetComponent<ScreenTexture>();
    if (texture && rule) Place(*texture, *rule);
}

}  // namespace level
