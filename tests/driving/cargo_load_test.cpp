/*
 * Checks when a crate riding on a flatbed counts as dropped and ends the level: by sliding too
 * far, by tipping or through a crash of the bed. The fixture builds the road, wall, bed and crate
 * in code and links the crate's load script to the bed's body and to an impact meter. Each case
 * disturbs the bodies, lets physics run for three seconds and reads the level manager's ended flag
 * and message. The last test makes sure a later drop cannot overwrite an earlier ending.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driving/cargo_load.h"
#include "driving/impact_meter.h"
#include "level/level_manager.h"
#include "objects/cargo_crash_detector.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using driving::CargoLoad;
using driving::ImpactMeter;
using level::LevelManager;

// A flatbed on a road, a crate loose on it, and a wall across the road far ahead; the crate
// counts as dropped by its place on the bed alone (nothing here is "Terrain").
class CargoLoadTest : public testing_support::GameTest {
  protected:
    // This runs again for every row of the case table, so it builds the whole scene anew and
    // reassigns each pointer the cases use.
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("level_1"));
        auto& result = engine().CreateObject("Result").AddComponent<ScreenText>();
        levelManager = &engine().CreateObject("LevelManager").AddComponent<LevelManager>();
        levelManager->resultLabel = result.ref<ScreenText>();
        label = &result;
        // The heights make the boxes touch without overlap: the road's top is at 0, the bed fills
        // 0 to 1, and the crate's bottom is at 1.6 - 0.6 = 1.
        Box("Road", {0, -0.5f, 0}, {20, 1, 400});
        wall = &Box("Wall", {0, 2, 60}, {20, 4, 1});
        GameObject& b = Box("Bed", {0, 0.5f, 0}, {3, 1, 8});
        bed = &b.AddComponent<Rigidbody>();
        bed->mass = 16000;
        meter = &b.AddComponent<ImpactMeter>();
        GameObject& c = Box("Cargo", {0, 1.6f, -1}, {1.8f, 1.2f, 3});
        c.GetComponent<BoxCollider>()->friction = 0.65f;
        cargo = &c.AddComponent<Rigidbody>();
        cargo->mass = 1500;
        c.AddComponent<objects::k_yeredustu>().levelManager = levelManager->ref<LevelManager>();
        load = &c.AddComponent<CargoLoad>();
        load->bed = bed->ref<Rigidbody>();
        load->impacts = meter->ref<ImpactMeter>();
        Seconds(0.5);  // the crate settles on the bed
    }
    // The size goes to the collider and the transform's scale is untouched. A box has no Rigidbody
    // until the caller adds one, so the road and the wall stay fixed.
    GameObject& Box(const std::string& name, Vector3 at, Vector3 size) {
        GameObject& o = engine().CreateObject(name);
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    LevelManager* levelManager = nullptr;
    ScreenText* label = nullptr;
    GameObject* wall = nullptr;
    Rigidbody *bed = nullptr, *cargo = nullptr;
    ImpactMeter* meter = nullptr;
    CargoLoad* load = nullptr;
};

TEST_F(CargoLoadTest, DroppedOnceItSlidesTipsOrTheBedCrashes) {
    struct Case {
        const char* what;
        std::function<void()> act;
        bool dropped;
    };
    // The actions capture this and not the pointers, because SetUp replaces the objects before
    // each one runs.
    const Case cases[] = {
        {"standing", [] {}, false},
        {"rolling to a stop from 12 m/s",
         [this] {
             wall->SetActive(false);
             bed->SetVelocity({0, 0, 12});
             // The crate gets the bed's speed, so it starts at rest relative to the bed and only
             // the slowing down can shift it.
             cargo->SetVelocity({0, 0, 12});
         },
         false},
        {"nudged 0.6 m forward, twice, standing still between",
         [this] {
             cargo->SetVelocity({0, 0, 2.0f});
             // The pause lets the first slide end, so this tests two separate shifts and not one
             // at a higher speed.
             Seconds(1.5);
             cargo->SetVelocity({0, 0, 2.0f});
         },
         false},
        {"shoved across the bed",
         [this] {
             cargo->SetVelocity({3.5f, 0, 0});
         },
         true},
        {"tipped up on its edge",
         [this] {
             cargo->SetAngularVelocity({0, 0, 12});
         },
         true},
        {"the bed run into the wall at 8 m/s",
         [this] {
             // The bed's front is at 54 + 4 = 58, 1.5 m short of the wall's face at 59.5. It sets
             // off at 9 because the road slows it before the hit.
             bed->MovePosition({0, 0.5f, 54});
             cargo->MovePosition({0, 1.6f, 53});
             bed->SetVelocity({0, 0, 9});
             cargo->SetVelocity({0, 0, 9});
         },
         true},
        {"another vehicle run into the wall at 8 m/s",
         [this] {
             GameObject& tractor = Box("Tractor", {0, 0.5f, 54}, {3, 1, 4});
             tractor.AddComponent<Rigidbody>().SetVelocity({0, 0, 9});
             // The load now listens to a meter on a vehicle that is not joined to the bed, so a
             // hard hit there must not drop the crate.
             load->impacts = tractor.AddComponent<ImpactMeter>().ref<ImpactMeter>();
         },
         false},
        {"the bed, coupled to another vehicle, run into the wall with it",
         [this] {
             GameObject& tractor = Box("Tractor", {0, 0.5f, 54}, {3, 1, 4});
             auto& towing = tractor.AddComponent<Rigidbody>();
             towing.mass = 16000;
             load->impacts = tractor.AddComponent<ImpactMeter>().ref<ImpactMeter>();
             bed->MovePosition({0, 0.5f, 47});
             cargo->MovePosition({0, 1.6f, 46});
             // The joint is what makes the tractor's hit count for the bed; the case above has the
             // same kind of meter but no joint.
             bed->gameObject().AddComponent<FixedJoint>().connectedBody = towing.ref<Rigidbody>();
             load->maxShift = 100;  // the hit alone, however far the crate then slides
             load->maxTilt = 180;
             // Equal speeds keep the joint from being strained, and the crate from sliding, before
             // the wall is reached.
             for (Rigidbody* r : {&towing, bed, cargo}) r->SetVelocity({0, 0, 9});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.act();
        Seconds(3);
        // The flag is static and shared by all cases, so a false row after a true one also relies
        // on the new level having cleared it.
        EXPECT_EQ(LevelManager::gameEnded, c.dropped)
            << "slid " << load->worstShift() << " m, tipped " << load->worstTilt();
        EXPECT_EQ(label->text, c.dropped ? "Cargo !! Crashed!" : "");
    }
}

TEST_F(CargoLoadTest, ADropAfterTheLevelEndedChangesNothing) {
    levelManager->GameOver("Time Out!");
    cargo->SetVelocity({3.5f, 0, 0});
    Seconds(3);
    // This proves that the crate really went past its limit; without it the unchanged message
    // below would show nothing.
    EXPECT_GT(load->worstShift(), load->maxShift);
    EXPECT_EQ(label->text, "Time Out!");
}

}  // namespace
