#include "level/pause_menu.h"

#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace level {

using namespace platform;

namespace {
constexpr std::int32_t kMenuDepth = -1;
constexpr Color kVeil{1, 1, 1, 0.3f};
}  // namespace

void pausemenu::Update() {
    if (!pauseButton) return;
    for (const Touch& touch : Input::touches())
        if (TouchBeganOn(touch, pauseButton.get())) {
            if (!paused_) {
                Sound::Tap();
                for (int i = 0; i < 2; ++i) wereShown_[i] = Hidden(i) && Hidden(i)->activeSelf();
            }
            paused_ = true;
            Time::SetTimeScale(0);
        }
    // The menu's buttons lie over the driving controls: those hide while it shows, so that a
    // press meant for the menu never reaches the wheel or a pedal, and the dashboard with them,
    // for a clean pause screen. Held hidden each frame, as the level's clock shows the controls
    // on its tick.
    if (paused_)
        for (int i = 0; i < 2; ++i)
            if (Hidden(i)) Hidden(i)->SetActive(false);
}

platform::GameObject* pausemenu::Hidden(int i) const {
    return (i == 0 ? guiler : dashboard).get();
}

void pausemenu::Leave() {
    Time::SetTimeScale(1);
    if (paused_)
        for (int i = 0; i < 2; ++i)
            if (Hidden(i) && wereShown_[i]) Hidden(i)->SetActive(true);
    paused_ = false;
}

void pausemenu::OnGUI() {
    if (paused_) {
        const int W = Screen::width(), H = Screen::height();
        GUI::skin().button.fontSize =
            static_cast<std::int32_t>(static_cast<float>(W) / 800.0f * 25.0f);
        // In front of the dashboard, which draws at depths 0 and up.
        GUI::SetDepth(kMenuDepth);
        // Three boxes, each a light veil, dim the level behind the menu.
        GUI::SetBackgroundColor(kVeil);
        const Rect screen{0, 0, static_cast<float>(W), static_cast<float>(H)};
        for (int i = 0; i < 3; ++i) GUI::Box(screen);
        GUI::SetBackgroundColor({1, 1, 1, 1});
        const float x = static_cast<float>(W) / 3.4f;
        const float width = static_cast<float>(W) / 2.5f;
        const float height = static_cast<float>(H / 6);
        const float twelfth = static_cast<float>(H / 12);
        if (GUI::Button({x, static_cast<float>(H / 6), width, height}, "Resume Game")) Leave();
        if (GUI::Button({x, twelfth * 4.2f, width, height}, "Restart Game")) {
            PlayerPrefs::SetInt("carxx", 2);
            SceneManager::LoadScene(SceneManager::activeSceneName());
            Leave();
        }
        if (GUI::Button({x, twelfth * 6.4f, width, height}, "Main Menu")) {
            PlayerPrefs::SetInt("carxx", 1);
            SceneManager::LoadScene("anasayfa");
            Leave();
        }
        // The title on a plate of its own in the band above the first button, so that what
        // sits at the top of the level (the timer) does not show through it.
        const Rect plate{x, twelfth / 4, width, height - twelfth / 2};
        GUI::Box(plate);
        GUIStyle title = GUI::skin().button;
        title.fontSize = GUI::skin().button.fontSize * 7 / 5;
        GUI::Label(plate, "Paused", title);
    }
    GUI::SetBackgroundColor({0, 0, 0, 0});
}

void pausemenu::Describe(platform::ClassBuilder<pausemenu>& c) {
    c.field("pauseButton", &pausemenu::pauseButton)
        .field("guiler", &pausemenu::guiler)
        .field("dashboard", &pausemenu::dashboard);
}

}  // namespace level
