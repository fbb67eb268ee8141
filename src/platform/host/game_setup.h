#pragma once
// Builds an engine for the game's content: the build settings (content/build.json), the
// scenes, the images and the progress store. Shared by the simulator and the desktop game.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ads.h"
#include "platform/core/engine.h"
#include "platform/resources/resources.h"

namespace platform {

struct GameOptions {
    std::filesystem::path contentDir;                // empty: the installed content folder
    std::optional<std::filesystem::path> scenesDir;  // another scene folder (tests, level design)
    std::optional<std::string> prefsPath;            // ":memory:" for a store that is not kept
    int screenWidth = 1280;
    int screenHeight = 720;
    RuntimePlatform platform = RuntimePlatform::Android;
    AdBackendKind ads = AdBackendKind::House;
    bool openUrlsOnDesktop = false;  // the desktop game; headless, addresses are only recorded
    // Merged over the build settings before anything reads them (a script's own settings).
    nlohmann::json settingsOverrides = nlohmann::json::object();
    // The desktop game; headless runs and tests reach this machine's addresses only.
    bool reachInternet = false;
};

std::filesystem::path DefaultDataDir();

// Throws std::runtime_error with a clear message when the build settings cannot be read.
std::unique_ptr<Engine> CreateGameEngine(const GameOptions& options);

// The first scene named in the build settings.
std::string FirstScene(const Engine& engine);

}  // namespace platform
