#pragma once
// The truck's instruments over the 3D view: dials with needles, warning lights, pedal bars,
// the gear and the speed; and the same readings on instruments modelled in the cab.
#include <array>
#include <cstdint>

#include "platform/gui/gui.h"
#include "platform/vehicle/car_controller.h"

namespace platform {
// Declared only, as the header holds them through pointers and Ref; code that uses their members
// needs the full definitions.
struct Image;
class TextMesh;
}  // namespace platform

namespace driving {

class DashBoard : public platform::Component, public platform::VehicleInstrument {
  public:
    enum class Docking : std::int32_t { Left = 0, Right = 1 };
    enum class Unit : std::int32_t { Kmh = 0, Mph = 1 };
    enum class SpeedoMeterType : std::int32_t { RigidBody = 0, Wheel = 1 };

    // A dial with its needle on the screen, and a needle modelled in the cab that turns with it.
    struct Gauge {
        const platform::Image* dial = nullptr;
        bool disabled = false;  // kept; not read
        platform::Vector2 position{0, 0};
        Docking docking;
        float dimension = 1;
        const platform::Image* needle = nullptr;
        platform::Vector2 needleSize{0, 0};  // (0, 0): the needle texture's own size
        float needleAngle = 0;               // at a reading of 0
        float actualNeedleAngle = 0;
        platform::Ref<platform::GameObject> needleOnBoard;
        platform::Rect needleRect;  // as last drawn

        explicit Gauge(Docking side) : docking(side) {}
        // The needle at `reading`, turned `degreesPer` a unit from its rest.
        void ShowReading(float reading, float degreesPer) {
            actualNeedleAngle = needleAngle + reading * degreesPer;
        }
        // The on-board needle about its own z axis, its other angles kept.
        void TurnOnBoard() const;
    };

    std::int32_t depth = 2;
    Gauge tachoMeter{Docking::Left};
    float RPMFactor = 3.5714f;
    Gauge speedoMeter{Docking::Right};
    float speedoMeterFactor = 0;
    SpeedoMeterType speedoMeterType = SpeedoMeterType::RigidBody;
    Unit digitalSpeedoUnit = Unit::Kmh;
    platform::GUIStyle digitalSpeedoStyle;
    platform::Vector2 digitalSpeedoPosition{0, 0};
    Docking digitalSpeedoDocking = Docking::Left;
    platform::GUIStyle gearMonitorStyle;
    platform::Vector2 gearMonitorPosition{0, 0};
    Docking gearMonitorDocking = Docking::Left;
    const platform::Image* clutchMonitor = nullptr;
    const platform::Image* throttleMonitor = nullptr;
    const platform::Image* brakeMonitor = nullptr;
    platform::Vector2 pedalsMonitorPosition{0, 0};
    const platform::Image* ABS = nullptr;
    const platform::Image* TCS = nullptr;
    const platform::Image* ESP = nullptr;
    platform::Vector2 dashboardLightsPosition{0, 0};
    Docking dashboardLightsDocking = Docking::Left;
    float dashboardLightsDimension = 1;
    platform::Ref<platform::GameObject> digitalSpeedoOnBoard;
    platform::Ref<platform::GameObject> digitalGearOnBoard;
    // Switches the overlay only; the cab instruments keep being updated.
    bool showGUIDashboard = true;
    platform::Ref<platform::CarController> carController;

    static constexpr float kKmhPerMps = 3.6f;
    static constexpr float kMphPerMps = 2.237f;

    void Start() override;
    void OnGUI() override;
    void AttachController(platform::CarController& controller) override;

    // "R" below neutral, "H" at neutral, else the forward gear's number.
    static std::string GearText(std::int32_t gear, std::int32_t neutral);
    // Whole units, ties to even.
    static std::string SpeedText(float speed);

    // The last drawn rectangles and the readings, for the state dump and tests.
    platform::Rect tachoMeterRect, speedoMeterRect, instrumentalPanelRect, gearRect, speedoRect;
    platform::Vector2 pivot{0, 0};
    float speedoMeterVelo = 0, digitalSpeedoVelo = 0, factor = 0, absVelo = 0;

  private:
    // Draws the dial and its needle, docked from `dockWidth` short of the right edge when
    // docked right; returns the dial's rectangle.
    platform::Rect DrawGauge(Gauge& gauge, float dockWidth);
    void DockFrom(Docking docking, float rightShift);
    // The warning lights in a row, each while its aid acts.
    void DrawLights();
    // The throttle, brake and clutch bars, growing up from the bottom right.
    void DrawPedalBars();
    // The gear and the digital speed.
    void DrawLabels(const std::string& gearText, const std::string& speedText);

    platform::Ref<platform::TextMesh> textMeshSpeed, textMeshGear;
    platform::Ref<platform::Drivetrain> drivetrain;
    // Working values that DockFrom overwrites for each docked item; they mean nothing between
    // items.
    std::int32_t sign = 1;
    std::int32_t shift = 0;

  public:
    static void Describe(platform::ClassBuilder<DashBoard>& c);
};

}  // namespace driving

template <>
struct platform::EnumNames<driving::DashBoard::Docking> {
    // The names stand in the order of the enum's values, Left = 0 first and Right = 1 second, so a
    // new value needs its name at the matching place.
    static constexpr std::array names{"Left", "Right"};
};
template <>
struct platform::EnumNames<driving::DashBoard::Unit> {
    static constexpr std::array names{"Kmh", "Mph"};
};
template <>
struct platform::EnumNames<driving::DashBoard::SpeedoMeterType> {
    static constexpr std::array names{"RigidBody", "Wheel"};
};
