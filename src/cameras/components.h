#pragma once
// The component classes of src/cameras/, as the scene files name them.

namespace platform {
class Registry;
}

namespace cameras {

void RegisterComponents(platform::Registry& registry);

}  // namespace cameras
