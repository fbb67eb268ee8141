/*
 * Checks where two menu layout components put their elements on a 1280x720 screen. For each row of
 * a table, an object with a known starting rectangle gets the layout and the element's number, one
 * frame is run, and the rectangle the layout left behind is compared with the expected one.
 */
#include <gtest/gtest.h>

#include "menus/menu_layout.h"
#include "menus/menu_layout_with_ad.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using menus::f_mainmenu_dizayn;
using menus::mainmenu_dizayn;

class MenuLayoutTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("menu"));
    }
    // Places a texture that starts at (1, 2, 3, 4) by `Layout` with `value` for its element.
    template <class Layout>
    Rect Placed(int value) {
        GameObject& o = engine().CreateObject("Element");
        auto& texture = o.AddComponent<ScreenTexture>();
        texture.pixelInset = {1, 2, 3, 4};
        // The cast turns the plain table number into whatever type this layout uses for tipoBoton,
        // so one table serves both classes.
        o.AddComponent<Layout>().tipoBoton = static_cast<decltype(Layout::tipoBoton)>(value);
        Frames(1);
        return texture.pixelInset;
    }
};

void ExpectRect(Rect actual, Rect expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01) << what;
}

// Number 21 belongs to the advertisement in f_mainmenu_dizayn, so the strips there come one later:
// y1 is 21 against 22, and y20 is 40 against 41. The "no rule" row expects the starting rectangle
// untouched.
TEST_F(MenuLayoutTest, BothTablesShareTheGridWithStripsShiftedByTheAdvertisement) {
    struct Case {
        const char* element;
        int mainValue;  // -1: not in mainmenu_dizayn
        int fValue;     // -1: not in f_mainmenu_dizayn
        Rect at1280x720;
    };
    const Case cases[] = {
        {"l7", 6, 6, {856.95f, 738.95f, 98.46f, 98.46f}},
        {"lsonraki", 20, 20, {856.95f, 372.00f, 98.46f, 98.46f}},
        {"y1", 21, 22, {-71.11f, 685.79f, 98.46f, 36.57f}},
        {"y20", 40, 41, {703.05f, 316.36f, 98.46f, 36.57f}},
        {"more", 44, -1, {32.00f, 720 / 2.32f, 300.00f, 85.51f}},
        {"reklam", -1, 21, {45.71f, 240.00f, 853.33f, 98.46f}},
        {"no rule", 46, 42, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        if (c.mainValue >= 0)
            ExpectRect(Placed<mainmenu_dizayn>(c.mainValue), c.at1280x720, c.element);
        if (c.fValue >= 0) ExpectRect(Placed<f_mainmenu_dizayn>(c.fValue), c.at1280x720, c.element);
    }
}

}  // namespace
