/*
 * Registers the 29-level button by name during static initialization, with the shared level-select
 * fields.
 */
#include "menus/LoadLevelButton1.h"

namespace menus {

namespace {
const platform::Registration<LoadLevelButton1> kRegistration("LoadLevelButton1", [](auto& c) {
    DescribeLevelSelect<LoadLevelButton1, 29>(c);
});
}  // namespace

}  // namespace menus
