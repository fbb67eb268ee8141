#include "level/level_layout.h"

#include <algorithm>

#include "platform/core/facades.h"
#include "platform/screen/screen_elements.h"

namespace level {

using namespace platform;

const LayoutRule* BotonesResultado::Rule(LayoutElement element) {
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
    auto i = static_cast<std::size_t>(element);
    return i < rules.size() ? &rules[i] : nullptr;
}

namespace {

void MendPlace(ScreenTexture& texture, LayoutElement element) {
    const int W = Screen::width(), H = Screen::height();
    Rect& inset = texture.pixelInset;
    const bool panelButton = element == LayoutElement::menu || element == LayoutElement::repetir ||
                             element == LayoutElement::siguiente;
    if (panelButton) {
        // Wider than about 1.6:1 the buttons' row reaches up over the stars; it comes down
        // under them (the panel's parts share one anchor).
        const float stars = BotonesResultado::Rule(LayoutElement::yildiz)->y(W, H);
        inset.y = std::min(inset.y, stars - inset.height);
    } else if (element == LayoutElement::timer) {
        // Wider than about 1.82:1 the clock's box runs off the top: it comes down inside.
        const Rect drawn = texture.DrawnRect(), safe = Screen::safeArea();
        const float over = drawn.y + drawn.height - (safe.y + safe.height);
        if (over > 0) inset.y -= over;
    }
}

}  // namespace

void PlaceElement(const Component& self, LayoutElement element) {
    auto* texture = self.GetComponent<ScreenTexture>();
    const LayoutRule* rule = BotonesResultado::Rule(element);
    if (!texture || !rule) return;
    Place(*texture, *rule);
    MendPlace(*texture, element);
}

void BotonesResultado::Start() {
    PlaceElement(*this, tipoBoton);
}

void BotonesResultado::Describe(platform::ClassBuilder<BotonesResultado>& c) {
    c.field("tipoBoton", &BotonesResultado::tipoBoton);
    DescribePanelSettings(c);
}

}  // namespace level
