#include "menus/sound_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"
#include "platform/screen/screen_placement.h"

namespace menus {

using namespace platform;

namespace {
constexpr float kStep = 0.1f;
// The same dark blue on every screen, whatever the screen's own buttons look like.
constexpr Color kBackground{0.12f, 0.25f, 0.45f, 0.85f};
constexpr float kCaptionEms = 6.5f;  // "SOUND 100%" is about this many font sizes wide
// Beside the pause menu, in front of its veils (which draw at -1), so it reads as clearly.
constexpr std::int32_t kBesideThePauseMenu = -2;

void ChangeVolume(float by) {
    Sound::SetVolume(Sound::Volume() + by);
    Sound::SetMuted(false);
}
}  // namespace

std::string SoundControls::Caption(float volume, bool muted) {
    if (muted) return "SOUND OFF";
    return "SOUND " + std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

void SoundControls::OnGUI() {
    if (whilePaused && Time::timeScale() != 0) return;
    if (whilePaused) GUI::SetDepth(kBesideThePauseMenu);
    const Rect placed = PlaceOnScreen(anchor, anchor, offset, size);
    // The GUI measures from the top-left.
    const Rect row{placed.x, static_cast<float>(Screen::height()) - placed.y - placed.height,
                   placed.width, placed.height};
    const float side = row.width * 0.2f, middle = row.width - 2 * side;
    // The skin and the background outlast this pass: both are put back for what is drawn after.
    const std::int32_t fontSize = GUI::skin().button.fontSize;
    const Color background = GUI::backgroundColor();
    GUI::SetBackgroundColor(kBackground);
    // As large as the row is high, as long as the longest caption fits the middle.
    GUI::skin().button.fontSize =
        static_cast<std::int32_t>(std::min(row.height * 0.4f, middle / kCaptionEms));
    if (GUI::Button({row.x, row.y, side, row.height}, "-")) ChangeVolume(-kStep);
    if (GUI::Button({row.x + side, row.y, middle, row.height},
                    Caption(Sound::Volume(), Sound::Muted()))) {
        Sound::SetMuted(!Sound::Muted());
    }
    if (GUI::Button({row.x + row.width - side, row.y, side, row.height}, "+")) ChangeVolume(kStep);
    GUI::skin().button.fontSize = fontSize;
    GUI::SetBackgroundColor(background);
}

void SoundControls::Describe(platform::ClassBuilder<SoundControls>& c) {
    c.field("whilePaused", &SoundControls::whilePaused)
        .field("anchor", &SoundControls::anchor)
        .field("offset", &SoundControls::offset)
        .field("size", &SoundControls::size);
}

}  // namespace menus
