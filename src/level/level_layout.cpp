/*
 * Holds the placement of the level's on-screen elements as a table of formulas over screen width
 * and height, and applies one row to the component's own texture at start. The element kind set on
 * the component picks the row by its position in the enum. The panel buttons take their rows from
 * the same table, so a change to the first three rows moves them too.
 */
#include "level/level_layout.h"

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

void BotonesResultado::Start() {
    // The formulas are evaluated here and not again in this class, so a later change of screen
    // size leaves the element where it is.
    PlaceOwnTexture(*this, Rule(tipoBoton));
}

void BotonesResultado::Describe(platform::ClassBuilder<BotonesResultado>& c) {
    c.field("tipoBoton", &BotonesResultado::tipoBoton);
    DescribePanelSettings(c);
}

}  // namespace level
