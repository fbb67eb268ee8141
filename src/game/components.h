#pragma once
// Every component class of the game and of its engine, as the scene files name them. A
// program calls this once, before it loads a scene.

namespace platform {
class Registry;
}

namespace game {

void RegisterComponents(platform::Registry& registry);

}  // namespace game
