#pragma once
// The game as a player's screen runs it, on the desktop and in the browser alike: drawn with
// OpenGL into the window's current context, heard through SDL's audio device, links opened
// through the filtering opener, and its first scene open.
#include <memory>
#include <optional>
#include <string>

#include "platform/host/game_setup.h"

namespace platform {

std::unique_ptr<Engine> CreateDrawnGame(GameOptions game, const std::optional<std::string>& scene);

}  // namespace platform
