/*
 * Drives a handbrake button and a wheel's visible model through a running engine, frame by frame,
 * and checks what they show. The handbrake tests feed touches into the engine's input and read
 * back a static state, the button's picture and a lamp. The wheel tests place a kinematic chassis
 * over flat ground, set steering, torque or sideways speed on the physics side, and read the pose
 * and slip marks the model derives from them. Fixture members are raw pointers into objects the
 * open scene holds, so they serve only the scene opened in SetUp. A last test reads the level
 * files directly, without an engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "driving/handbrake_display.h"
#include "driving/wheel_model.h"
#include "platform/resources/resources.h"
#include "platform/scene/loader.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using driving::elfreni;
using driving::wheelnew;

class HandbrakeTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("handbrake"));
        lamp = &engine().CreateObject("Lamp");
        GameObject& button = engine().CreateObject("Handbrake");
        texture = &button.AddComponent<ScreenTexture>();
        texture->pixelInset = {0, 0, 100, 100};
        texture->texture = &off;
        control = &button.AddComponent<elfreni>();
        control->elfrenion = &on;
        control->elfrenioff = &off;
        control->far = lamp->ref();
        // The state is static and outlives a test. Starting from 5, which is neither on (1) nor
        // off (0), shows that the first frame really resets it.
        elfreni::durum = 5;
        Frames(1);
    }
    void Play(std::vector<Touch> touches) {
        engine().input.touches = std::move(touches);
        Frames(1);
    }
    // The height is fixed at the middle of the 100 pixel button, so x alone decides a hit: 50 and
    // 60 are on it, 500 is off it.
    static Touch T(float x, TouchPhase phase, int id = 0) { return {id, {x, 50}, {0, 0}, phase}; }
    bool On() const { return elfreni::durum == 1 && texture->texture == &on && lamp->activeSelf(); }
    // Not the opposite of On: right after the start the state is 0 but the lamp is still lit, so
    // both return false.
    bool Off() const {
        return elfreni::durum == 0 && texture->texture == &off && !lamp->activeSelf();
    }

    Image on{"on", 1, 1, {}}, off{"off", 1, 1, {}};
    GameObject* lamp = nullptr;
    ScreenTexture* texture = nullptr;
    elfreni* control = nullptr;
};

TEST_F(HandbrakeTest, ShowsOnFromATouchBeginningOnItUntilOneEndsOnIt) {
    using TP = TouchPhase;
    EXPECT_EQ(elfreni::durum, 0) << "off when the scene starts";
    EXPECT_TRUE(lamp->activeSelf()) << "the scene's own look stays until the first touch";
    Play({T(50, TP::Began)});
    EXPECT_TRUE(On());
    Play({T(500, TP::Moved)});  // slid off the button
    Play({T(500, TP::Ended)});  // and lifted elsewhere
    EXPECT_TRUE(On());
    Play({T(50, TP::Began)});
    Play({T(50, TP::Canceled)});
    EXPECT_TRUE(On()) << "a cancelled touch does not switch it off";
    Play({T(50, TP::Ended)});
    EXPECT_TRUE(Off());
    // Two touches in one frame: the later one decides.
    Play({T(50, TP::Ended, 1), T(60, TP::Began, 2)});
    EXPECT_TRUE(On());
    Play({T(60, TP::Began, 3), T(50, TP::Ended, 4)});
    EXPECT_TRUE(Off());
}

// A kinematic chassis with a wheel whose centre stands 0.6 m above the ground, within its reach.
class WheelModelTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("wheels"));
        GameObject& ground = engine().CreateObject("Terrain");
        // Half the box's height down, which puts its top face at y = 0.
        ground.transform().localPosition = {0, -0.5f, 0};
        ground.AddComponent<BoxCollider>().size = {100, 1, 100};
        chassis = &engine().CreateObject("Chassis");
        chassis->transform().localPosition = {0, 1.6f, 0};
        body = &chassis->AddComponent<Rigidbody>();
        // Keeps gravity and the suspension from moving the chassis, so the heights the tests
        // expect stay exact.
        body->isKinematic = true;
        GameObject& w = engine().CreateObject("Wheel", chassis);
        w.transform().localPosition = {1, -1, 0};
        collider = &w.AddComponent<WheelCollider>();
        // Radius 0.5 and travel 0.3 reach 0.8 m below the wheel's centre, so the ground 0.6 m down
        // is touched.
        collider->radius = 0.5f;
        collider->suspensionDistance = 0.3f;
        collider->wheelDampingRate = 0;
        // The model is a root object of its own, not a child of the wheel, so it moves only if its
        // script copies the collider's pose.
        model = &engine().CreateObject("Tyre").AddComponent<wheelnew>();
        model->CorrespondingCollider = collider->ref<WheelCollider>();
    }
    Vector3 Place() { return model->transform().position(); }
    // Pushes the chassis sideways at `speed` in every physics step.
    struct Shove : Component {
        // Has no default, so it must be set before the first physics step, as LeaveMarks does.
        Rigidbody* body;
        float speed = 0;
        void FixedUpdate() override { body->SetVelocity({speed, 0, 0}); }
    };
    Shove& LeaveMarks() {
        engine().activeScene()->templates["Mark"] = Template{"Mark", {{"name", "Mark"}}, "test"};
        // Points into the scene's own template table, so the entry has to stay there while the
        // model makes marks.
        model->SlipPrefab = &engine().activeScene()->templates["Mark"];
        auto& shove = chassis->AddComponent<Shove>();
        shove.body = body;
        return shove;
    }
    int Marks() {
        int n = 0;
        // Looks at root objects only and adds 1 for each name that matches.
        for (GameObject* o : engine().activeScene()->roots()) n += o->name == "Mark";
        return n;
    }
    Rigidbody* body = nullptr;
    GameObject* chassis = nullptr;
    WheelCollider* collider = nullptr;
    wheelnew* model = nullptr;
};

TEST_F(WheelModelTest, SitsOnTheGroundOrHangsAtFullTravel) {
    Frames(2);
    EXPECT_NEAR(Place().y, 0.5f, 1e-3f) << "a radius above the contact";
    EXPECT_NEAR(Place().x, 1, 1e-4f);
    // SetUp never assigns this reference; the model fills it from its position source.
    EXPECT_EQ(model->CorrespondingColliderRotation.get(), collider);

    // The wheel's centre is now at 10 - 1 = 9, far beyond its 0.8 m reach, so it hangs at 9 - 0.3
    // = 8.7.
    chassis->transform().localPosition = {0, 10, 0};
    Frames(2);
    EXPECT_NEAR(Place().y, 9 - 0.3f, 1e-4f) << "fully extended below the centre";
}

TEST_F(WheelModelTest, CoupledWheelsKeepTheirOwnRotationSource) {
    // Set before the first frame, since that is when the missing rotation source would be filled
    // in.
    model->acoplado = true;
    Frames(1);
    EXPECT_EQ(model->CorrespondingColliderRotation.get(), nullptr);
}

TEST_F(WheelModelTest, TurnsWithSteeringAndRollsWithTheWheel) {
    // Lifted clear of the ground so that contact cannot slow the spin.
    chassis->transform().localPosition = {0, 10, 0};
    chassis->transform().SetEulerAngles({0, 30, 0});
    collider->steerAngle = 20;
    collider->motorTorque = 50;
    Seconds(0.2);
    collider->motorTorque = 0;  // spinning freely at a steady speed from here
    Frames(1);
    float rpm = collider->rpm();
    // With a wheel at rest the roll check below would pass without proving anything.
    ASSERT_GT(rpm, 10);
    float before = model->RotationValue;
    Frames(1);
    // One rpm is 360 / 60 = 6 degrees a second, and a frame lasts 1/60 s. At 120 rpm the model
    // would roll 720 degrees a second, or 12 a frame.
    EXPECT_NEAR(model->RotationValue - before, rpm * 6 / 60, 1e-3f);
    Quaternion expected = Euler(0, 30, 0) * Euler(before, 20, 0);
    Quaternion got = model->transform().rotation();
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(expected, got)), 1, 1e-5f) << "the angle of the frame before";
}

// Leaves a mark a frame while the tyre slides sideways faster than 1.5 m/s.
TEST_F(WheelModelTest, SlipMarksOnlyAboveTheThreshold) {
    Shove& shove = LeaveMarks();
    // Exactly 1.5 leaves nothing, so the comparison is strict, and -2 shows that the size of the
    // slip counts, not its sign.
    const std::pair<float, int> cases[] = {{1.5f, 0}, {1.51f, 10}, {-2, 10}};
    for (auto [speed, count] : cases) {
        SCOPED_TRACE(speed);
        shove.speed = speed;
        // Lets the new speed reach the wheel's contact before the counting starts.
        Frames(3);
        int before = Marks();
        sim().engine().timeState.fixedDeltaTime = 1.0f / 60;  // one step a frame
        Frames(10);
        EXPECT_EQ(Marks() - before, count);
        WheelHit hit;
        ASSERT_TRUE(collider->GetGroundHit(hit));
        EXPECT_FLOAT_EQ(std::abs(hit.sidewaysSlip), std::abs(speed));
    }
    // The chassis is still sliding at -2, so only the missing prefab can stop the marks.
    model->SlipPrefab = nullptr;
    int before = Marks();
    Frames(5);
    EXPECT_EQ(Marks(), before);
}

// A long skid keeps only the newest marks of each wheel, and every mark goes after a while.
TEST_F(WheelModelTest, SlipMarksAreCappedAndGoAfterTheirLifetime) {
    sim().engine().timeState.fixedDeltaTime = 1.0f / 60;
    Shove& shove = LeaveMarks();
    shove.speed = 3;
    // One second short of a mark's lifetime, so none has expired yet and the cap alone explains
    // the count.
    Seconds(wheelnew::kSlipMarkSeconds - 1);  // more frames than the cap
    EXPECT_EQ(Marks(), static_cast<int>(wheelnew::kSlipMarksPerWheel));
    shove.speed = 0;
    Seconds(1);
    EXPECT_GT(Marks(), 0) << "the newest marks are still young";
    // By now even the last mark is a full lifetime plus a second old.
    Seconds(wheelnew::kSlipMarkSeconds);
    EXPECT_EQ(Marks(), 0);
}

// The levels' slip mark is something to see.
TEST(SlipMarkTemplate, EveryLevelDrawsIt) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(ROADHAULER_CONTENT) + "/scenes")) {
        if (!entry.path().filename().string().starts_with("level_")) continue;
        std::ifstream in(entry.path());
        const nlohmann::json scene = nlohmann::json::parse(in);
        // Searching the template's dumped text finds the renderer at any depth, on a child object
        // too.
        EXPECT_NE(scene["templates"]["SlipMark"].dump().find("\"MeshRenderer\""), std::string::npos)
            << entry.path();
    }
}

}  // namespace
