/*
 * Drives a dashboard through whole engine frames and checks what it leaves behind: the GUI calls
 * recorded for the pass, its own computed fields, and the text and rotation of on-board objects.
 * The fixture builds a truck with a drivetrain and a disabled controller. Each test writes
 * readings into those, runs a frame and compares. Expected rectangles are in GUI pixels with y
 * growing downward on a 1920 x 1080 screen, so bottom-docked items count back from 1080. A last
 * test, without the fixture, loads gauge fields through the registry by their scene names.
 */
#include <gtest/gtest.h>

#include "driving/dashboard.h"
#include "platform/core/registry.h"
#include "platform/gui/gui_system.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using driving::DashBoard;

// Every image gets the name "img". Drawn() looks images up by name, so a test must rename the one
// it wants to find.
Image Sized(int w, int h) {
    return Image{"img", w, h, {}};
}

// A dashboard on a truck's child, on a 1920 x 1080 screen, with every element left out.
class DashBoardTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().screen.width = 1920;
        engine().screen.height = 1080;
        engine().OpenScene(std::make_unique<Scene>("dash"));
        GameObject& truck = engine().CreateObject("Truck");
        drivetrain = &truck.AddComponent<Drivetrain>();
        controller = &truck.AddComponent<CarController>();
        controller->SetEnabled(false);  // the test sets the readings itself
        GameObject& child = engine().CreateObject("Dashboard", &truck);
        dash = &child.AddComponent<DashBoard>();
        dash->carController = controller->ref<CarController>();
        Frames(1);  // starts: finds the drivetrain
    }
    // One GUI pass with the drivetrain's state as set.
    const std::vector<GuiCall>& Pass() {
        // The readings must be set before this call, since the frame it runs is what turns them
        // into GUI calls. The list holds one pass only, so its indices start over each time.
        Frames(1);
        return engine().services.Get<GuiSystem>()->calls();
    }
    // Runs a frame of its own, then returns the first texture call carrying the image's name, or
    // null if there is none. The pointer leads into the GUI system's list, so use it before the
    // next pass.
    const GuiCall* Drawn(const Image& image) {
        for (const GuiCall& c : Pass())
            if (c.kind == GuiCallKind::Texture && c.text == image.name) return &c;
        return nullptr;
    }
    // Runs no frame: it copies the rectangles of the latest pass, in drawing order, so call Pass()
    // first.
    std::vector<Rect> Textures() {
        std::vector<Rect> out;
        for (const GuiCall& c : engine().services.Get<GuiSystem>()->calls())
            if (c.kind == GuiCallKind::Texture) out.push_back(c.rect);
        return out;
    }
    Drivetrain* drivetrain = nullptr;
    CarController* controller = nullptr;
    DashBoard* dash = nullptr;
};

// At 1000 rpm the needle stands at 357.14, or 0.35714 degrees per rpm. A speed of 100 / 3.6 m/s is
// 100 km/h, which the factor of 0.5 turns into 50 degrees.
TEST_F(DashBoardTest, NeedlesTurnWithEngineSpeedAndSpeed) {
    drivetrain->rpm = 1000;
    drivetrain->velo = 100 / 3.6f;
    Pass();
    EXPECT_NEAR(dash->tachoMeter.actualNeedleAngle, 357.14f, 1e-2f);
    EXPECT_FLOAT_EQ(dash->speedoMeterFactor, 0.5f) << "raised and kept";
    EXPECT_NEAR(dash->speedoMeter.actualNeedleAngle, 50, 1e-3f);

    // A negative factor is raised to 0 and stored back, so the rpm adds nothing and the needle
    // rests at its base angle of 10.
    dash->RPMFactor = -3;
    dash->tachoMeter.needleAngle = 10;
    drivetrain->velo = -10;  // backing up reads the same
    dash->speedoMeterType = DashBoard::SpeedoMeterType::Wheel;
    drivetrain->wheelSpeed = 20;
    Pass();
    EXPECT_EQ(dash->RPMFactor, 0);
    EXPECT_EQ(dash->tachoMeter.actualNeedleAngle, 10);
    // With the Wheel type the reading comes from wheelSpeed: 20 m/s x 3.6 = 72.
    EXPECT_NEAR(dash->speedoMeterVelo, 72, 1e-3f);
}

// 20 m/s is 72 km/h or 44.7 mph, shown as 45. Ties round to the even number, so 58.5 and 57.5 both
// read 58.
TEST_F(DashBoardTest, ReadoutsAndGearTexts) {
    const struct {
        float mps;
        DashBoard::Unit unit;
        const char* text;
    } speeds[] = {{20, DashBoard::Unit::Kmh, "72"},
                  {20, DashBoard::Unit::Mph, "45"},
                  {58.5f / 3.6f, DashBoard::Unit::Kmh, "58"},
                  {57.5f / 3.6f, DashBoard::Unit::Kmh, "58"},
                  {0, DashBoard::Unit::Kmh, "0"}};
    for (auto s : speeds) {
        SCOPED_TRACE(s.text);
        dash->digitalSpeedoUnit = s.unit;
        dash->Start();
        drivetrain->velo = s.mps;
        const auto& calls = Pass();
        ASSERT_EQ(calls.size(), 2u) << "only the gear and speed labels";
        EXPECT_EQ(calls[1].text, s.text);
        EXPECT_EQ(calls[1].rect, (Rect{0, 1030, 50, 50}));
    }
    // Checked directly as well, because 58.5 and 57.5 are exact in a float, while a trip through
    // m/s and back may miss the tie.
    EXPECT_EQ(DashBoard::SpeedText(58.5f), "58");
    EXPECT_EQ(DashBoard::SpeedText(57.5f), "58");

    // Gears below neutral read R, neutral itself reads H, and those above show gear minus neutral:
    // 5 - 2 = 3.
    drivetrain->neutral = 2;
    const std::pair<int, const char*> gears[] = {{0, "R"}, {1, "R"}, {2, "H"}, {3, "1"}, {5, "3"}};
    for (auto [gear, text] : gears) {
        drivetrain->gear = gear;
        EXPECT_EQ(Pass()[0].text, text);
    }
    dash->gearMonitorDocking = DashBoard::Docking::Right;
    dash->gearMonitorPosition = {100, 20};
    // Docked right, a positive x offset moves the label left and a positive y moves it up: 1080 -
    // 50 - 20 = 1010.
    EXPECT_EQ(Pass()[0].rect, (Rect{1920 - 25 - 100, 1010, 50, 50}));
}

// The dial's left edge is 1920 - 256 = 1664 and its top 1080 - 256 + 4 = 828. Its middle, (1792,
// 956), is the pivot, and the 20 x 200 needle is centred there: 1792 - 10 = 1782, 956 - 100 = 856.
TEST_F(DashBoardTest, DialsDockedRightMeasureFromTheSpeedometer) {
    Image dial = Sized(256, 256), needle = Sized(20, 200);
    dial.name = "dial";
    dash->speedoMeter.dial = &dial;
    dash->speedoMeter.needle = &needle;
    const GuiCall* d = Drawn(dial);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->rect, (Rect{1664, 828, 256, 256}));
    EXPECT_EQ(dash->pivot, Vector2(1792, 956));
    EXPECT_EQ(dash->speedoMeter.needleSize, Vector2(20, 200)) << "the needle's own size, kept";
    EXPECT_EQ(dash->speedoMeter.needleRect, (Rect{1782, 856, 20, 200}));
    EXPECT_EQ(dash->speedoMeterRect, Rect{}) << "never stored";

    // A right-docked tachometer takes its width from the speedometer's dial; scaled by 2 it
    // keeps the unscaled height in its placement.
    Image tacho = Sized(100, 100);
    tacho.name = "tacho";
    dash->tachoMeter.dial = &tacho;
    dash->tachoMeter.docking = DashBoard::Docking::Right;
    dash->tachoMeter.dimension = 2;
    dash->tachoMeter.position = {-10, 30};
    const GuiCall* t = Drawn(tacho);
    ASSERT_TRUE(t);
    // The left edge is 1654: the 256 is the speedometer dial's width, not the tachometer's own
    // 200.
    EXPECT_EQ(t->rect, (Rect{1920 - 256 - 10, 1080 - 100 - 30 + 4, 200, 200}));
    EXPECT_EQ(dash->tachoMeterRect, t->rect);
}

// Three 32-pixel lights end 10 pixels short of the right edge, so the row starts at 1920 - 10 - 96
// = 1814. With only ABS active, its light stays in the middle place at 1846. Without a controller
// no light is drawn.
TEST_F(DashBoardTest, LightsShowWhileTheirAidActs) {
    Image tcs = Sized(32, 32), abs = Sized(32, 32), esp = Sized(32, 32);
    dash->TCS = &tcs;
    dash->ABS = &abs;
    dash->ESP = &esp;
    dash->dashboardLightsDocking = DashBoard::Docking::Right;
    dash->dashboardLightsPosition = {10, 0};
    controller->TCSActive = controller->ABSActive = controller->ESPActive = true;
    Pass();
    EXPECT_EQ(Textures(), (std::vector<Rect>{
                              {1814, 1048, 32, 32}, {1846, 1048, 32, 32}, {1878, 1048, 32, 32}}));
    controller->TCSActive = controller->ESPActive = false;
    Pass();
    EXPECT_EQ(Textures(), (std::vector<Rect>{{1846, 1048, 32, 32}})) << "the row keeps its places";
    dash->carController = nullptr;
    Pass();
    EXPECT_TRUE(Textures().empty());
}

// A bar starts at the screen's bottom, y = 1080, and has a negative height, its pedal's share of
// the image: 0.5 x 100 gives -50. Throttle, brake and clutch go leftward in steps of 12, the bar's
// width of 10 plus 2.
TEST_F(DashBoardTest, PedalBarsGrowUpFromTheBottomRight) {
    Image bar = Sized(10, 100);
    dash->throttleMonitor = dash->brakeMonitor = dash->clutchMonitor = &bar;
    controller->throttle = 0.5f;
    controller->brake = 1;
    Pass();  // the drivetrain, in neutral, has its clutch open
    EXPECT_EQ(
        Textures(),
        (std::vector<Rect>{{1910, 1080, 10, -50}, {1898, 1080, 10, -100}, {1886, 1080, 10, -100}}));
    // Without a controller the throttle and brake bars are still drawn, at zero height. The clutch
    // bar does not depend on the controller and stays full when there is no clutch.
    drivetrain->hasClutch = false;
    dash->carController = nullptr;
    Pass();
    EXPECT_EQ(Textures(), (std::vector<Rect>{
                              {1910, 1080, 10, 0}, {1898, 1080, 10, 0}, {1886, 1080, 10, -100}}));
}

// The needle turns about z only, 100 rpm x 0.35714 = 35.714, and must keep the x and y angles it
// was given. Neutral keeps its default here, so gear 4 reads 3.
TEST_F(DashBoardTest, OnBoardInstrumentsUpdateEvenWithTheScreenDashboardOff) {
    GameObject& speed = engine().CreateObject("Speed");
    auto& speedText = speed.AddComponent<TextMesh>();
    GameObject& gear = engine().CreateObject("Gear");
    auto& gearText = gear.AddComponent<TextMesh>();
    GameObject& needle = engine().CreateObject("Needle");
    needle.transform().SetLocalEulerAngles({10, 20, 0});
    dash->digitalSpeedoOnBoard = speed.ref();
    dash->digitalGearOnBoard = gear.ref();
    dash->tachoMeter.needleOnBoard = needle.ref();
    dash->showGUIDashboard = false;
    dash->Start();
    drivetrain->velo = 20;
    drivetrain->rpm = 100;
    drivetrain->gear = 4;
    EXPECT_TRUE(Pass().empty());
    EXPECT_EQ(speedText.text, "72");
    EXPECT_EQ(gearText.text, "3");
    Vector3 e = needle.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3f);
    EXPECT_NEAR(e.y, 20, 1e-3f);
    EXPECT_NEAR(e.z, 35.714f, 1e-3f);
}

TEST_F(DashBoardTest, WithoutADrivetrainThePassIsSkipped) {
    GameObject& loose = engine().CreateObject("Loose");
    auto& d = loose.AddComponent<DashBoard>();
    // A marker value: a pass that worked out the needle angle would overwrite it.
    d.tachoMeter.actualNeedleAngle = 42;
    EXPECT_EQ(Pass().size(), 2u) << "only the truck's dashboard draws";
    EXPECT_EQ(d.tachoMeter.actualNeedleAngle, 42);
}

// The scene names each gauge's members flat ("tachoMeterNeedleSize"); each reaches its own.
TEST(DashBoardFields, SceneNamesReachTheirGauge) {
    const ComponentClass& cls = *Registry::Get().Find("DashBoard");
    EXPECT_EQ(cls.FindField("tachoMeterDocking")->defaultValue, "Left");
    EXPECT_EQ(cls.FindField("speedoMeterDocking")->defaultValue, "Right");
    // Pairs each name prefix with a pointer to its member, so the same checks run for both gauges,
    // each on a newly created dashboard.
    const std::pair<std::string, DashBoard::Gauge DashBoard::*> gauges[] = {
        {"tachoMeter", &DashBoard::tachoMeter}, {"speedoMeter", &DashBoard::speedoMeter}};
    for (const auto& [name, gauge] : gauges) {
        SCOPED_TRACE(name);
        auto made = cls.Create();
        auto& dash = static_cast<DashBoard&>(*made);
        FieldContext none;
        const std::pair<std::string, nlohmann::json> fields[] = {
            {name + "Disabled", true},           {name + "Position", {3, 4}},
            {name + "Docking", "Right"},         {name + "Dimension", 2},
            {name + "NeedleSize", {5, 6}},       {name + "NeedleAngle", -120},
            {"actual" + name + "NeedleAngle", 7}};
        for (const auto& [field, value] : fields) cls.FindField(field)->read(dash, value, none);
        const DashBoard::Gauge& g = dash.*gauge;
        EXPECT_TRUE(g.disabled);
        EXPECT_EQ(g.position, Vector2(3, 4));
        EXPECT_EQ(g.docking, DashBoard::Docking::Right);
        EXPECT_EQ(g.dimension, 2);
        EXPECT_EQ(g.needleSize, Vector2(5, 6));
        EXPECT_EQ(g.needleAngle, -120);
        EXPECT_EQ(g.actualNeedleAngle, 7);
        // The gauge that was not named must keep its defaults, which shows that a prefix does not
        // reach both.
        const DashBoard::Gauge& other =
            gauge == &DashBoard::tachoMeter ? dash.speedoMeter : dash.tachoMeter;
        EXPECT_FALSE(other.disabled);
        EXPECT_EQ(other.dimension, 1);
    }
}

}  // namespace
