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

void DrawRotated(Rect rect, const Image* image, float degrees, Vector2 pivot) {
    Matrix4 saved = GUI::matrix();
    GUIUtility::RotateAroundPivot(degrees, pivot);
    GUI::DrawTexture(rect, image);
    GUI::SetMatrix(saved);
}
}  // namespace

std::string DashBoard::GearText(std::int32_t gear, std::int32_t neutral) {
    if (gear < neutral) return "R";
    if (gear == neutral) return "H";
    return std::to_string(gear - neutral);
}

std::string DashBoard::SpeedText(float speed) {
    return std::to_string(Mathf::RoundToInt(speed));
}

void DashBoard::AttachController(CarController& controller) {
    carController = controller.ref<CarController>();
}

void DashBoard::Start() {
    GameObject* parent = gameObject().parent();
    auto* d = parent ? parent->GetComponent<Drivetrain>() : nullptr;
    drivetrain = d ? d->ref<Drivetrain>() : nullptr;
    auto text = [](const Ref<GameObject>& o) -> Ref<TextMesh> {
        auto* t = o ? o->GetComponent<TextMesh>() : nullptr;
        return t ? t->ref<TextMesh>() : nullptr;
    };
    if (digitalSpeedoOnBoard) textMeshSpeed = text(digitalSpeedoOnBoard);
    if (digitalGearOnBoard) textMeshGear = text(digitalGearOnBoard);
    factor = digitalSpeedoUnit == Unit::Kmh ? kKmhPerMps : kMphPerMps;
}

void DashBoard::DockFrom(Docking docking, float rightShift) {
    sign = 1;
    shift = 0;
    if (docking == Docking::Right) {
        sign = -1;
        shift = Mathf::RoundToInt(rightShift);
    }
}

void DashBoard::DrawDial(const Dial& d) {
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    float k = d.dimension;
    float x = d.docking == Docking::Right ? sw - d.dockWidth : 0.0f;
    Rect r{x + d.position.x, sh - Height(d.dial) - d.position.y + 4, Width(d.dial) * k,
           Height(d.dial) * k};
    if (d.dialRect) *d.dialRect = r;
    GUI::DrawTexture(r, d.dial);
    if (!d.needle) return;
    if (d.needleSize == Vector2(0, 0)) d.needleSize = {Width(d.needle), Height(d.needle)};
    Vector2 size = d.needleSize * k;
    Rect q{r.x + r.width * 0.5f - size.x * 0.5f, r.y + r.height * 0.5f - size.y * 0.5f, size.x,
           size.y};
    d.needleRect = q;
    pivot = {q.x + q.width * 0.5f, q.y + q.height * 0.5f};
    DrawRotated(q, d.needle, d.needleAngle, pivot);
}

void DashBoard::OnGUI() {
    // Without a drivetrain there is nothing to read.
    if (!drivetrain) return;
    float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());

    float v = speedoMeterType == SpeedoMeterType::Wheel ? drivetrain->wheelSpeed : drivetrain->velo;
    absVelo = std::abs(v);
    speedoMeterVelo = absVelo * kKmhPerMps;
    digitalSpeedoVelo = absVelo * factor;
    GUI::SetDepth(depth);
    if (RPMFactor < 0) RPMFactor = 0;
    actualtachoMeterNeedleAngle = tachoMeterNeedleAngle + drivetrain->rpm * (RPMFactor / 10);
    if (speedoMeterFactor < 0.5f) speedoMeterFactor = 0.5f;
    actualspeedoMeterNeedleAngle = speedoMeterVelo * speedoMeterFactor + speedoMeterNeedleAngle;

    std::string gearText = GearText(drivetrain->gear, drivetrain->neutral);
    std::string speedText = SpeedText(digitalSpeedoVelo);

    if (showGUIDashboard) {
        if (tachoMeter)
            DrawDial({tachoMeter, tachoMeterNeedle, tachoMeterPosition, tachoMeterDocking,
                      tachoMeterDimension, tachoMeterNeedleSize, actualtachoMeterNeedleAngle,
                      &tachoMeterRect, tachoMeterNeedleRect, Width(speedoMeter)});
        if (speedoMeter)
            DrawDial({speedoMeter, speedoMeterNeedle, speedoMeterPosition, speedoMeterDocking,
                      speedoMeterDimension, speedoMeterNeedleSize, actualspeedoMeterNeedleAngle,
                      nullptr, speedoMeterNeedleRect, Width(speedoMeter)});

        float k = dashboardLightsDimension;
        DockFrom(dashboardLightsDocking, sw - k * (Width(TCS) * 3));
        float x0 = static_cast<float>(sign) * dashboardLightsPosition.x + static_cast<float>(shift);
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

        const Clutch* clutch = drivetrain->clutch();
        const struct {
            const Image* image;
            float offset;
            float value;
        } bars[] = {
            {throttleMonitor, 0, carController ? carController->throttle : 0.0f},
            {brakeMonitor, -12, carController ? carController->brake : 0.0f},
            {clutchMonitor, -24, 1 - (clutch ? clutch->GetClutchPosition() : 0.0f)},
        };
        for (auto& bar : bars)
            if (bar.image)
                GUI::DrawTexture(
                    {pedalsMonitorPosition.x + bar.offset + sw - 10, sh - pedalsMonitorPosition.y,
                     10, -(bar.value * Height(bar.image))},
                    bar.image);

        DockFrom(gearMonitorDocking, sw - 25);
        gearRect = {static_cast<float>(sign) * gearMonitorPosition.x + static_cast<float>(shift),
                    sh - gearMonitorPosition.y - 50, 50, 50};
        GUI::Label(gearRect, gearText, gearMonitorStyle);
        DockFrom(digitalSpeedoDocking, sw - 25);
        speedoRect = {
            static_cast<float>(sign) * digitalSpeedoPosition.x + static_cast<float>(shift),
            sh - digitalSpeedoPosition.y - 50, 50, 50};
        GUI::Label(speedoRect, speedText, digitalSpeedoStyle);
    }

    if (textMeshSpeed) textMeshSpeed->text = speedText;
    auto turn = [](const Ref<GameObject>& needle, float degrees) {
        if (!needle) return;
        Vector3 e = needle->transform().localEulerAngles();
        needle->transform().SetLocalEulerAngles({e.x, e.y, degrees});
    };
    turn(tachoMeterNeedleOnBoard, actualtachoMeterNeedleAngle);
    turn(speedoMeterNeedleOnBoard, actualspeedoMeterNeedleAngle);
    if (textMeshGear) textMeshGear->text = gearText;
}

void DashBoard::Describe(platform::ClassBuilder<DashBoard>& c) {
    c.field("depth", &DashBoard::depth)
        .field("tachoMeter", &DashBoard::tachoMeter)
        .field("tachoMeterDisabled", &DashBoard::tachoMeterDisabled)
        .field("tachoMeterPosition", &DashBoard::tachoMeterPosition)
        .field("tachoMeterDocking", &DashBoard::tachoMeterDocking)
        .field("tachoMeterDimension", &DashBoard::tachoMeterDimension)
        .field("tachoMeterNeedle", &DashBoard::tachoMeterNeedle)
        .field("tachoMeterNeedleSize", &DashBoard::tachoMeterNeedleSize)
        .field("tachoMeterNeedleAngle", &DashBoard::tachoMeterNeedleAngle)
        .field("actualtachoMeterNeedleAngle", &DashBoard::actualtachoMeterNeedleAngle)
        .field("RPMFactor", &DashBoard::RPMFactor)
        .field("speedoMeter", &DashBoard::speedoMeter)
        .field("speedoMeterDisabled", &DashBoard::speedoMeterDisabled)
        .field("speedoMeterPosition", &DashBoard::speedoMeterPosition)
        .field("speedoMeterDocking", &DashBoard::speedoMeterDocking)
        .field("speedoMeterDimension", &DashBoard::speedoMeterDimension)
        .field("speedoMeterNeedle", &DashBoard::speedoMeterNeedle)
        .field("speedoMeterNeedleSize", &DashBoard::speedoMeterNeedleSize)
        .field("speedoMeterNeedleAngle", &DashBoard::speedoMeterNeedleAngle)
        .field("actualspeedoMeterNeedleAngle", &DashBoard::actualspeedoMeterNeedleAngle)
        .field("speedoMeterFactor", &DashBoard::speedoMeterFactor)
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
        .field("tachoMeterNeedleOnBoard", &DashBoard::tachoMeterNeedleOnBoard)
        .field("speedoMeterNeedleOnBoard", &DashBoard::speedoMeterNeedleOnBoard)
        .field("showGUIDashboard", &DashBoard::showGUIDashboard)
        .field("carController", &DashBoard::carController)
        .dump([](const DashBoard& d, nlohmann::json& out) {
            out["tachoMeterRect"] = FieldCodec<Rect>::Write(d.tachoMeterRect);
            out["tachoMeterNeedleRect"] = FieldCodec<Rect>::Write(d.tachoMeterNeedleRect);
            out["speedoMeterNeedleRect"] = FieldCodec<Rect>::Write(d.speedoMeterNeedleRect);
            out["gearRect"] = FieldCodec<Rect>::Write(d.gearRect);
            out["speedoRect"] = FieldCodec<Rect>::Write(d.speedoRect);
            out["pivot"] = FieldCodec<Vector2>::Write(d.pivot);
            out["speedoMeterVelo"] = d.speedoMeterVelo;
            out["digitalSpeedoVelo"] = d.digitalSpeedoVelo;
            out["speedText"] = DashBoard::SpeedText(d.digitalSpeedoVelo);
        });
}

}  // namespace driving
