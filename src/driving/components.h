#pragma once
// The component classes of src/driving/, as the scene files name them.

namespace platform {
class Registry;
}

namespace driving {

void RegisterComponents(platform::Registry& registry);

}  // namespace driving
