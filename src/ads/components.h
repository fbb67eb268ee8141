#pragma once
// The component classes of src/ads/, as the scene files name them.

namespace platform {
class Registry;
}

namespace ads {

void RegisterComponents(platform::Registry& registry);

}  // namespace ads
