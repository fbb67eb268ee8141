#pragma once
// The component classes of src/menus/, as the scene files name them.

namespace platform {
class Registry;
}

namespace menus {

void RegisterComponents(platform::Registry& registry);

}  // namespace menus
