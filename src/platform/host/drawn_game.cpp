#include "platform/host/drawn_game.h"

#include <filesystem>

#include "platform/render/gl/gl_renderer.h"

namespace platform {

std::unique_ptr<Engine> CreateDrawnGame(GameOptions game, const Backends& backends,
                                        const std::optional<std::string>& scene) {
    game.echoLog = true;
    std::unique_ptr<Engine> engine = CreateGameEngine(game, backends);
    // The game's data folder exists from the start, as on a phone; the screen capture beside
    // it needs it even when progress is kept in memory.
    std::error_code ignored;
    std::filesystem::create_directories(engine->application.dataPath, ignored);
    engine->OpenScene(scene.value_or(FirstScene(*engine)));
    return engine;
}

std::unique_ptr<Subsystem> MakeGlDrawing(Engine& engine) {
    return std::make_unique<GlRenderer>(engine);
}

std::unique_ptr<Subsystem> MakeOffscreenGlDrawing(Engine& engine) {
    return std::make_unique<GlRenderer>(engine, true);
}

}  // namespace platform
