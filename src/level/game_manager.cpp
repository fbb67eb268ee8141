/*
 * Copies the stored progress into the instance's arrays and from there into static tables, which
 * the two lookup functions read without needing an instance. Start and Update both go through
 * Refresh, which does nothing while the store's revision stays the same. The back key travels
 * separately: Update raises a flag and OnGUI acts on it.
 */
#include "level/game_manager.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"

namespace level {

using namespace platform;

std::array<std::string, GameManager::kLevels> GameManager::InitialReached() {
    std::array<std::string, kLevels> out;
    out.fill("locked");
    out[0] = "unlocked";
    return out;
}

std::array<std::string, GameManager::kLevels> GameManager::InitialStars() {
    std::array<std::string, kLevels> out;
    out.fill("0");
    return out;
}

std::array<std::string, GameManager::kLevels> GameManager::levels = InitialReached();
std::array<std::string, GameManager::kLevels> GameManager::levelStars = InitialStars();
std::string GameManager::levelToLoad;
// Stays 0 until the first Refresh sets it to 16. LevelManager::Win compares the finished level's
// number with it.
std::int32_t GameManager::totalLevels = 0;

void GameManager::Refresh() {
    // Read again only after the progress has changed: Update calls this every frame.
    if (PlayerPrefs::revision() == readRevision_) return;
    readRevision_ = PlayerPrefs::revision();
    totalLevels = static_cast<std::int32_t>(levels.size());
    // Level 1 is open whatever the store holds, so the loop below starts at 2.
    levelReached[0] = "unlocked";
    std::string key = "level";
    for (int n = 2; n <= kLevels; ++n) {
        // Cuts the key back to the five letters of "level" before each number, so "level9" becomes
        // "level10" and not "level910".
        key.resize(5);
        key += std::to_string(n);
        levelReached[n - 1] = PlayerPrefs::GetString(key);
    }
    for (int n = 1; n <= kLevels; ++n) {
        key.resize(5);
        key += std::to_string(n);
        key += "star";
        star[n - 1] = PlayerPrefs::GetString(key);
    }
    levels = levelReached;
    levelStars = star;
}

void GameManager::Start() {
    Refresh();
}

void GameManager::Update() {
    Refresh();
    if (Application::platform() == RuntimePlatform::Android && Input::GetKey(kBackKey))
        karar = true;
}

void GameManager::OnGUI() {
    // The back key on the level-select screen returns to the home screen.
    if (karar && SceneManager::activeSceneName() == "main_menu") {
        karar = false;
        SceneManager::LoadScene("anasayfa");
    }
}

// Levels count from 1 while the table counts from 0: 16 reads entry 15, and 0 or 17 gives an empty
// string.
std::string GameManager::EstadoNivel(int level) {
    if (level < 1 || level > kLevels) return {};
    return levels[level - 1];
}

std::string GameManager::EstrellasNivel(int level) {
    if (level < 1 || level > kLevels) return {};
    return levelStars[level - 1];
}

void GameManager::Describe(platform::ClassBuilder<GameManager>& c) {
    // Each array entry gets a field name of its own, counted from 1: index 0 is "levelReached1".
    for (std::size_t i = 0; i < GameManager::kLevels; ++i)
        c.element("levelReached" + std::to_string(i + 1), &GameManager::levelReached, i);
    for (std::size_t i = 0; i < GameManager::kLevels; ++i)
        c.element("star" + std::to_string(i + 1), &GameManager::star, i);
    c.field("btnTexture", &GameManager::btnTexture)
        .field("reklamgizle", &GameManager::reklamgizle)
        .field("karar", &GameManager::karar)
        .shared("levels", &GameManager::levels)
        .shared("levelStars", &GameManager::levelStars)
        .shared("levelToLoad", &GameManager::levelToLoad)
        .shared("totalLevels", &GameManager::totalLevels);
}

}  // namespace level
