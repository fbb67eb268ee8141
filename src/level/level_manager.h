#pragma once
// The level controller: shows the task, runs the countdown clock, and ends the level as a
// win (stars stored, next level unlocked) or as a loss with a reason.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
class ScreenText;
class ScreenTexture;
}  // namespace platform

namespace level {

class LevelManager : public platform::Component {
  public:
    std::int32_t time = 30;
    std::int32_t timeFor3Stars = 0;
    std::int32_t timeFor2Stars = 0;
    bool romorkgereklimi = false;
    platform::Ref<platform::GameObject> GUIGameControls;
    // The instruments drawn over the view; hidden with the controls when the level ends.
    platform::Ref<platform::GameObject> dashboard;
    platform::Ref<platform::GameObject> GUIResults;
    platform::Ref<platform::GameObject> tcamera;
    platform::Ref<platform::GameObject> tpause;
    platform::Ref<platform::GameObject> GUIButtonNextLevel;
    platform::Ref<platform::ScreenText> TimerLabel;
    platform::Ref<platform::ScreenText> GUITask;
    platform::Ref<platform::ScreenTexture> starsResult;
    platform::Ref<platform::ScreenText> resultLabel;
    // The second line of a lost level's panel: why it was lost.
    platform::Ref<platform::ScreenText> causeLabel;
    // Beside the stars of a won level: says they are not saved while the disk refuses them.
    platform::Ref<platform::ScreenText> unsavedLabel;
    bool karar = false;
    std::string cause;  // state: the last loss's cause, as the panel says it

    static bool requireTrailerToWin;
    static bool gameEnded;
    static std::int32_t nextLevel;

    // The controller's texts come in these languages; it always speaks this one.
    static constexpr const char* kLanguage = "eng";

    void Start() override;
    void Update() override;
    void Win();
    void GameOver(std::string reason);
    // Why a level is lost, said on the panel's second line.
    enum class Loss { TimeUp, Hump, Turn, Braking, HitWall, HitBarrier, HitObstacle, CargoDown };
    // Ends the level as lost with `reason`, naming the cause; `kmh` is a hit's speed.
    void GameOver(std::string reason, Loss loss, std::int32_t kmh = 0);
    static std::string LossText(Loss loss, std::int32_t kmh = 0,
                                std::string_view language = kLanguage);
    void Clock();
    void StartClock();
    void StopClock();
    static std::string LevelId(const std::string& name);

    // The trailer is on: what is left is to park it.
    void TrailerCoupled();
    // What a trailer level tells the player on the way, in the controller's language.
    enum class Hint {
        TrailerAttached,
        TrailerFirst,
        Throttle,
        Steer,
        Brake,
        Stand,
        Reverse,
        KingPin
    };
    static std::string HintText(Hint hint, std::string_view language = kLanguage);
    // What the panel says of a won level's stars that the disk did not take.
    static std::string StarsNotSavedText(std::string_view language = kLanguage);

  private:
    // The end-of-level panel in place of the level's controls and instruments.
    void ShowResults();
    // Says beside the stars whether the win's writes are still waiting for the disk.
    void TellIfUnsaved();

    std::vector<std::string> written_;  // the keys the win wrote

  public:
    static void Describe(platform::ClassBuilder<LevelManager>& c);
};

}  // namespace level
