#include "menus/LoadLevelButton.h"

namespace menus {

namespace {
const platform::Registration<LoadLevelButton> kRegistration("LoadLevelButton", [](auto& c) {
    c.field("banergizle", &LoadLevelButton::banergizle);
    DescribeLevelSelect<LoadLevelButton, 16>(c);
});
}  // namespace

}  // namespace menus
