/*
 * Drives a simulated truck through gear changes, throttle, braking and low grip, and checks what
 * the drivetrain, controller and wheels report. Two tests work on a Drivetrain directly. The
 * others use a fixture that builds ground, body, wheels and drivetrain in a new scene, then step
 * the engine with Frames or Seconds before reading the results. A scripted controller replaces
 * throttle, brake and, if wanted, gear whenever the base class asks for input. Tests rely on the
 * order of the wheels vector: 0 and 1 are the steered front pair, 2 and 3 the driven rear pair.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/car_controller.h"
#include "support/game_test.h"
#include "support/test_components.h"

namespace {

using namespace platform;

TEST(Drivetrain, ShiftsOnlyToGearsItHasAndKeepsATapDuringAShift) {
    GameObject truck("Truck");
    auto& d = truck.AddComponent<Drivetrain>();  // reverse 0, neutral 1, forward gears 2 to 8
    // The cases share one drivetrain, so their order matters. -1 and 9 lie outside 0 to 8 and
    // leave it in neutral; 2 comes last because it starts the shift that the checks below need.
    const struct {
        int target;
        int gear;
    } cases[] = {{-1, 1}, {9, 1}, {1, 1}, {2, 2}};
    for (auto c : cases) {
        d.Shift(c.target);
        EXPECT_EQ(d.gear, c.gear) << c.target;
    }
    EXPECT_TRUE(d.changingGear);
    d.Shift(9);
    d.Shift(3);
    EXPECT_EQ(d.gear, 2) << "a shift is running";
    EXPECT_EQ(d.nextGear(), 3) << "the latest tap in the gearbox waits";
    // The extra 0.01 s takes a single Drive call past the end of the shift. The waiting 3 then
    // starts a shift of its own, so changingGear is true again.
    d.Drive(0, 0, d.shiftTime + 0.01f);
    EXPECT_EQ(d.gear, 3) << "and goes in when the shift ends";
    EXPECT_TRUE(d.changingGear);
    // Asking for the gear already engaged must queue nothing, or the next Drive would start
    // another shift and changingGear would stay true.
    d.Shift(3);
    d.Drive(0, 0, d.shiftTime + 0.01f);
    EXPECT_FALSE(d.changingGear);
    d.Shift(0);
    EXPECT_EQ(d.gear, 0);
}

TEST(Drivetrain, TorqueFollowsItsCurve) {
    Drivetrain d;
    d.torqueCurve = {{1000, 100}, {2000, 300}};
    // Between two points the torque is interpolated: 1500 is halfway, so 100 + 0.5 * 200 = 200.
    // Below the first point and above the last, the end values hold.
    const std::pair<float, float> cases[] = {
        {500, 100}, {1000, 100}, {1500, 200}, {2000, 300}, {9000, 300}};
    for (auto [rpm, torque] : cases) EXPECT_FLOAT_EQ(d.TorqueAt(rpm), torque) << rpm;
}

// Records the controller base's calls.
class ScriptedController : public CarController {
  public:
    float throttleWanted = 0, brakeWanted = 0;
    // A negative value leaves the gear as the base class set it; 0 cannot serve for that, as it is
    // reverse.
    std::int32_t gearWanted = -1;
    std::vector<std::string>* calls = nullptr;
    void GetInput(float& throttleIn, float& brakeIn, float& steerIn, float& handbrakeIn,
                  float& clutchIn, bool& startIn, std::int32_t& gear) override {
        // The base runs first so that its steering, handbrake, clutch and start values stand,
        // while the scripted ones below overwrite its throttle and brake.
        CarController::GetInput(throttleIn, brakeIn, steerIn, handbrakeIn, clutchIn, startIn, gear);
        if (calls) calls->push_back("GetInput");
        throttleIn = throttleWanted;
        brakeIn = brakeWanted;
        if (gearWanted >= 0) gear = gearWanted;
    }
};
void DescribeScripted(ClassBuilder<ScriptedController>&) {}

class Instrument : public Component, public VehicleInstrument {
  public:
    CarController* attached = nullptr;
    void AttachController(CarController& c) override { attached = &c; }
};

// A 10 t truck on four wheels, the rear two driven, on flat ground.
class VehicleTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        // Must come first: it creates the simulator that engine() dereferences.
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("vehicle"));
        GameObject& ground = engine().CreateObject("Terrain");
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<BoxCollider>().size = {1000, 1, 1000};
        truck = &engine().CreateObject("Truck");
        truck->transform().localPosition = {0, 0.6f, 0};
        auto& box = truck->AddComponent<BoxCollider>();
        box.size = {2, 0.6f, 5};
        // In the world the centre is at 0.6 + 0.6 = 1.2, so the box spans 0.9 to 1.5 and clears
        // the ground, leaving the wheels to carry the truck.
        box.center = {0, 0.6f, 0};
        body = &truck->AddComponent<Rigidbody>();
        body->mass = 10000;
        const std::pair<const char*, Vector3> at[] = {{"FL", {-1, 0, 1.8f}},
                                                      {"FR", {1, 0, 1.8f}},
                                                      {"RL", {-1, 0, -1.8f}},
                                                      {"RR", {1, 0, -1.8f}}};
        for (auto [name, p] : at) {
            GameObject& w = engine().CreateObject(name, truck);
            w.transform().localPosition = p;
            auto& c = w.AddComponent<WheelCollider>();
            c.suspensionSpring = {150000, 15000, 1};
            wheels.push_back(&c);
        }
        drivetrain = &truck->AddComponent<Drivetrain>();
        drivetrain->poweredWheels = {wheels[2]->ref<WheelCollider>(),
                                     wheels[3]->ref<WheelCollider>()};
        // The first forward gear, set directly so that no shift is running when a test begins.
        drivetrain->gear = 2;
    }
    // Not part of SetUp, because the test of VehicleSetup needs a truck without a scripted
    // controller.
    ScriptedController& Controller() {
        // The cast relies on this name being registered for ScriptedController; a name already in
        // the registry keeps its first class.
        auto& c = static_cast<ScriptedController&>(truck->AddComponent(
            testing_support::MakeTestComponent("test.ScriptedController", &DescribeScripted)));
        c.steeredWheels = {wheels[0]->ref<WheelCollider>(), wheels[1]->ref<WheelCollider>()};
        c.handbrakeWheels = {wheels[2]->ref<WheelCollider>(), wheels[3]->ref<WheelCollider>()};
        return c;
    }
    // Signed speed along the truck's own forward axis, so backing up gives a negative value.
    float Speed() { return glm::dot(body->velocity(), truck->transform().forward()); }

    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
    Drivetrain* drivetrain = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(VehicleTest, ControllerAsksOncePerFrameFirstAndShiftsToTheTarget) {
    std::vector<std::string> calls;
    ScriptedController& c = Controller();
    c.calls = &calls;
    Frames(3);
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(c.drivetrain.get(), drivetrain) << "found on its own object";
    c.gearWanted = 4;
    Frames(1);
    EXPECT_EQ(drivetrain->gear, 4);
    c.gearWanted = 99;  // outside the gearbox
    Seconds(1);
    EXPECT_EQ(drivetrain->gear, 4);
}

TEST_F(VehicleTest, ThrottleDrivesTheEngineAndTheWheels) {
    ScriptedController& c = Controller();
    Seconds(1);
    EXPECT_NEAR(drivetrain->rpm, drivetrain->minRPM, 1) << "idles at rest";
    EXPECT_NEAR(Speed(), 0, 0.05f) << "no creeping with the throttle closed";
    c.throttleWanted = 1;
    // Six frames at 1/60 s, early enough to catch the clutch between open (0) and fully engaged
    // (1).
    Seconds(0.1);
    EXPECT_LT(drivetrain->clutch()->GetClutchPosition(), 1) << "slips while pulling away";
    Seconds(4);
    EXPECT_GT(Speed(), 3);
    EXPECT_FLOAT_EQ(drivetrain->clutch()->GetClutchPosition(), 1);
    EXPECT_GT(drivetrain->rpm, drivetrain->clutchEngageRPM);
    EXPECT_NEAR(drivetrain->velo, Speed(), 0.05f);
    EXPECT_NEAR(drivetrain->wheelSpeed, Speed(), 0.3f);
    EXPECT_FLOAT_EQ(c.throttle, 1);

    // In neutral the engine revs free and the truck rolls on.
    c.gearWanted = drivetrain->neutral;
    Seconds(1);
    EXPECT_FLOAT_EQ(drivetrain->clutch()->GetClutchPosition(), 0);
    EXPECT_GT(Speed(), 2);
    // The throttle is still fully open with no load on the engine, so this checks that the revs
    // stay within 10% of the limit.
    EXPECT_LE(drivetrain->rpm, drivetrain->maxRPM * 1.1f);
}

TEST_F(VehicleTest, ReverseGearsBackUp) {
    ScriptedController& c = Controller();
    c.gearWanted = 0;
    c.throttleWanted = 1;
    Seconds(3);
    EXPECT_LT(Speed(), -1);
}

TEST_F(VehicleTest, AidsStepInOnIce) {
    ScriptedController& c = Controller();
    // Steps up to 180 frames, 3 s at 1/60 s, and stops at the first one with the flag set, so a
    // brief intervention is not missed. The flag is taken by reference because a copy would never
    // change.
    auto until = [&](const bool& flag) {
        for (int i = 0; i < 180; ++i) {
            Frames(1);
            if (flag) return true;
        }
        return false;
    };
    c.throttleWanted = 1;
    // Builds up speed first; a standing truck has no turning wheels to lock.
    Seconds(3);
    auto ice = [&](float grip) {
        for (auto* w : wheels) w->forwardFriction.stiffness = w->sidewaysFriction.stiffness = grip;
    };
    ice(0.05f);
    c.throttleWanted = 0;
    c.brakeWanted = 1;
    EXPECT_TRUE(until(c.ABSActive)) << "the braked wheels locked";
    ice(1);
    c.brakeWanted = 0;
    Seconds(5);
    ice(0.02f);
    c.throttleWanted = 1;
    EXPECT_TRUE(until(c.TCSActive)) << "the driven wheels spun";
}

TEST_F(VehicleTest, BrakeBuildsAndLetsGoOverItsTime) {
    ScriptedController& c = Controller();
    const struct {
        float wanted, seconds, brake;
    } steps[] = {{1, 0.2f, 0.5f}, {1, 0.2f, 1}, {0, 0.2f, 0.5f}, {0, 0.2f, 0}};
    // Each step continues from the last. Half the travel in 0.2 s is 2.5 per second, about 0.042
    // per frame, so the 0.06 tolerance forgives one frame of difference.
    for (auto step : steps) {
        c.brakeWanted = step.wanted;
        Seconds(step.seconds);
        EXPECT_NEAR(c.brake, step.brake, 0.06f) << step.wanted << " after " << step.seconds;
    }
}

TEST_F(VehicleTest, BrakePedalBrakesTheWheelsOfWhatIsCoupled) {
    ScriptedController& c = Controller();
    // Two wheeled carts behind the truck: one held to it by a joint, one standing free.
    WheelCollider* cartWheel[2] = {};
    for (int k = 0; k < 2; ++k) {
        GameObject& cart = engine().CreateObject(k == 0 ? "Coupled" : "Free");
        // The truck's box ends at z = -2.5 and the carts' begin at -4.5. Sideways the carts are 5
        // apart and 2 wide, so nothing touches and the joint is the only link.
        cart.transform().localPosition = {k * 5.0f, 0.6f, -6};
        cart.AddComponent<BoxCollider>().size = {2, 0.6f, 3};
        cart.AddComponent<Rigidbody>().mass = 2000;
        if (k == 0) cart.AddComponent<FixedJoint>().connectedBody = body->ref<Rigidbody>();
        GameObject& wheel = engine().CreateObject("Wheel", &cart);
        wheel.transform().localPosition = {0, 0, -1};
        cartWheel[k] = &wheel.AddComponent<WheelCollider>();
    }
    c.brakeWanted = 1;
    // Longer than the 0.4 s the brake takes to build, so the full brakeTorque can be expected.
    Seconds(1);
    EXPECT_NEAR(cartWheel[0]->brakeTorque, c.brakeTorque, 1) << "coupled";
    EXPECT_EQ(cartWheel[1]->brakeTorque, 0) << "free";
}

TEST_F(VehicleTest, AntiLockKeepsBrakedWheelsTurningOnIce) {
    ScriptedController& c = Controller();
    // Both passes use the same truck, so each begins by releasing the brake, restoring grip and
    // driving up to speed again.
    for (bool antiLock : {true, false}) {
        c.antiLockBrakes = antiLock;
        c.brakeWanted = 0;
        c.throttleWanted = 1;
        for (auto* w : wheels) w->forwardFriction.stiffness = w->sidewaysFriction.stiffness = 1;
        Seconds(3);
        for (auto* w : wheels) w->forwardFriction.stiffness = w->sidewaysFriction.stiffness = 0.1f;
        c.throttleWanted = 0;
        c.brakeWanted = 1;
        Seconds(0.8);
        // At a standstill the comparisons of tread with speed below would mean nothing, so the
        // test stops here.
        ASSERT_GT(Speed(), 1) << "still sliding";
        // Turns per minute times the circumference, over 60, gives the tyre's surface speed: 60
        // rpm at radius 0.5 is about 3.14 m/s. Wheel 0 is not driven, so the engine does not turn
        // it.
        const float tread = wheels[0]->rpm() * wheels[0]->radius * 2 * Mathf::PI / 60;
        if (antiLock)
            EXPECT_GT(tread, 0.5f * Speed()) << "the front wheel turns on";
        else
            EXPECT_LT(tread, 0.1f * Speed()) << "the front wheel locks";
    }
}

TEST_F(VehicleTest, SetUpChoosesOneControllerAndHandsItToTheInstruments) {
    auto& mouse = truck->AddComponent(Registry::Get().Find("MouseCarController")->Create());
    auto& dash = engine().CreateObject("Dash", truck).AddComponent<Instrument>();
    auto made = std::make_unique<VehicleSetup>();
    // Set before the component is attached, because the choice is checked right after AddComponent
    // with no frame in between.
    made->controllerType = "AxisCarController";
    auto& setup = static_cast<VehicleSetup&>(truck->AddComponent(std::move(made)));

    CarController* chosen = setup.activeController();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->componentClass()->name, "AxisCarController") << "added, as it lacked one";
    EXPECT_TRUE(chosen->enabled());
    EXPECT_FALSE(mouse.enabled());
    EXPECT_EQ(dash.attached, chosen);

    auto wrong = std::make_unique<VehicleSetup>();
    // A component that is not a car controller must leave no active controller.
    wrong->controllerType = "BoxCollider";
    auto& bad =
        static_cast<VehicleSetup&>(engine().CreateObject("Other").AddComponent(std::move(wrong)));
    EXPECT_EQ(bad.activeController(), nullptr);
}

}  // namespace
