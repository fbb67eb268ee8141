/*
 * Start finds the drivetrain on the parent object and fixes the unit factor. Each OnGUI pass then
 * stores the speeds and needle angles first, draws them on the screen if that is enabled, and last
 * passes them to the instruments in the cab. Positions count up from the bottom of the screen,
 * hence the subtractions from its height. The sign and shift members are scratch values that
 * DockFrom sets for the element drawn next.
 */
#include "driving/dashboard.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"

namespace driving {

using namespace platform;

namespace {
// A missing texture measures 0.
float Width(const Image* image) {
    return image ? static_cast<float>(image->width) : 0.0f;
}
float Height(const Image* image) {
    return image ? static_cast<float>(image->height) : 0.0f;
}

// The GUI matrix is shared by whatever is drawn next, so it is put back after the needle;
// otherwise later dials and labels would be turned as well.
void DrawRotated(Rect rect, const Image* image, float degrees, Vector2 pivot) {
    Matrix4 saved = GUI::matrix();
    GUIUtility::RotateAroundPivot(degrees, pivot);
    GUI::DrawTexture(rect, image);
    GUI::SetMatrix(saved);
}
}  // namespace

// With neutral at 1, gear 0 gives "R", gear 1 gives "H" and gear 3 gives "2".
std::string DashBoard::GearText(std::int32_t gear, std::int32_t neutral) {
    if (gear < neutral) return "R";
    if (gear == neutral) return "H";
    return std::to_string(gear - neutral);
}

std::string DashBoard::SpeedText(float speed) {
    return std::to_string(Mathf::RoundToInt(speed));
}

// While no controller is set, the warning lights stay dark and the throttle and brake bars have no
// height.
void DashBoard::AttachController(CarController& controller) {
    carController = controller.ref<CarController>();
}

void DashBoard::Start() {
    // Only the direct parent is searched; if it has no drivetrain, OnGUI returns at once and the
    // cab's instruments stay as they are.
    GameObject* parent = gameObject().parent();
    auto* d = parent ? parent->GetComponent<Drivetrain>() : nullptr;
    drivetrain = d ? d->ref<Drivetrain>() : nullptr;
    // Gives null both for an unset object and for one without a TextMesh, so OnGUI need only test
    // the result.
    auto text = [](const Ref<GameObject>& o) -> Ref<TextMesh> {
        auto* t = o ? o->GetComponent<TextMesh>() : nullptr;
        return t ? t->ref<TextMesh>() : nullptr;
    };
    if (digitalSpeedoOnBoard) textMeshSpeed = text(digitalSpeedoOnBoard);
    if (digitalGearOnBoard) textMeshGear = text(digitalGearOnBoard);
    // Worked out once, so changing digitalSpeedoUnit after Start does not change the reading.
    factor = digitalSpeedoUnit == Unit::Kmh ? kKmhPerMps : kMphPerMps;
}

// The results stay in sign and shift until the next call, so call this right before computing an
// element's x as sign * position + shift. With a rightShift of 775 and a position of 20, docking
// right gives 755 and docking left gives 20.
void DashBoard::DockFrom(Docking docking, float rightShift) {
    sign = 1;
    shift = 0;
    if (docking == Docking::Right) {
        sign = -1;
        shift = Mathf::RoundToInt(rightShift);
    }
}

Rect DashBoard::DrawGauge(Gauge& g, float dockWidth) {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    float k = g.dimension;
    // Unlike DockFrom, this adds position.x on either side, so a dial docked right needs a
    // negative position.x to move inward.
    float x = g.docking == Docking::Right ? sw - dockWidth : 0.0f;
    Rect r{x + g.position.x, sh - Height(g.dial) - g.position.y + 4, Width(g.dial) * k,
           Height(g.dial) * k};
    GUI::DrawTexture(r, g.dial);
    // Without a needle, needleRect and pivot keep their earlier values.
    if (!g.needle) return r;
    // The texture's size is written into the field on the first draw, so a needle texture set
    // later is drawn at the first one's size.
    if (g.needleSize == Vector2(0, 0)) g.needleSize = {Width(g.needle), Height(g.needle)};
    Vector2 size = g.needleSize * k;
    // Centres the needle on the dial. For a dial 200 wide at x 0 and a needle 20 wide, the needle
    // starts at 90 and turns about 100, the dial's centre.
    Rect q{r.x + r.width * 0.5f - size.x * 0.5f, r.y + r.height * 0.5f - size.y * 0.5f, size.x,
           size.y};
    g.needleRect = q;
    pivot = {q.x + q.width * 0.5f, q.y + q.height * 0.5f};
    DrawRotated(q, g.needle, g.actualNeedleAngle, pivot);
    return r;
}

void DashBoard::Gauge::TurnOnBoard() const {
    if (!needleOnBoard) return;
    Vector3 e = needleOnBoard->transform().localEulerAngles();
    needleOnBoard->transform().SetLocalEulerAngles({e.x, e.y, actualNeedleAngle});
}

void DashBoard::OnGUI() {
    // Without a drivetrain there is nothing to read.
    if (!drivetrain) return;
    // The sign is dropped below, so reversing shows as a positive speed.
    float v = speedoMeterType == SpeedoMeterType::Wheel ? drivetrain->wheelSpeed : drivetrain->velo;
    absVelo = std::abs(v);
    // The dial is driven in km/h whatever the unit, while the digital reading follows factor. At
    // 10 m/s with Mph chosen, the dial gets 36 and the text reads 22.
    speedoMeterVelo = absVelo * kKmhPerMps;
    digitalSpeedoVelo = absVelo * factor;
    GUI::SetDepth(depth);
    // Both factors are limited in the fields themselves, before the needle angles are computed
    // from them.
    if (RPMFactor < 0) RPMFactor = 0;
    // A factor of 3.5714 gives 0.35714 degrees per rpm, so 1000 rpm turns the needle about 357
    // degrees from its rest.
    tachoMeter.ShowReading(drivetrain->rpm, RPMFactor / 10);
    // The default of 0 therefore becomes half a degree per km/h, and 36 km/h turns the needle by
    // 18 degrees.
    if (speedoMeterFactor < 0.5f) speedoMeterFactor = 0.5f;
    speedoMeter.ShowReading(speedoMeterVelo, speedoMeterFactor);

    std::string gearText = GearText(drivetrain->gear, drivetrain->neutral);
    std::string speedText = SpeedText(digitalSpeedoVelo);

    if (showGUIDashboard) {
        // Both dials dock right from the speedometer's width; only the tachometer's dial
        // rectangle is kept.
        if (tachoMeter.dial) tachoMeterRect = DrawGauge(tachoMeter, Width(speedoMeter.dial));
        if (speedoMeter.dial) DrawGauge(speedoMeter, Width(speedoMeter.dial));
        DrawLights();
        DrawPedalBars();
        DrawLabels(gearText, speedText);
    }

    // The cab's instruments are updated even when the screen dashboard is hidden, which is why the
    // readings are computed outside the condition above.
    if (textMeshSpeed) textMeshSpeed->text = speedText;
    tachoMeter.TurnOnBoard();
    speedoMeter.TurnOnBoard();
    if (textMeshGear) textMeshGear->text = gearText;
}

void DashBoard::DrawLights() {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    float k = dashboardLightsDimension;
    // Docked right, the row is given room for three lights of the TCS texture's width, whatever
    // the widths of the other two.
    DockFrom(dashboardLightsDocking, sw - k * (Width(TCS) * 3));
    float x0 = static_cast<float>(sign) * dashboardLightsPosition.x + static_cast<float>(shift);
    // Each x counts the widths of the lights before it whether they are lit or not, so a light
    // keeps its place as the others go on and off.
    const struct {
        const Image* image;
        float x;
        bool on;
    } lights[] = {
        {TCS, x0, carController && carController->TCSActive},
        {ABS, x0 + Width(TCS) * k, carController && carController->ABSActive},
        {ESP, x0 + Width(TCS) * k + Width(ABS) * k, carController && carController->ESPActive},
    };
    for (auto& light : lights)
        if (light.image && light.on)
            GUI::DrawTexture({light.x, sh - Height(light.image) * k - dashboardLightsPosition.y,
                              Width(light.image) * k, Height(light.image) * k},
                             light.image);
}

void DashBoard::DrawPedalBars() {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // A missing clutch counts as position 0, which draws the clutch bar at full height.
    const Clutch* clutch = drivetrain->clutch();
    // The offsets put the throttle rightmost, then brake and clutch, each 12 pixels further left;
    // at 10 pixels wide, the bars have 2 pixels between them.
    const struct {
        const Image* image;
        float offset;
        float value;
    } bars[] = {
        {throttleMonitor, 0, carController ? carController->throttle : 0.0f},
        {brakeMonitor, -12, carController ? carController->brake : 0.0f},
        {clutchMonitor, -24, 1 - (clutch ? clutch->GetClutchPosition() : 0.0f)},
    };
    // The negative height makes a bar extend upward from its base line: a value of 0.5 with a
    // texture 100 high gives -50.
    for (auto& bar : bars)
        if (bar.image)
            GUI::DrawTexture({pedalsMonitorPosition.x + bar.offset + sw - 10,
                              sh - pedalsMonitorPosition.y, 10, -(bar.value * Height(bar.image))},
                             bar.image);
}

void DashBoard::DrawLabels(const std::string& gearText, const std::string& speedText) {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // Docked right, a position.x of 25 puts the 50 wide box flush with the screen's edge.
    DockFrom(gearMonitorDocking, sw - 25);
    gearRect = {static_cast<float>(sign) * gearMonitorPosition.x + static_cast<float>(shift),
                sh - gearMonitorPosition.y - 50, 50, 50};
    GUI::Label(gearRect, gearText, gearMonitorStyle);
    // Docked again because sign and shift still hold the gear label's side.
    DockFrom(digitalSpeedoDocking, sw - 25);
    speedoRect = {static_cast<float>(sign) * digitalSpeedoPosition.x + static_cast<float>(shift),
                  sh - digitalSpeedoPosition.y - 50, 50, 50};
    GUI::Label(speedoRect, speedText, digitalSpeedoStyle);
}

namespace {
// A gauge's fields under the scene's flat names, from its dial to its needle's angle.
void DescribeGauge(ClassBuilder<DashBoard>& c, const std::string& name,
                   DashBoard::Gauge DashBoard::*gauge) {
    using Gauge = DashBoard::Gauge;
    // The dial takes the bare name and the rest add to it: "tachoMeter" leads to
    // "tachoMeterNeedle" and "actualtachoMeterNeedleAngle", with the small t kept. The on-board
    // needle is bound separately in Describe.
    c.field(name, gauge, &Gauge::dial)
        .field(name + "Disabled", gauge, &Gauge::disabled)
        .field(name + "Position", gauge, &Gauge::position)
        .field(name + "Docking", gauge, &Gauge::docking)
        .field(name + "Dimension", gauge, &Gauge::dimension)
        .field(name + "Needle", gauge, &Gauge::needle)
        .field(name + "NeedleSize", gauge, &Gauge::needleSize)
        .field(name + "NeedleAngle", gauge, &Gauge::needleAngle)
        .field("actual" + name + "NeedleAngle", gauge, &Gauge::actualNeedleAngle);
}
}  // namespace

void DashBoard::Describe(platform::ClassBuilder<DashBoard>& c) {
    c.field("depth", &DashBoard::depth);
    DescribeGauge(c, "tachoMeter", &DashBoard::tachoMeter);
    c.field("RPMFactor", &DashBoard::RPMFactor);
    DescribeGauge(c, "speedoMeter", &DashBoard::speedoMeter);
    c.field("speedoMeterFactor", &DashBoard::speedoMeterFactor)
        .field("speedoMeterType", &DashBoard::speedoMeterType)
        .field("digitalSpeedoUnit", &DashBoard::digitalSpeedoUnit)
        .field("digitalSpeedoStyle", &DashBoard::digitalSpeedoStyle)
        .field("digitalSpeedoPosition", &DashBoard::digitalSpeedoPosition)
        .field("digitalSpeedoDocking", &DashBoard::digitalSpeedoDocking)
        .field("gearMonitorStyle", &DashBoard::gearMonitorStyle)
        .field("gearMonitorPosition", &DashBoard::gearMonitorPosition)
        .field("gearMonitorDocking", &DashBoard::gearMonitorDocking)
        .field("clutchMonitor", &DashBoard::clutchMonitor)
        .field("throttleMonitor", &DashBoard::throttleMonitor)
        .field("brakeMonitor", &DashBoard::brakeMonitor)
        .field("pedalsMonitorPosition", &DashBoard::pedalsMonitorPosition)
        .field("ABS", &DashBoard::ABS)
        .field("TCS", &DashBoard::TCS)
        .field("ESP", &DashBoard::ESP)
        .field("dashboardLightsPosition", &DashBoard::dashboardLightsPosition)
        .field("dashboardLightsDocking", &DashBoard::dashboardLightsDocking)
        .field("dashboardLightsDimension", &DashBoard::dashboardLightsDimension)
        .field("digitalSpeedoOnBoard", &DashBoard::digitalSpeedoOnBoard)
        .field("digitalGearOnBoard", &DashBoard::digitalGearOnBoard)
        .field("tachoMeterNeedleOnBoard", &DashBoard::tachoMeter, &DashBoard::Gauge::needleOnBoard)
        .field("speedoMeterNeedleOnBoard", &DashBoard::speedoMeter,
               &DashBoard::Gauge::needleOnBoard)
        .field("showGUIDashboard", &DashBoard::showGUIDashboard)
        .field("carController", &DashBoard::carController)
        .dump([](const DashBoard& d, nlohmann::json& out) {
            // These are the values of the last OnGUI pass that set them; while the screen
            // dashboard is hidden the rectangles stay as last drawn, but the speeds go on
            // changing.
            out["tachoMeterRect"] = FieldCodec<Rect>::Write(d.tachoMeterRect);
            out["tachoMeterNeedleRect"] = FieldCodec<Rect>::Write(d.tachoMeter.needleRect);
            out["speedoMeterNeedleRect"] = FieldCodec<Rect>::Write(d.speedoMeter.needleRect);
            out["gearRect"] = FieldCodec<Rect>::Write(d.gearRect);
            out["speedoRect"] = FieldCodec<Rect>::Write(d.speedoRect);
            out["pivot"] = FieldCodec<Vector2>::Write(d.pivot);
            out["speedoMeterVelo"] = d.speedoMeterVelo;
            out["digitalSpeedoVelo"] = d.digitalSpeedoVelo;
            // The text is not stored, so it is formed again from the stored speed by the same
            // function that OnGUI uses.
            out["speedText"] = DashBoard::SpeedText(d.digitalSpeedoVelo);
        });
}

}  // namespace driving
