/*
 * Runs a level select button for a menu of N levels. Refresh copies the saved progress into static
 * tables shared by the buttons of the same N, then derives this button's lock state and images
 * from them. Update refreshes first and tests presses afterwards, and CargarNivel leaves the
 * chosen level for the loading scene.
 */
#include "menus/LevelSelectButton.h"

#include "level/GameManager.h"
#include "platform/core/engine.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"

namespace menus {

using namespace platform;

template <int N>
std::array<std::string, N> LevelSelectButton<N>::InitialReached() {
    std::array<std::string, N> out;
    out.fill("locked");
    out[0] = "unlocked";
    return out;
}

template <int N>
std::array<std::string, N> LevelSelectButton<N>::InitialStars() {
    std::array<std::string, N> out;
    out.fill("0");
    return out;
}

// One table exists for each N, so the 16-level and 29-level menus do not overwrite each other's.
template <int N>
std::array<std::string, N> LevelSelectButton<N>::levels = InitialReached();
template <int N>
std::array<std::string, N> LevelSelectButton<N>::levelStars = InitialStars();
template <int N>
std::int32_t LevelSelectButton<N>::totalLevels = 0;

template <int N>
std::string LevelSelectButton<N>::EstadoNivel(int level) {
    // A level the tables do not know reads as no state, so its button stays locked.
    if (level < 1 || level > N) return {};
    // Levels count from 1 and the table from 0: level 3 reads index 2.
    return levels[level - 1];
}

template <int N>
std::string LevelSelectButton<N>::EstrellasNivel(int level) {
    if (level < 1 || level > N) return {};
    return levelStars[level - 1];
}

namespace {
const Image* Load(const std::string& name) {
    Resources* resources = Engine::Current().resources.get();
    return resources ? resources->LoadImage(name) : nullptr;
}
}  // namespace

template <int N>
void LevelSelectButton<N>::Refresh() {
    totalLevels = static_cast<std::int32_t>(levels.size());
    // Level 1 is not read from the saved progress, so it is open even before anything has been
    // saved.
    levelReached[0] = "unlocked";
    for (int n = 2; n <= N; ++n)
        levelReached[n - 1] = PlayerPrefs::GetString("level" + std::to_string(n));
    for (int n = 1; n <= N; ++n)
        star[n - 1] = PlayerPrefs::GetString("level" + std::to_string(n) + "star");
    // The tables must be filled before EstadoNivel and EstrellasNivel read them below.
    levels = levelReached;
    levelStars = star;
    nivelDesbloqueado = EstadoNivel(levelToLoad) == "unlocked";

    auto textures = gameObject().template GetComponentsInChildren<ScreenTexture>();
    // The second texture found shows the stars; with fewer than two, no star image is set.
    levelStarss = textures.size() > 1 ? textures[1] : nullptr;
    ScreenTexture* own = GetComponent<ScreenTexture>();
    const std::string n = std::to_string(levelToLoad);
    // An unlocked level 7 loads "BotonLevel7"; locked levels share one padlock image.
    if (own) own->texture = Load(nivelDesbloqueado ? "BotonLevel" + n : "BotonLevelCandado");
    if (levelStarss)
        levelStarss->texture =
            Load(nivelDesbloqueado ? "Stars_" + EstrellasNivel(levelToLoad) : "Stars_0");
}

template <int N>
void LevelSelectButton<N>::Start() {
    Refresh();
}

template <int N>
void LevelSelectButton<N>::Update() {
    Refresh();
    ScreenTexture* own = GetComponent<ScreenTexture>();
    if (!own) return;
    // On a touch platform the mouse is not consulted, so a press is handled by one branch only.
    if (IsTouchPlatform(Application::platform())) {
        for (const Touch& touch : Input::touches())
            if (own->HitTest(touch.position) && touch.phase == TouchPhase::Began &&
                nivelDesbloqueado) {
                ChosenByTouch();
                CargarNivel(std::to_string(levelToLoad));
            }
    } else if (Input::GetMouseButtonDown(0) && own->HitTest(Input::mousePosition()) &&
               nivelDesbloqueado) {
        CargarNivel(std::to_string(levelToLoad));
    }
}

template <int N>
void LevelSelectButton<N>::CargarNivel(std::string level) {
    // Set before the load, as LoadLevel::Start returns to "main_menu" when it finds this empty.
    // The parameter does not hide the namespace, because a name before :: is not looked up among
    // variables.
    level::GameManager::levelToLoad = "level_" + level;
    SceneManager::LoadScene("loading");
}

// The member templates are defined in this source file, so another N needs its own line here to
// link.
template class LevelSelectButton<16>;
template class LevelSelectButton<29>;

}  // namespace menus
