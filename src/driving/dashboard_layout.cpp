#include "driving/dashboard_layout.h"

#include <algorithm>
#include <cmath>

#include "driving/dashboard.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/resources/resources.h"

namespace driving {

using namespace platform;

namespace {

// The clock's box spans a tenth of the screen's width about the centre (the level's layout).
constexpr float kClockHalfWidth = 0.05f;
// The dashboard's readout labels are 50 pixels square, its bars 10 wide.
constexpr float kLabelBox = 50, kBarWidth = 10;

float Height(const Image* image) {
    return image ? static_cast<float>(image->height) : 0;
}

}  // namespace

void DashBoardLayout::Place() {
    const int W = Screen::width(), H = Screen::height();
    auto* dash = GetComponent<DashBoard>();
    if (!dash || !dash->tachoMeter.dial || placedFor_ == std::pair(W, H)) return;
    placedFor_ = std::pair(W, H);
    const float sw = static_cast<float>(W), sh = static_cast<float>(H);
    const float unit = static_cast<float>(std::min(W, H));
    const float gap = margin * unit, side = dialSize * unit;
    // What the dashboard adds before a position when docked right.
    const float speedoWidth =
        dash->speedoMeter.dial ? static_cast<float>(dash->speedoMeter.dial->width) : 0;

    // Dials side by side, from the top edge, ending just left of the clock; rectangles in GUI
    // pixels from the top-left, as the dashboard draws them.
    const float speedoX = sw * (0.5f - kClockHalfWidth) - gap - side;
    const float tachoX = speedoX - gap * 0.5f - side;
    const float top = gap;
    auto place = [&](DashBoard::Gauge& gauge, float x) {
        gauge.dimension = side / Height(gauge.dial);
        gauge.position = {x - (gauge.docking == DashBoard::Docking::Right ? sw - speedoWidth : 0),
                          sh - Height(gauge.dial) + 4 - top};
    };
    place(dash->tachoMeter, tachoX);
    if (dash->speedoMeter.dial) place(dash->speedoMeter, speedoX);

    // Gear and speed read in the lower part of each dial's face.
    const int font = std::max(1, static_cast<int>(std::lround(fontSize * unit)));
    auto readout = [&](Vector2& position, DashBoard::Docking docking, GUIStyle& style,
                       float dialX) {
        const float x = dialX + side * 0.5f - kLabelBox * 0.5f;
        const float labelTop = top + side * 0.72f - kLabelBox * 0.5f;
        // Docked right the dashboard counts x leftward from 25 pixels short of the right edge.
        position = {docking == DashBoard::Docking::Right ? sw - 25 - x : x,
                    sh - labelTop - kLabelBox};
        style.fontSize = font;
        style.alignment = TextAnchor::MiddleCenter;
    };
    readout(dash->gearMonitorPosition, dash->gearMonitorDocking, dash->gearMonitorStyle, tachoX);
    readout(dash->digitalSpeedoPosition, dash->digitalSpeedoDocking, dash->digitalSpeedoStyle,
            speedoX);

    // The pedal bars stand left of the dials, throttle nearest, full height on the screen.
    const float barsBottom =
        top + std::max({side, Height(dash->throttleMonitor), Height(dash->brakeMonitor),
                        Height(dash->clutchMonitor)});
    const float throttleX = tachoX - gap - kBarWidth;
    dash->pedalsMonitorPosition = {throttleX - sw + kBarWidth, sh - barsBottom};

    // The warning lights in a row across the top of the speedometer's face.
    if (dash->TCS && dash->TCS->width > 0) {
        const float light = side * 0.2f;
        const float k = light / static_cast<float>(dash->TCS->width);
        dash->dashboardLightsDimension = k;
        const float rowX = speedoX + side * 0.5f - light * 1.5f;
        const float rowY = top + side * 0.22f;
        const float lightHeight = Height(dash->TCS) * k;
        dash->dashboardLightsPosition = {
            dash->dashboardLightsDocking == DashBoard::Docking::Right
                ? -(rowX - std::round(sw - k * static_cast<float>(dash->TCS->width) * 3))
                : rowX,
            sh - lightHeight - rowY};
    }
}

void DashBoardLayout::Describe(platform::ClassBuilder<DashBoardLayout>& c) {
    c.field("dialSize", &DashBoardLayout::dialSize)
        .field("margin", &DashBoardLayout::margin)
        .field("fontSize", &DashBoardLayout::fontSize);
}

}  // namespace driving
