/*
 * Draws the parking wait as a bar and ticks along with it, both taken from the sensor's fill.
 * Update keeps the count of ticks already due, while OnGUI decides afresh in each pass whether the
 * bar shows and leaves the painting to the static DrawBar.
 */
#include "level/parking_meter.h"

#include <algorithm>
#include <cmath>

#include "level/level_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace level {

using namespace platform;

void ParkingMeter::Update() {
    const float fill = sensor ? sensor->fill : 0;
    if (fill <= 0) {
        // An emptied wait forgets its ticks, so the next one sounds from the first again.
        ticked_ = 0;
        return;
    }
    // One tick as the wait begins and one at each further share of it, the last at its end.
    const auto due = std::min(ticks, static_cast<std::int32_t>(std::floor(fill * ticks)) + 1);
    // With 4 ticks, a fill of 0.25 makes 2 due and 0.75 makes 4, where min holds it up to a fill
    // of 1.
    if (due > ticked_ && !LevelManager::gameEnded) Sound::Play("tick", 0.5f);
    ticked_ = std::max(ticked_, due);
}

void ParkingMeter::OnGUI() {
    const float fill = sensor ? sensor->fill : 0;
    shown = fill > 0 && !LevelManager::gameEnded && Time::timeScale() > 0;
    if (!shown) return;
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    DrawBar({w * 0.37f, h * 0.38f, w * 0.26f, h * 0.04f}, fill, Images::Load(image));
}

void ParkingMeter::DrawBar(Rect rect, float fill, const Image* image) {
    // The background colour is shared GUI state, so it is put back for whatever draws next.
    const Color saved = GUI::backgroundColor();
    GUI::SetBackgroundColor({0, 0, 0, 0.6f});
    GUI::Box(rect);
    GUI::SetBackgroundColor(saved);
    const float edge = std::max(2.0f, rect.height * 0.12f);
    GUI::DrawTexture(
        {rect.x + edge, rect.y + edge, (rect.width - 2 * edge) * std::clamp(fill, 0.0f, 1.0f),
         rect.height - 2 * edge},
        image);
}

void ParkingMeter::Describe(platform::ClassBuilder<ParkingMeter>& c) {
    c.field("sensor", &ParkingMeter::sensor)
        .field("image", &ParkingMeter::image)
        .field("ticks", &ParkingMeter::ticks, FieldRange{1, 20})
        .field("shown", &ParkingMeter::shown);
}

}  // namespace level
