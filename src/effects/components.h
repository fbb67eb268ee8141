#pragma once
// The component classes of src/effects/, as the scene files name them.

namespace platform {
class Registry;
}

namespace effects {

void RegisterComponents(platform::Registry& registry);

}  // namespace effects
