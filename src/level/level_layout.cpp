#include "level/level_layout.h"

#include <algorithm>

#include "platform/core/facades.h"
#include "platform/screen/screen_elements.h"

namespace level {

using namespace platform;

const LayoutRule* BotonesResultado::Rule(LayoutElement element) {
    // Rows stand in the order of LayoutElement, and each gives width, height, x, y; a new element
    // needs its row at the matching position. On a 1920 by 1080 screen the first row gives a width
    // and height of about 295, x = 960 - 480 = 480 and y = 540 - 270 = 270. The next two start at
    // x = 960 - 128 = 832 and 213 + 960 = 1173, so the three do not overlap. The table is static,
    // so returned pointers stay valid after the call.
    static const std::array<LayoutRule, 13> rules{{
        // menu, repetir, siguiente: one row of the end-of-level panel.
        {[](int W, int) { return F(W) / 6.5f; }, [](int W, int) { return F(W) / 6.5f; },
         [](int W, int) { return Div(W, 2) - Div(W, 4); },
         [](int, int H) { return Div(H, 2) - Div(H, 4); }},
        {[](int W, int) { return F(W) / 6.5f; }, [](int W, int) { return F(W) / 6.5f; },
         [](int W, int) { return Div(W, 2) - Div(W, 15); },
         [](int, int H) { return Div(H, 2) - Div(H, 4); }},
        {[](int W, int) { return F(W) / 6.5f; }, [](int W, int) { return F(W) / 6.5f; },
         [](int W, int) { return Div(W, 9) + Div(W, 2); },
         [](int, int H) { return Div(H, 2) - Div(H, 4); }},
        // kutu
        {[](int W, int) { return F(W) / 1.7f; }, [](int, int H) { return F(H) / 1.5f; },
         [](int W, int) { return Div(W, 2) + F(W) / -3.5f; },
         [](int, int H) { return F(H) / 5.0f; }},
        // yildiz
        {[](int W, int) { return F(W) / 3.5f; }, [](int W, int) { return F(W) / 11.0f; },
         [](int W, int) { return Div(W, 2) + F(W) / -7.5f; },
         [](int, int H) { return Div(H, 2) + F(H) / 25.0f; }},
        // gaz
        {[](int W, int) { return F(W) / 8.5f; }, [](int W, int) { return F(W) / 5.0f; },
         [](int W, int) { return F(W) + F(W) / -6.7f; }, [](int, int H) { return F(H) - F(H); }},
        // fren
        {[](int W, int) { return F(W) / 8.5f; }, [](int W, int) { return F(W) / 7.0f; },
         [](int W, int) { return F(W) + F(W) / -3.2f; }, [](int, int H) { return F(H) - F(H); }},
        // vites
        {[](int W, int) { return F(W) / 6.7f; }, [](int W, int) { return F(W) / 7.0f; },
         [](int W, int) { return F(W) + F(W) / -6.7f; },
         [](int, int H) { return F(H) + F(H) / -1.7f; }},
        // timer
        {[](int W, int) { return F(W) / 10.0f; }, [](int W, int) { return F(W) / 12.0f; },
         [](int W, int) { return -F(W) * 0.5f + (F(W) / 10.0f) * 0.5f; },
         [](int, int H) { return -F(H) / 14.0f; }},
        // pause
        {[](int W, int) { return F(W) / 12.5f; }, [](int W, int) { return F(W) / 12.5f; },
         [](int, int) { return 2.0f; }, [](int W, int H) { return F(H) + F(W) / -12.0f; }},
        // cameraa
        {[](int W, int) { return F(W) / 13.0f; }, [](int W, int) { return F(W) / 13.0f; },
         [](int W, int) { return F(W - 3) + F(W) / -12.0f; },
         [](int W, int H) { return F(H - 2) + F(W) / -12.0f; }},
        // elfreni
        {[](int W, int) { return F(W) / 4.5f; }, [](int W, int) { return F(W) / 5.0f; },
         [](int W, int) { return F(W) + F(W) / -4.5f; },
         [](int, int H) { return F(H) + F(H) / -1.65f; }},
        // cikis
        {[](int W, int) { return F(W) / 12.0f; }, [](int W, int) { return F(W) / 12.0f; },
         [](int, int) { return 2.0f; }, [](int, int H) { return F(H) + F(H) / -3.5f; }},
    }};
    // A negative value turns into a huge unsigned index here, so the one comparison below rejects
    // both ends of the range and yields null.
    auto i = static_cast<std::size_t>(element);
    return i < rules.size() ? &rules[i] : nullptr;
}

namespace {

constexpr float kPanelGap = 0.01f;     // of the screen's height, between the clock and the panel
constexpr float kPanelMargin = 0.03f;  // of the screen's height, of the box below its buttons
// The handbrake's width as a share of the screen's width, and its gap to the camera button.
constexpr float kHandbrakeShare = 0.1f;
constexpr float kHandbrakeGap = 1.0f / 40;

bool PanelPart(LayoutElement element) {
    return element == LayoutElement::menu || element == LayoutElement::repetir ||
           element == LayoutElement::siguiente || element == LayoutElement::kutu ||
           element == LayoutElement::yildiz;
}

// The row of the panel's buttons: wider than about 1.6:1 the row its formula gives reaches up over
// the stars; it comes down under them (the panel's parts share one anchor).
float PanelButtonsY(int W, int H) {
    const LayoutRule& button = *BotonesResultado::Rule(LayoutElement::repetir);
    const float stars = BotonesResultado::Rule(LayoutElement::yildiz)->y(W, H);
    return std::min(button.y(W, H), stars - button.height(W, H));
}

// How far the panel's parts (they share one anchor) come down together so that the top of its
// box clears the clock's box above it: on most shapes the two meet at the top of the screen.
float PanelDrop(const PanelSettings& self, const ScreenTexture& texture) {
    const BotonesResultado* clock = self.keepBelow.get();
    if (!clock || PanelPart(clock->tipoBoton)) return 0;
    const auto* clockTexture = clock->GetComponent<ScreenTexture>();
    if (!clockTexture) return 0;
    // Placed first, whichever of the two starts first; placing again gives the same place.
    PlaceElement(*clock, clock->tipoBoton);
    const int W = Screen::width(), H = Screen::height();
    const LayoutRule& box = *BotonesResultado::Rule(LayoutElement::kutu);
    const float top = texture.Anchor().y + box.y(W, H) + box.height(W, H);
    return std::max(0.0f, top + kPanelGap * F(H) - clockTexture->DrawnRect().y);
}

// The handbrake's formula puts it at the right edge halfway up, over the road ahead and wherever
// the bay shows beside it: it goes up into the top band, left of the camera button, where
// only sky and the clock's row are, with its picture's proportions.
void PlaceHandbrake(ScreenTexture& texture) {
    const int W = Screen::width();
    const Rect safe = Screen::safeArea();
    Rect& inset = texture.pixelInset;
    const float aspect = inset.height / inset.width;
    inset.width = F(W) * kHandbrakeShare;
    inset.height = inset.width * aspect;
    // The camera button's formula keeps it 3 px plus W/12 from the right edge.
    const float right = safe.x + safe.width - 3.0f - F(W) / 12.0f - F(W) * kHandbrakeGap;
    const float top = safe.y + safe.height - 2.0f;
    const Vector2 anchor = texture.Anchor();
    inset.x = right - inset.width - anchor.x;
    inset.y = top - inset.height - anchor.y;
}

// Whether the panel's next-level button, beside this one, is hidden (after a loss, or after the
// last level), as it is by the time the panel shows and places its buttons.
bool NextButtonHidden(const PanelSettings& self) {
    const GameObject* panel = self.gameObject().parent();
    if (!panel) return false;
    for (const GameObject* part : panel->children())
        if (const auto* next = part->GetComponent<BotonesResultado>();
            next && next->tipoBoton == LayoutElement::siguiente)
            return !part->activeSelf();
    return false;
}

void MendPlace(const PanelSettings& self, ScreenTexture& texture, LayoutElement element) {
    const int W = Screen::width(), H = Screen::height();
    Rect& inset = texture.pixelInset;
    const bool panelButton = element == LayoutElement::menu || element == LayoutElement::repetir ||
                             element == LayoutElement::siguiente;
    if (panelButton) {
        inset.y = PanelButtonsY(W, H);
        // Without the next-level button the other two would stand left of the panel's middle:
        // they move right by half the step to it, so that the pair is centred as the row was.
        if (element != LayoutElement::siguiente && NextButtonHidden(self)) {
            const auto x = [&](LayoutElement e) { return BotonesResultado::Rule(e)->x(W, H); };
            inset.x += (x(LayoutElement::siguiente) - x(LayoutElement::repetir)) / 2;
        }
    } else if (element == LayoutElement::kutu) {
        // Wider than about 2:1 the buttons come down to the box's edge: it reaches down under them.
        const float bottom = PanelButtonsY(W, H) - kPanelMargin * F(H);
        if (bottom < inset.y) {
            inset.height += inset.y - bottom;
            inset.y = bottom;
        }
    } else if (element == LayoutElement::timer) {
        // Wider than about 1.82:1 the clock's box runs off the top: it comes down inside.
        const Rect drawn = texture.DrawnRect(), safe = Screen::safeArea();
        const float over = drawn.y + drawn.height - (safe.y + safe.height);
        if (over > 0) inset.y -= over;
    } else if (element == LayoutElement::elfreni) {
        PlaceHandbrake(texture);
    }
    if (PanelPart(element)) inset.y -= PanelDrop(self, texture);
}

}  // namespace

void PlaceElement(const PanelSettings& self, LayoutElement element) {
    auto* texture = self.GetComponent<ScreenTexture>();
    const LayoutRule* rule = BotonesResultado::Rule(element);
    if (!texture || !rule) return;
    Place(*texture, *rule);
    MendPlace(self, *texture, element);
}

void BotonesResultado::Start() {
    PlaceElement(*this, tipoBoton);
}

void BotonesResultado::Describe(platform::ClassBuilder<BotonesResultado>& c) {
    c.field("tipoBoton", &BotonesResultado::tipoBoton);
    DescribePanelSettings(c);
}

}  // namespace level
