#include "platform/host/drawn_game.h"

#include <filesystem>

#include "platform/audio/audio.h"
#include "platform/audio/audio_sdl.h"
#include "platform/render/gl/gl_renderer.h"

namespace platform {

std::unique_ptr<Engine> CreateDrawnGame(GameOptions game, const std::optional<std::string>& scene) {
    game.openUrlsOnDesktop = true;
    std::unique_ptr<Engine> engine = CreateGameEngine(game);
    engine->log.SetEcho(true);
    // The game's data folder exists from the start, as on a phone; the screen capture beside
    // it needs it even when progress is kept in memory.
    std::error_code ignored;
    std::filesystem::create_directories(engine->application.dataPath, ignored);
    engine->services.Add(ServiceSlot::Drawing, std::make_unique<GlRenderer>(*engine));
    // A browser may keep the sound silent until the player first touches the page.
    if (auto* audio = engine->services.Get<AudioService>())
        audio->SetBackend(MakeSdlAudioBackend(audio->mixer(), engine->log));
    engine->OpenScene(scene.value_or(FirstScene(*engine)));
    return engine;
}

}  // namespace platform
