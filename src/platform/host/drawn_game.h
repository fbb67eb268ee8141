#pragma once
// The game as a player's screen runs it, on the desktop and in the browser alike: on its host's
// backends, with the log on standard error and its first scene open; and OpenGL as the drawing
// backend.
#include <memory>
#include <optional>
#include <string>

#include "platform/host/game_setup.h"

namespace platform {

std::unique_ptr<Engine> CreateDrawnGame(GameOptions game, const Backends& backends,
                                        const std::optional<std::string>& scene);

// Draws into the window's current OpenGL context.
std::unique_ptr<Subsystem> MakeGlDrawing(Engine& engine);
// Draws into a frame of the game's screen size instead, so that a hidden window of any size
// serves (the simulator).
std::unique_ptr<Subsystem> MakeOffscreenGlDrawing(Engine& engine);

}  // namespace platform
