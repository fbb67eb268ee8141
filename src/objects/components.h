#pragma once
// The component classes of src/objects/, as the scene files name them.

namespace platform {
class Registry;
}

namespace objects {

void RegisterComponents(platform::Registry& registry);

}  // namespace objects
