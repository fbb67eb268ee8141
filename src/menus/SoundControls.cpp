/*
 * Draws the sound row and applies its presses within the same GUI pass. Each pass turns the screen
 * shares into pixels, draws the three buttons and sends a press straight to Sound. No copy of the
 * volume or mute state is kept here, so the caption also follows changes made elsewhere.
 */
#include "menus/SoundControls.h"

#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"
#include "platform/scene/registry.h"

namespace menus {

using namespace platform;

namespace {
constexpr float kStep = 0.1f;

void ChangeVolume(float by) {
    Sound::SetVolume(Sound::Volume() + by);
    Sound::SetMuted(false);
}
}  // namespace

std::string SoundControls::Caption(float volume, bool muted) {
    if (muted) return "SOUND OFF";
    // Rounds instead of truncating, because repeated 0.1 steps are inexact: a volume of 0.7999
    // reads 80%, not 79%.
    return "SOUND " + std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

void SoundControls::OnGUI() {
    if (whilePaused && Time::timeScale() != 0) return;
    const float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
    const Rect row{x * W, y * H, width * W, height * H};
    // The side buttons take a fifth of the row each and the middle one the rest: a row 270 wide
    // splits into 54, 162 and 54.
    const float side = row.width * 0.2f;
    // The skin outlasts this pass: the font size is put back for the buttons drawn after ours.
    const std::int32_t fontSize = GUI::skin().button.fontSize;
    GUI::skin().button.fontSize = static_cast<std::int32_t>(row.height * 0.4f);
    if (GUI::Button({row.x, row.y, side, row.height}, "-")) ChangeVolume(-kStep);
    if (GUI::Button({row.x + side, row.y, row.width - 2 * side, row.height},
                    Caption(Sound::Volume(), Sound::Muted()))) {
        Sound::SetMuted(!Sound::Muted());
    }
    if (GUI::Button({row.x + row.width - side, row.y, side, row.height}, "+")) ChangeVolume(kStep);
    GUI::skin().button.fontSize = fontSize;
}

namespace {
const Registration<SoundControls> kRegistration("SoundControls", [](auto& c) {
    c.field("whilePaused", &SoundControls::whilePaused)
        .field("x", &SoundControls::x)
        .field("y", &SoundControls::y)
        .field("width", &SoundControls::width)
        .field("height", &SoundControls::height);
});
}  // namespace

}  // namespace menus
