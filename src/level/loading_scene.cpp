#include "level/loading_scene.h"

#include "level/game_manager.h"
#include "level/level_manager.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace level {

using namespace platform;

void LoadLevel::Start() {
    PlayerPrefs::SetInt("carpmak", 1);
    if (GameManager::levelToLoad.empty()) {
        // Reached without a level chosen: back to the level select rather than a dead end.
        Debug::LogWarning("The loading scene was opened with no level chosen");
        SceneManager::LoadScene("main_menu");
        return;
    }
    SceneManager::LoadScene(GameManager::levelToLoad);
}

std::string LoadLevel::LevelId(const std::string& name) {
    return LevelManager::LevelId(name);
}

void LoadLevel::Describe(platform::ClassBuilder<LoadLevel>& c) {
    c.field("levelToLoad", &LoadLevel::levelToLoad).field("reklam", &LoadLevel::reklam);
}

}  // namespace level
