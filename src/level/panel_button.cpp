/*
 * Turns a touch on one button of the end-of-level panel into a scene change. Start places the
 * button by its kind, and Update hands a touch that begins on its texture to Act, which sets the
 * static fields and saved number the next scene reads before it loads that scene.
 */
#include "level/panel_button.h"

#include "level/game_manager.h"
#include "level/level_layout.h"
#include "level/level_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_presses.h"

namespace level {

using namespace platform;

void oyunskorekrni::Start() {
    // The three buttons are the panel's first three elements, in the same order.
    PlaceElement(*this, static_cast<LayoutElement>(tipoBotton));
}

void oyunskorekrni::Update() {
    auto* texture = GetComponent<ScreenTexture>();
    if (!texture) return;
    for (const Touch& touch : Input::touches())
        if (TouchBeganOn(touch, texture)) Act();
}

void oyunskorekrni::Act() {
    Sound::Tap();
    if (reklamgosterr) reklamgosterr->SetActive(true);
    switch (tipoBotton) {
        case PanelAction::menu:
            PlayerPrefs::SetInt("carpmak", 1);
            SceneManager::LoadScene("main_menu");
            break;
        case PanelAction::repetir:
            // The flag is static, so loading a scene does not reset it; left true, it would keep
            // ParkingMeter silent and hidden.
            LevelManager::gameEnded = false;
            // A missing value counts as 1, so the first replay stores 2.
            PlayerPrefs::SetInt("carpmak",
                                Mathf::WrappingAdd(PlayerPrefs::GetInt("carpmak", 1), 1));
            SceneManager::LoadScene(SceneManager::activeSceneName());
            break;
        case PanelAction::siguiente:
            LevelManager::gameEnded = false;
            // With nextLevel 5 this is "level_5", which LoadLevel::Start opens.
            GameManager::levelToLoad = "level_" + std::to_string(LevelManager::nextLevel);
            PlayerPrefs::SetInt("carpmak", 1);
            SceneManager::LoadScene("loading");
            break;
    }
}

void oyunskorekrni::Describe(platform::ClassBuilder<oyunskorekrni>& c) {
    c.field("tipoBotton", &oyunskorekrni::tipoBotton);
    DescribePanelSettings(c);
}

}  // namespace level
