#include "menus/level_select_button.h"

#include "level/game_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/scene.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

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
    return levels[level - 1];
}

template <int N>
std::string LevelSelectButton<N>::EstrellasNivel(int level) {
    if (level < 1 || level > N) return {};
    return levelStars[level - 1];
}

namespace {
// The unlock and star keys of every level, and what they held at a revision of the store: every
// button of the screen reads the same keys every frame, and they rarely change.
template <int N>
struct Progress {
    std::array<std::string, N> reachedKeys, starKeys;
    std::array<std::string, N> reached, stars;
    std::uint64_t revision = 0;  // no store has it

    Progress() {
        for (int n = 1; n <= N; ++n) {
            reachedKeys[n - 1] = "level" + std::to_string(n);
            starKeys[n - 1] = reachedKeys[n - 1] + "star";
        }
    }
    void Read() {
        if (PlayerPrefs::revision() == revision) return;
        reached[0] = "unlocked";
        for (int n = 2; n <= N; ++n) reached[n - 1] = PlayerPrefs::GetString(reachedKeys[n - 1]);
        for (int n = 1; n <= N; ++n) stars[n - 1] = PlayerPrefs::GetString(starKeys[n - 1]);
        revision = PlayerPrefs::revision();
    }
};
}  // namespace

template <int N>
void LevelSelectButton<N>::Refresh() {
    totalLevels = static_cast<std::int32_t>(levels.size());
    static Progress<N> progress;
    progress.Read();
    // The tables, the lock and the images follow the store's revision and the button's level:
    // between their changes a frame only puts the same images back.
    if (progress.revision != shownRevision_ || levelToLoad != shownLevel_) {
        levelReached = progress.reached;
        star = progress.stars;
        levels = levelReached;
        levelStars = star;
        nivelDesbloqueado = EstadoNivel(levelToLoad) == "unlocked";
        const std::string n = std::to_string(levelToLoad);
        ownImage_ = Images::Load(nivelDesbloqueado ? "BotonLevel" + n : "BotonLevelCandado");
        starsImage_ =
            Images::Load(nivelDesbloqueado ? "Stars_" + EstrellasNivel(levelToLoad) : "Stars_0");
        shownRevision_ = progress.revision;
        shownLevel_ = levelToLoad;
    }
    // Which pictures are the button's own and its stars' changes with the scene only.
    const std::uint64_t changes = gameObject().scene() ? gameObject().scene()->changes() : 0;
    if (changes != texturesAt_ || changes == 0) {
        auto textures = gameObject().template GetComponentsInChildren<ScreenTexture>();
        starsTexture_ = textures.size() > 1 ? textures[1] : nullptr;
        ownTexture_ = GetComponent<ScreenTexture>();
        texturesAt_ = changes;
    }
    if (ownTexture_) ownTexture_->texture = ownImage_;
    if (starsTexture_) starsTexture_->texture = starsImage_;
}

template <int N>
void LevelSelectButton<N>::Start() {
    // A control: the engine keeps it clear of the back button and the banner.
    if (auto* own = GetComponent<ScreenTexture>()) own->blocksTouches = true;
    Refresh();
}

template <int N>
void LevelSelectButton<N>::Update() {
    Refresh();
    ScreenTexture* own = ownTexture_;
    if (!own) return;
    if (IsTouchPlatform(Application::platform())) {
        for (const Touch& touch : Input::touches())
            if (TouchBeganOn(touch, own) && nivelDesbloqueado) {
                ChosenByTouch();
                CargarNivel(std::to_string(levelToLoad));
            }
    } else if (ClickedOn(own) && nivelDesbloqueado) {
        CargarNivel(std::to_string(levelToLoad));
    }
}

template <int N>
void LevelSelectButton<N>::CargarNivel(std::string level) {
    Sound::Tap();
    level::GameManager::levelToLoad = "level_" + level;
    SceneManager::LoadScene("loading");
}

template class LevelSelectButton<16>;
template class LevelSelectButton<29>;

}  // namespace menus
