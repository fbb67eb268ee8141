#pragma once
// A button of the level-select screen for a game of N levels: it follows the unlock and star
// keys (read again when the store changes), shows a numbered image with the level's stars or a
// padlock, and a touch that begins on an unlocked button (a click off the phones) opens the
// level through "loading".
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace platform {
class ScreenTexture;
struct Image;
}  // namespace platform

namespace menus {

template <int N>
class LevelSelectButton : public platform::Component {
  public:
    static std::array<std::string, N> levels;
    static std::array<std::string, N> levelStars;
    std::array<std::string, N> levelReached = InitialReached();
    std::array<std::string, N> star = InitialStars();
    static std::int32_t totalLevels;
    const platform::Image* btnTexture = nullptr;
    std::int32_t levelToLoad = 0;
    bool nivelDesbloqueado = false;

    void Start() override;
    void Update() override;

    void CargarNivel(std::string level);
    static std::string EstadoNivel(int level);
    static std::string EstrellasNivel(int level);

    // What the shared tables hold when the program starts.
    static std::array<std::string, N> InitialReached();
    static std::array<std::string, N> InitialStars();

  protected:
    // A touch chose this button's level (not a click), just before it is opened.
    virtual void ChosenByTouch() {}

  private:
    void Refresh();
    platform::ScreenTexture* starsTexture_ = nullptr;
    platform::ScreenTexture* ownTexture_ = nullptr;
    const platform::Image* ownImage_ = nullptr;
    const platform::Image* starsImage_ = nullptr;
    std::uint64_t shownRevision_ = 0;  // the store's revision the images were chosen at
    std::int32_t shownLevel_ = -1;
    std::uint64_t texturesAt_ = 0;  // the scene's changes when the pictures were found
};

// The fields of a level-select button, in their declared order, after any of its own.
template <class T, int N>
void DescribeLevelSelect(platform::ClassBuilder<T>& c) {
    using B = LevelSelectButton<N>;
    using Table = std::array<std::string, N>;
    c.shared("levels", &B::levels).shared("levelStars", &B::levelStars);
    for (std::size_t i = 0; i < N; ++i)
        c.element("levelReached" + std::to_string(i + 1), static_cast<Table T::*>(&B::levelReached),
                  i);
    for (std::size_t i = 0; i < N; ++i)
        c.element("star" + std::to_string(i + 1), static_cast<Table T::*>(&B::star), i);
    c.shared("totalLevels", &B::totalLevels)
        .field("btnTexture", static_cast<const platform::Image * T::*>(&B::btnTexture))
        .field("levelToLoad", static_cast<std::int32_t T::*>(&B::levelToLoad))
        .field("nivelDesbloqueado", static_cast<bool T::*>(&B::nivelDesbloqueado))
        .method("CargarNivel", static_cast<void (T::*)(std::string)>(&B::CargarNivel));
}

extern template class LevelSelectButton<16>;
extern template class LevelSelectButton<29>;

}  // namespace menus
