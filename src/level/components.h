#pragma once
// The component classes of src/level/, as the scene files name them.

namespace platform {
class Registry;
}

namespace level {

void RegisterComponents(platform::Registry& registry);

}  // namespace level
