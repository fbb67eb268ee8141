#pragma once
// Mirrors the unlock and star keys of levels 1 to 16 into tables shared by the whole program,
// and holds the level that the loading scene opens next.
#include <array>
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
struct Image;
}

namespace level {

class GameManager : public platform::Component {
  public:
    static constexpr int kLevels = 16;

    std::array<std::string, kLevels> levelReached = InitialReached();
    std::array<std::string, kLevels> star = InitialStars();
    const platform::Image* btnTexture = nullptr;
    platform::Ref<platform::Transform> reklamgizle;
    bool karar = false;

    static std::array<std::string, kLevels> levels;
    static std::array<std::string, kLevels> levelStars;
    static std::string levelToLoad;
    static std::int32_t totalLevels;

    void Start() override;
    void Update() override;
    void OnGUI() override;

    static std::string EstadoNivel(int level);
    static std::string EstrellasNivel(int level);

    // The values the shared tables hold when the program starts.
    static std::array<std::string, kLevels> InitialReached();
    static std::array<std::string, kLevels> InitialStars();

  private:
    void Refresh();
    std::uint64_t readRevision_ = 0;  // of the progress last mirrored; no store has 0

  public:
    static void Describe(platform::ClassBuilder<GameManager>& c);
};

}  // namespace level
