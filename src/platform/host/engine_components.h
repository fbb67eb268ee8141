#pragma once
// The component classes of the engine, as the scene files name them.

namespace platform {

class Registry;

void RegisterComponents(platform::Registry& registry);

}  // namespace platform
