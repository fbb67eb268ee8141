/*
 * Checks how touches on five screen buttons and the text of a steering display become the values a
 * truck is driven by. Each test sets the engine's touch list through Read, which calls GetInput
 * directly without running a frame, and compares the returned values. The buttons' transparency is
 * a second output, written into the textures the fixture keeps. The drivetrain only supplies the
 * current gear: a tap shows up in the returned number, not in the drivetrain. The last test covers
 * how a scene file's records become buttons.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driving/mobile_car_controller.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using driving::MobileCarController;

// The pedals, clutch, start flag and gear begin at values no test expects, so an output that
// GetInput leaves unwritten shows up as a failure.
struct Input7 {
    float throttle = -1, brake = -1, steer = -1, handbrake = -1, clutch = -1;
    bool start = true;
    std::int32_t gear = -99;
};

// Five buttons side by side along the bottom of the screen, 100 pixels wide, and a truck in
// the third of eight gears (neutral at 1).
class MobileCarControllerTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("touch"));
        GameObject& truck = engine().CreateObject("Truck");
        drivetrain = &truck.AddComponent<Drivetrain>();
        drivetrain->gear = 3;
        controller = &truck.AddComponent<MobileCarController>();
        controller->drivetrain = drivetrain->ref<Drivetrain>();
        auto& text = engine().CreateObject("SteeringText").AddComponent<ScreenText>();
        text.text = "0";
        controller->volante = text.ref<ScreenText>();
        // The order matters: names, button pointers, textures, the alpha lists and the index given
        // to At all count the buttons the same way, from 0 for the throttle to 4 for gear down.
        const char* names[] = {"Throttle", "Brake", "Handbrake", "GearUp", "GearDown"};
        std::optional<driving::TouchButton>* buttons[] = {
            &controller->throttleButton, &controller->brakeButton, &controller->handbrakeButton,
            &controller->gearUpButton, &controller->gearDownButton};
        for (int i = 0; i < 5; ++i) {
            auto& t = engine().CreateObject(names[i]).AddComponent<ScreenTexture>();
            t.pixelInset = {100.0f * i, 0, 100, 100};
            // Alpha 1 marks a texture the controller has not touched yet, and the uneven colours
            // would reveal a write to the other channels.
            t.color = {0.5f, 0.6f, 0.7f, 1};
            (*buttons[i])->texture = t.ref<ScreenTexture>();
            // Dereferences the optional without creating it, so a new controller must already hold
            // all five buttons.
            textures.push_back(&t);
        }
    }
    Input7 Read(std::vector<Touch> touches) {
        // Replaces the whole list, so no finger carries over from an earlier call.
        engine().input.touches = std::move(touches);
        Input7 in;
        controller->GetInput(in.throttle, in.brake, in.steer, in.handbrake, in.clutch, in.start,
                             in.gear);
        return in;
    }
    std::vector<float> Alphas() const {
        std::vector<float> out;
        for (auto* t : textures) out.push_back(t->color.a);
        return out;
    }
    static Touch At(int button, TouchPhase phase, int id = 0) {
        // The middle of the button: number 3 spans x from 300 to 400 and is touched at 350.
        return {id, {100.0f * button + 50, 50}, {0, 0}, phase};
    }

    Drivetrain* drivetrain = nullptr;
    MobileCarController* controller = nullptr;
    std::vector<ScreenTexture*> textures;
};

constexpr float P = MobileCarController::kPressedAlpha, R = MobileCarController::kReleasedAlpha;

TEST_F(MobileCarControllerTest, PedalsAndGearsFollowTheTouchesOfTheCall) {
    using TP = TouchPhase;
    struct Case {
        const char* name;
        std::vector<Touch> touches;
        float throttle, brake, handbrake;
        int gear;
        std::vector<float> alphas;
    };
    // Values after the touches are throttle, brake, handbrake, gear and the five alphas. Pedals
    // answer to every phase but Ended, while gears answer to Began alone, so that one tap shifts
    // once however long the finger stays. The gear buttons light up by the same rule.
    const Case cases[] = {
        {"nothing", {}, 0, 0, 0, 3, {R, R, R, R, R}},
        {"two fingers on two pedals",
         {At(0, TP::Stationary, 1), At(1, TP::Moved, 2)},
         1,
         1,
         0,
         3,
         {P, P, R, R, R}},
        {"a lifted finger presses nothing", {At(0, TP::Ended)}, 0, 0, 0, 3, {R, R, R, R, R}},
        {"a cancelled finger still presses", {At(2, TP::Canceled)}, 0, 0, 1, 3, {R, R, P, R, R}},
        {"gear up on the touch's first frame", {At(3, TP::Began)}, 0, 0, 0, 4, {R, R, R, P, R}},
        {"gear down", {At(4, TP::Began)}, 0, 0, 0, 2, {R, R, R, R, P}},
        {"a finger that slid onto a gear does not shift",
         {At(3, TP::Moved)},
         0,
         0,
         0,
         3,
         {R, R, R, R, R}},
        {"a finger resting on a gear does not shift again",
         {At(3, TP::Stationary)},
         0,
         0,
         0,
         3,
         {R, R, R, R, R}},
        {"up and down at once cancel",
         {At(3, TP::Began, 1), At(4, TP::Began, 2)},
         0,
         0,
         0,
         3,
         {R, R, R, P, P}},
        {"a finger beginning on a pedal presses it",
         {At(1, TP::Began)},
         0,
         1,
         0,
         3,
         {R, P, R, R, R}},
    };
    // All cases share one controller. Gear down gives 2 right after gear up gave 4 because each
    // call starts again from the drivetrain's 3, and each call also has to set every alpha back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input7 in = Read(c.touches);
        EXPECT_EQ(in.throttle, c.throttle);
        EXPECT_EQ(in.brake, c.brake);
        EXPECT_EQ(in.handbrake, c.handbrake);
        EXPECT_EQ(in.gear, c.gear);
        EXPECT_EQ(in.clutch, 0);
        EXPECT_FALSE(in.start);
        EXPECT_EQ(Alphas(), c.alphas);
        EXPECT_EQ(textures[0]->color.r, 0.5f) << "only the alpha changes";
    }
}

TEST_F(MobileCarControllerTest, OverlappingPedalsArePressedTogether) {
    // The brake now spans x from 50 to 150 and the throttle 0 to 100, so a single finger at 75
    // lies on both.
    textures[1]->pixelInset = {50, 0, 100, 100};
    Input7 in = Read({{0, {75, 50}, {0, 0}, TouchPhase::Stationary}});
    EXPECT_EQ(in.throttle, 1);
    EXPECT_EQ(in.brake, 1);
}

// The returned gear can lie one past either end, top gear + 1 or 0 - 1 = -1, so code that uses it
// must expect such numbers.
TEST_F(MobileCarControllerTest, GearTapsAreNotClampedToTheGearbox) {
    drivetrain->gear = drivetrain->maxGear();
    EXPECT_EQ(Read({At(3, TouchPhase::Began)}).gear, drivetrain->maxGear() + 1);
    drivetrain->gear = 0;
    EXPECT_EQ(Read({At(4, TouchPhase::Began)}).gear, -1);
}

TEST_F(MobileCarControllerTest, MissingButtonsAreSkipped) {
    // Two ways to be missing: no button at all, and a button without a texture. Neither may be
    // dereferenced, and fingers on their old places must change nothing.
    controller->throttleButton.reset();
    controller->gearUpButton->texture = nullptr;
    Input7 in = Read({At(0, TouchPhase::Began, 1), At(3, TouchPhase::Began, 2)});
    EXPECT_EQ(in.throttle, 0);
    EXPECT_EQ(in.gear, 3);
    EXPECT_EQ(textures[0]->color.a, 1) << "untouched";
    EXPECT_EQ(textures[3]->color.a, 1);
}

TEST_F(MobileCarControllerTest, SteeringIsTheWheelsTextOverMinusFiveHundred) {
    // The angle is divided by -500, so 250 gives -0.5 and a positive angle steers negative. Text
    // counts only if all of it is one finite number that fits a float: 3x has a character left
    // over and 1e40 is too large, so both steer 0.
    const std::pair<const char*, float> cases[] =
        {
            {"250", -0.5f},    {"-500", 1},      {"0", 0},
            {"500", -1},       {"750", -1.5f},  // a wheel allowed past 500 steers past full lock
            {"12.5", -0.025f}, {"abc", 0},       {"", 0},
            {"12,5", 0},       {"3x", 0},        {"1e40", 0},
            {"inf", 0},        {"-infinity", 0}, {"nan", 0},  // not an angle
        };
    for (auto [text, steer] : cases) {
        SCOPED_TRACE(text);
        controller->volante->text = text;
        EXPECT_FLOAT_EQ(Read({}).steer, steer);
    }
    // Without a steering display the truck steers straight ahead.
    controller->volante = nullptr;
    EXPECT_EQ(Read({}).steer, 0);
}

TEST_F(MobileCarControllerTest, AButtonNotShownTakesNoTouch) {
    // Once a level ends its controls are hidden; a finger where the throttle was stays put.
    textures[0]->gameObject().SetActive(false);
    // The second way of hiding: the component is disabled while its object stays active.
    textures[3]->SetEnabled(false);
    const Input7 in = Read(
        {At(0, TouchPhase::Began, 0), At(3, TouchPhase::Began, 1), At(1, TouchPhase::Began, 2)});
    EXPECT_EQ(in.throttle, 0);
    EXPECT_EQ(in.gear, 3) << "no shift from a hidden gear button";
    EXPECT_EQ(in.brake, 1) << "the shown brake still works";
}

TEST_F(MobileCarControllerTest, ScenesWriteButtonsAsRecordsOrNull) {
    // The active scene is passed in so that a reference such as #Brake can be looked up among its
    // objects.
    FieldContext ctx{engine().activeScene(), nullptr, nullptr, nullptr};
    using Codec = FieldCodec<std::optional<driving::TouchButton>>;
    std::optional<driving::TouchButton> b;
    // The released alpha is left out on purpose: it must keep its default of 0.3.
    Codec::Read({{"texture", "#Brake"}, {"alphaButtonDown", 0.1}}, b, ctx);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->texture.get(), textures[1]);
    EXPECT_FLOAT_EQ(b->alphaButtonDown, 0.1f);
    EXPECT_FLOAT_EQ(b->alphaButtonReleased, 0.3f);
    // The optional holds a button from the read above, so null has to clear it, not merely leave
    // it alone.
    Codec::Read(nullptr, b, ctx);
    EXPECT_FALSE(b);
    // A misspelt key is an error and not skipped, so a typing slip in a scene cannot pass
    // unnoticed.
    EXPECT_THROW(Codec::Read({{"textur", "#Brake"}}, b, ctx), FieldError);
}

}  // namespace
