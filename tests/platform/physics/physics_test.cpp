/*
 * Exercises the physics world through game components, in scenes built from a few boxes, capsules
 * and wheels. A test places objects, lets simulated frames pass so that steps run, then compares
 * transforms, contact callbacks or ray hits with values worked out from the sizes. Most tests put
 * the ground's top at y = 0, so a height can be read as a distance from it. Ray queries can also
 * be made between steps and must see most changes at once. The last test plays one scene twice and
 * compares the results bit for bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/physics/joints.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_collider.h"
#include "support/game_test.h"

namespace {

using namespace platform;

// Keeps every contact callback it receives, with the other object's name.
class ContactLog : public Component {
  public:
    // Names are kept in the order the callbacks came, one for each call, so the length of a list
    // counts the calls.
    std::vector<std::string> stays, enters;
    void OnTriggerStay(Collider& other) override { stays.push_back(other.gameObject().name); }
    void OnCollisionEnter(Collision& c) override { enters.push_back(c.gameObject().name); }
};

class PhysicsTest : public testing_support::GameTest {
  protected:
    // Each test starts in an empty scene; nothing is there to stand on until Ground() or a mesh is
    // made.
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("physics"));
    }
    // The position is relative to the parent when one is given, otherwise it is the place in the
    // world.
    GameObject& Make(const std::string& name, Vector3 at, GameObject* parent = nullptr) {
        GameObject& o = engine().CreateObject(name, parent);
        o.transform().localPosition = at;
        return o;
    }
    // A static slab whose top face is at y = 0.
    GameObject& Ground(const std::string& name = "Terrain") {
        GameObject& g = Make(name, {0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {200, 1, 200};
        return g;
    }
    // The collider keeps its default size, a cube of side 1, so a crate resting flat on the ground
    // has its centre at y = 0.5.
    Rigidbody& Crate(GameObject& o, float mass = 10) {
        o.AddComponent<BoxCollider>();
        auto& r = o.AddComponent<Rigidbody>();
        r.mass = mass;
        return r;
    }
    // Counts physics steps, not frames; tests of once-per-step callbacks compare differences of
    // this number.
    long Steps() { return engine().services.Get<PhysicsWorld>()->steps(); }
};

// The fall of 2.5 m takes about 0.7 seconds, which leaves more than two seconds to come to rest.
// Staying in contact must not report a second landing.
TEST_F(PhysicsTest, CrateFallsRestsOnGroundAndReportsTheLandingOnce) {
    Ground();
    GameObject& crate = Make("Crate", {0, 3, 0});
    Crate(crate);
    auto& log = crate.AddComponent<ContactLog>();
    // The ground has no Rigidbody, yet it must hear of the landing too, with the crate's name.
    auto& groundLog = Object("Terrain").AddComponent<ContactLog>();
    Seconds(3);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(crate.GetComponent<Rigidbody>()->velocity()), 0, 0.05f);
    EXPECT_EQ(log.enters, std::vector<std::string>{"Terrain"}) << "a resting contact begins once";
    EXPECT_EQ(groundLog.enters, std::vector<std::string>{"Crate"});
    EXPECT_TRUE(log.stays.empty());
}

// The capsule reaches 1 m down from its centre, so its gap is 0.06 m. At 0.05 m/s it closes after
// 1.2 seconds: no contact at 0.5 seconds, one by 2 seconds. Gravity is off, or the pill would
// simply drop.
TEST_F(PhysicsTest, ASlowApproachStillBeginsAContact) {
    Ground();
    GameObject& crate = Make("Pill", {0, 1.06f, 0});
    crate.AddComponent<CapsuleCollider>();
    Rigidbody& r = crate.AddComponent<Rigidbody>();
    r.useGravity = false;
    auto& log = crate.AddComponent<ContactLog>();
    Frames(2);
    r.SetVelocity({0, -0.05f, 0});  // drifting down from 6 cm above the ground
    Seconds(0.5);
    EXPECT_TRUE(log.enters.empty());
    Seconds(1.5);
    EXPECT_EQ(log.enters, std::vector<std::string>{"Terrain"});
}

// The zone spans y = 0 to 2 and so contains the crate at rest. Both sides are told of the overlap
// once in each step, even when the body sleeps, while the crate lands on the ground as if the zone
// were not there.
TEST_F(PhysicsTest, TriggerReportsEveryStepOfAnOverlapToBothSidesAndPushesNothing) {
    Ground();
    GameObject& zone = Make("WinPoint", {0, 1, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {4, 2, 4};
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& crate = Make("Crate", {0, 3, 0});
    Crate(crate);
    auto& log = crate.AddComponent<ContactLog>();
    Seconds(1);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "fell through the trigger";
    // Both counts are taken at the same moment, so their growth over the same frames can be
    // compared without assuming how many steps a frame holds.
    long before = Steps();
    std::size_t staysBefore = log.stays.size();
    Frames(60);
    EXPECT_EQ(log.stays.size() - staysBefore, std::size_t(Steps() - before));
    EXPECT_EQ(log.stays.back(), "WinPoint");
    EXPECT_EQ(zoneLog.stays.back(), "Crate");
    EXPECT_EQ(log.enters, std::vector<std::string>{"Terrain"}) << "a trigger is no collision";
    Seconds(3);
    ASSERT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
    before = Steps();
    staysBefore = zoneLog.stays.size();
    Frames(10);
    EXPECT_EQ(zoneLog.stays.size() - staysBefore, std::size_t(Steps() - before))
        << "the trigger still hears a sleeping crate";

    // Deactivating the object must end the overlap: the zone's count stays where it was.
    crate.SetActive(false);
    std::size_t stays = zoneLog.stays.size();
    Frames(10);
    EXPECT_EQ(zoneLog.stays.size(), stays) << "an inactive body leaves the world";
}

// The Rigidbody is on the parent and the collider on the child. Both objects receive the message,
// so a script may sit on either. The bed is 0.5 high, so the truck rests at 0.25.
TEST_F(PhysicsTest, CollisionMessagesReachTheBodyOfAChildCollider) {
    Ground();
    GameObject& truck = Make("Truck", {0, 2, 0});
    truck.AddComponent<Rigidbody>().mass = 100;
    auto& log = truck.AddComponent<ContactLog>();
    GameObject& part = Make("Bed", {0, 0, 0}, &truck);
    part.AddComponent<BoxCollider>().size = {2, 0.5f, 4};
    auto& partLog = part.AddComponent<ContactLog>();
    Seconds(2);
    EXPECT_EQ(log.enters, std::vector<std::string>{"Terrain"});
    EXPECT_EQ(partLog.enters, std::vector<std::string>{"Terrain"});
    EXPECT_NEAR(truck.transform().position().y, 0.25f, 0.02f);
}

TEST_F(PhysicsTest, ContactsOfABodyOfSeveralCollidersNameTheOneThatTouches) {
    Ground();
    GameObject& truck = Make("Truck", {0, 2, 0});
    truck.AddComponent<Rigidbody>().mass = 100;
    // The cab first, so that the body's first collider is not the one that touches.
    GameObject& cab = Make("Cab", {0, 1, 1}, &truck);
    cab.AddComponent<BoxCollider>().size = {2, 1, 1};
    GameObject& bed = Make("Bed", {0, 0, 0}, &truck);
    bed.AddComponent<BoxCollider>().size = {2, 0.5f, 4};
    auto& bedLog = bed.AddComponent<ContactLog>();
    auto& cabLog = cab.AddComponent<ContactLog>();
    Seconds(2);
    EXPECT_EQ(bedLog.enters, std::vector<std::string>{"Terrain"});
    EXPECT_TRUE(cabLog.enters.empty()) << "the cab stands clear of the ground";
}

// The lid is a collider on a child without a Rigidbody of its own, so its place must follow both
// the falling parent and its own scale.
TEST_F(PhysicsTest, RaysSeeTheChildColliderOfAFallingBodyRescaled) {
    Ground();
    GameObject& crate = Make("Crate", {0, 20, 0});
    crate.AddComponent<Rigidbody>().mass = 10;
    GameObject& lid = Make("Lid", {0, 0, 0}, &crate);
    lid.AddComponent<BoxCollider>();
    Frames(10);  // falling: its colliders move every step
    // Casts upward from 5 m below the crate and turns the hit distance into the height of the
    // collider's lower face; 0 stands for a miss. The start is still above the ground, which
    // therefore cannot be hit.
    auto below = [&] {
        const float y = crate.transform().position().y;
        RaycastHit hit;
        Physics::RaySeries rays;
        return rays.Raycast({0, y - 5, 0}, {0, 1, 0}, hit, 10) ? y - 5 + hit.distance : 0.0f;
    };
    EXPECT_NEAR(below(), crate.transform().position().y - 0.5f, 1e-3f);
    // No frame runs between this and the next ray, so the new scale has to count at once: a side
    // of 3 puts the lower face 1.5 below the centre.
    lid.transform().localScale = {1, 3, 1};
    EXPECT_NEAR(below(), crate.transform().position().y - 1.5f, 1e-3f);
}

// Three ways to hold a body: a kinematic one ignores gravity, constraints remove single movements,
// and a body without gravity stays at its height.
TEST_F(PhysicsTest, KinematicFrozenAndConstrainedBodies) {
    Ground();
    GameObject& still = Make("Still", {0, 5, 0});
    Crate(still).isKinematic = true;
    GameObject& slider = Make("Slider", {5, 0.5f, 0});
    Rigidbody& s = Crate(slider);
    // Blocks movement along x alone. Of the velocity (3, 0, 2) set below, the z part must still
    // carry the slider forward.
    s.constraints.bits = kFreezePositionX;
    s.freezeRotation = true;
    GameObject& floater = Make("Floater", {10, 4, 0});
    Crate(floater).useGravity = false;
    Frames(2);
    s.SetVelocity({3, 0, 2});
    s.SetAngularVelocity({0, 5, 0});
    Seconds(1);
    // Compared exactly, since a kinematic body that nobody moves has no reason to change by even
    // one bit.
    EXPECT_EQ(still.transform().position(), Vector3(0, 5, 0));
    EXPECT_FLOAT_EQ(slider.transform().position().x, 5);
    EXPECT_GT(slider.transform().position().z, 0.5f);
    EXPECT_NEAR(slider.transform().eulerAngles().y, 0, 1e-3f);
    EXPECT_NEAR(floater.transform().position().y, 4, 1e-4f);

    // A kinematic body carries what it is moved to, and pushes the crate it meets.
    still.transform().localPosition = {0, 0.5f, -3};
    GameObject& crate = Make("Crate", {0, 0.5f, 0});
    Crate(crate);
    // 60 moves of 0.05 m bring the body from z = -3 to 0 and its front face to 0.5. The crate's
    // rear face starts at -0.5, so the crate has to give way.
    for (int i = 0; i < 60; ++i) {
        still.transform().localPosition.z += 0.05f;
        Frames(1);
    }
    EXPECT_GT(crate.transform().position().z, 0.3f);
}

TEST_F(PhysicsTest, TeleportedBodyStartsFromItsNewPlace) {
    Ground();
    GameObject& crate = Make("Crate", {0, 0.5f, 0});
    Crate(crate);
    Seconds(0.5);
    // Writes the transform directly, without going through the Rigidbody. If the simulation kept
    // its own old position, the next steps would bring the crate back.
    crate.transform().localPosition = {20, 0.5f, 20};
    Seconds(0.5);
    EXPECT_NEAR(crate.transform().position().x, 20, 0.01f);
    EXPECT_NEAR(crate.transform().position().z, 20, 0.01f);
}

// No frame runs before the rays, so colliders must be found as soon as they are made.
TEST_F(PhysicsTest, RaysHitTheNearestSolidColliderAndSkipTriggers) {
    Ground();
    GameObject& zone = Make("Zone", {0, 1, 0});
    auto& t = zone.AddComponent<BoxCollider>();
    t.isTrigger = true;
    GameObject& ball = Make("Ball", {0, 0, 5});
    ball.AddComponent<SphereCollider>().radius = 1;
    GameObject& pill = Make("Pill", {0, 0, 10});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.direction = CapsuleDirection::Z;
    capsule.height = 4;
    GameObject& diamond = Make("Diamond", {-10, 0.5f, 0});
    diamond.transform().localRotation = Euler(0, 45, 0);
    diamond.AddComponent<BoxCollider>();

    struct Case {
        Vector3 origin, direction;
        float maxDistance;
        const char* hit;  // null: none
        float distance;
    };
    // Distances come from the shapes. The ball at z = 5 with radius 1 is met at 4. The pill, 4
    // long around z = 10, spans 8 to 12: 3 from inside the ball, 8 from z = 20. The box turned by
    // 45 degrees points an edge at the ray, half a diagonal or 0.707 from its centre, giving
    // 9.293.
    const Case cases[] = {
        {{0, 5, 0}, {0, -1, 0}, 10, "Terrain", 5},  // through the trigger
        {{0, 5, 0}, {0, -1, 0}, 4, nullptr, 0},     // too short
        {{0, 0, 0}, {0, 0, 1}, 100, "Ball", 4},
        {{0, 0, 5}, {0, 0, 1}, 100, "Pill", 3},  // starts inside the ball
        {{0, 0, 20}, {0, 0, -1}, 100, "Pill", 8},
        {{0, 0.01f, 0}, {0, 1, 0}, 100, nullptr, 0},
        {{0, 0.5f, 0}, {-1, 0, 0}, 100, "Diamond", 10 - 0.5f * 1.41421356f},  // onto its edge
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = Physics::Raycast(c.origin, c.direction, hit, c.maxDistance);
        SCOPED_TRACE(c.hit ? c.hit : "none");
        ASSERT_EQ(found, c.hit != nullptr);
        // After a miss there is no collider to read.
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name, c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

// A second box behind the first shows whether the wall is there: with the wall gone the ray goes
// on to 29.5, the near face of the far box.
TEST_F(PhysicsTest, RaysFollowCollidersSwitchedMovedResizedAndDestroyedBetweenSteps) {
    GameObject& wall = Make("Wall", {0, 0, 10});
    auto& box = wall.AddComponent<BoxCollider>();
    GameObject& far = Make("Far", {0, 0, 30});
    far.AddComponent<BoxCollider>();
    // Gives -1 for a miss, which no case expects, so losing both boxes fails the comparison.
    auto distance = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100) ? hit.distance : -1.0f;
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        float distance;
    };
    // The changes add up, so the order matters. The near face lies at 10 - 0.5 = 9.5, after the
    // move at 5 - 0.5 = 4.5, with a depth of 3 at 5 - 1.5 = 3.5, and with that depth doubled at 5
    // - 3 = 2.
    const Case cases[] = {
        {"as made", [] {}, 9.5f},
        {"disabled", [&] { box.SetEnabled(false); }, 29.5f},
        {"enabled again", [&] { box.SetEnabled(true); }, 9.5f},
        {"object deactivated", [&] { wall.SetActive(false); }, 29.5f},
        {"object active again", [&] { wall.SetActive(true); }, 9.5f},
        {"moved",
         [&] {
             wall.transform().localPosition = {0, 0, 5};
         },
         4.5f},
        {"resized",
         [&] {
             box.size = {1, 1, 3};
         },
         3.5f},
        {"scaled",
         [&] {
             wall.transform().localScale = {1, 1, 2};
         },
         2},
        {"destroyed", [&] { engine().Destroy(wall); }, 29.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // A collider's own fields are read by the next step, a destruction is done at the end of
        // the frame; everything else is seen at once.
        if (std::string_view(c.what) == "resized" || std::string_view(c.what) == "destroyed")
            Frames(2);
        EXPECT_NEAR(distance(), c.distance, 1e-3f);
    }
}

TEST_F(PhysicsTest, MeshGroundCarriesACrate) {
    GameObject& ground = Make("Terrain", {0, 0, 0});
    auto& mesh = ground.AddComponent<MeshCollider>();
    mesh.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    // Two triangles share the diagonal from corner 0 to corner 2 and form one flat square. Both
    // are listed in the order that makes the cross product of their edges point up, the side the
    // crate lands on.
    mesh.triangles = {0, 2, 1, 0, 3, 2};
    GameObject& crate = Make("Crate", {0, 2, 0});
    Crate(crate);
    auto& log = crate.AddComponent<ContactLog>();
    Seconds(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(log.enters, std::vector<std::string>{"Terrain"});
}

// All the crates share one scene and are woken together. The first is left alone and must sleep
// on, which shows that the others woke for their own reasons.
TEST_F(PhysicsTest, RestingCratesSleepUntilAContactASetAForceOrAJointWakesThem) {
    Ground();
    struct Case {
        const char* what;
        std::function<void(GameObject&)> wake;
    };
    const std::vector<Case> cases = {
        {"nothing", [](GameObject&) {}},
        {"a crate dropped on it",
         [this](GameObject& c) {
             // Centres 1.3 apart leave a gap of 0.3 between the crates. The fall takes about 0.25
             // seconds, so the contact comes within the half second run below.
             Crate(Make("Dropped", c.transform().position() + Vector3(0, 1.3f, 0)));
         }},
        {"a velocity set",
         [](GameObject& c) {
             c.GetComponent<Rigidbody>()->SetVelocity({0, 2, 0});
         }},
        {"a position set", [](GameObject& c) { c.transform().localPosition.y += 0.3f; }},
        {"a force",
         [](GameObject& c) {
             c.GetComponent<Rigidbody>()->AddForce({0, 50, 0}, ForceMode::Impulse);
         }},
        {"a joint",
         [](GameObject& c) {
             c.AddComponent<HingeJoint>().anchor = {0.5f, 0.5f, 0};
         }},
    };
    // One crate for each case, matched by index. They stand 5 m apart so that what wakes one does
    // not touch its neighbour.
    std::vector<Rigidbody*> crates;
    for (std::size_t i = 0; i < cases.size(); ++i)
        crates.push_back(&Crate(Make("Crate", {5.0f * float(i), 0.5f, 0})));
    Seconds(3);
    for (Rigidbody* r : crates) {
        ASSERT_TRUE(r->IsSleeping());
        // A sleeping body reports exactly zero, not the small remainder it had when it came to
        // rest.
        EXPECT_EQ(r->velocity(), Vector3(0));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i].wake(crates[i]->gameObject());
    // Long enough for the dropped crate to land, and short enough that a woken crate has not gone
    // back to sleep.
    Seconds(0.5);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(crates[i]->IsSleeping(), i == 0) << "woken by " << cases[i].what;
}

// There is no ground here, so nothing but the joints can hold a body up.
TEST_F(PhysicsTest, JointsHoldTheirBodies) {
    // A pendulum on a hinge keeps its length; a welded pair keeps its spacing; a coupling
    // locked in all moves keeps the pin where it was.
    GameObject& bob = Make("Bob", {2, 10, 0});
    Crate(bob, 5);
    auto& hinge = bob.AddComponent<HingeJoint>();
    // Anchors are in the body's own space: -2 along x from (2, 10, 0) puts the pivot at (0, 10,
    // 0). No connected body is named, so the hinge holds on to the world, and its z axis lets the
    // bob swing in the x-y plane.
    hinge.anchor = {-2, 0, 0};
    hinge.axis = {0, 0, 1};

    GameObject& a = Make("A", {20, 10, 0});
    Rigidbody& ra = Crate(a, 5);
    GameObject& b = Make("B", {21.5f, 10, 0});
    Crate(b, 5);
    auto& weld = b.AddComponent<FixedJoint>();
    // Welded to each other but not to the world, so the pair falls freely; just the spacing of 1.5
    // is checked.
    weld.connectedBody = ra.ref<Rigidbody>();

    GameObject& trailer = Make("Trailer", {40, 10, 3});
    Crate(trailer, 5);
    auto& pin = trailer.AddComponent<ConfigurableJoint>();
    pin.anchor = {0, 0, -3};
    // Locks the three movements and leaves the rotations alone, so the trailer may swing about the
    // pin at (40, 10, 0).
    pin.xMotion = pin.yMotion = pin.zMotion = ConfigurableJointMotion::Locked;

    Seconds(0.7);  // about a quarter swing
    EXPECT_LT(bob.transform().position().y, 8.5f) << "the pendulum swung down";
    EXPECT_LT(trailer.transform().position().y, 8.5f) << "free to swing about the pin";
    Seconds(1.3);
    EXPECT_NEAR(glm::distance(bob.transform().position(), Vector3(0, 10, 0)), 2, 0.05f);
    EXPECT_NEAR(glm::distance(a.transform().position(), b.transform().position()), 1.5f, 0.02f);
    // Takes the anchor back to world space through the trailer's present pose; it must still be
    // where the pin was set.
    EXPECT_NEAR(glm::distance(trailer.transform().TransformPoint({0, 0, -3}), Vector3(40, 10, 0)),
                0, 0.05f);
}

// The crate weighs about 981 N, above the limit of 500, so hanging still is enough to break the
// joint. Breaking also disables it, and the crate then falls: about 4.9 m in a full second, well
// below the 8 checked.
TEST_F(PhysicsTest, JointBreaksAboveItsBreakForce) {
    GameObject& hanging = Make("Hanging", {0, 10, 0});
    Crate(hanging, 100);
    auto& joint = hanging.AddComponent<FixedJoint>();
    joint.breakForce = 500;  // less than the crate's weight
    Seconds(1);
    EXPECT_TRUE(joint.broken());
    EXPECT_FALSE(joint.enabled());
    EXPECT_LT(hanging.transform().position().y, 8);
}

// A 1000 kg slab on four wheels.
class WheelTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
        // Placed somewhat above its rest height so that it drops onto the springs; tests let it
        // settle before they measure.
        car = &Make("Car", {0, 1.2f, 0});
        auto& box = car->AddComponent<BoxCollider>();
        box.size = {2, 0.4f, 4};
        box.center = {0, 0.3f, 0};
        body = &car->AddComponent<Rigidbody>();
        body->mass = 1000;
        // Put below the pivot, which makes the car less ready to tip over when it brakes or turns.
        body->centerOfMass = {0, -0.2f, 0};
        // The front pair comes first, at z = 1.5: the steering below relies on wheels[0] and
        // wheels[1] being the front ones.
        const Vector3 at[] = {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}};
        for (Vector3 p : at) {
            auto& w = Make("Wheel", p, car).AddComponent<WheelCollider>();
            w.radius = 0.4f;
            w.suspensionDistance = 0.3f;
            w.suspensionSpring = {35000, 4500, 0.5f};
            wheels.push_back(&w);
        }
    }
    // Sets both torques on all four wheels. The brake falls back to 0 when left out, so Motor(400)
    // also releases brakes applied earlier.
    void Motor(float torque, float brake = 0) {
        for (auto* w : wheels) {
            w->motorTorque = torque;
            w->brakeTorque = brake;
        }
    }
    // The velocity along the car's own forward axis: negative in reverse, and without any sideways
    // slide or bounce.
    float Speed() { return glm::dot(body->velocity(), car->transform().forward()); }
    GameObject* car = nullptr;
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, CarSettlesOnItsSpringsDrivesBrakesAndSteers) {
    Seconds(2);
    for (auto* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        // 2452 N a wheel on 35000 N/m from the rest point at half travel.
        EXPECT_NEAR(w->compression(), 0.15f + 2452.5f / 35000, 0.01f);
    }
    // The body's height is the wheel radius plus the suspension length still left: 0.4 + 0.3 of
    // travel, less 0.15 and 0.07 of compression, or 0.48.
    float rest = car->transform().position().y;
    EXPECT_NEAR(rest, 0.4f + 0.3f - 0.15f - 0.07f, 0.02f);
    EXPECT_NEAR(Speed(), 0, 0.05f);

    Motor(400);
    Seconds(3);
    float driving = Speed();
    EXPECT_GT(driving, 3);
    // Rolling without slip means rpm = speed / radius * 60 / 2 pi. At 4 m/s that is 10 rad/s, or
    // about 95 rpm; a ratio near 1 shows that the wheel neither spins nor drags.
    EXPECT_NEAR(wheels[0]->rpm() / (driving / 0.4f * 60 / (2 * Mathf::PI)), 1, 0.03f) << "rolling";
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Terrain");
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);

    // Cuts the drive and brakes all wheels. The car must not just slow down but also stay in
    // place, which the position taken after the stop verifies.
    Motor(0, 3000);
    Seconds(3);
    EXPECT_NEAR(Speed(), 0, 0.05f);
    Vector3 stopped = car->transform().position();
    Seconds(1);
    EXPECT_NEAR(stopped.z, car->transform().position().z, 0.03f) << "held by the brakes, rocking";

    // Front wheels turned right: the car yaws right, toward +x.
    Motor(400);
    wheels[0]->steerAngle = wheels[1]->steerAngle = 25;
    Seconds(3);
    float yaw = car->transform().eulerAngles().y;
    EXPECT_GT(yaw, 10);
    // A left turn would read as more than 180 or as less than 0, depending on how the angle wraps,
    // and fails one of the two bounds either way.
    EXPECT_LT(yaw, 180);
}

TEST_F(WheelTest, WheelInTheAirHangsAtFullTravelAndSpinsUpUnderTorque) {
    car->transform().localPosition = {0, 50, 0};
    // Kinematic, so that the car hangs in the air and does not fall while its wheels go on being
    // simulated.
    body->isKinematic = true;
    Motor(100);
    Seconds(0.5);
    EXPECT_FALSE(wheels[0]->isGrounded());
    EXPECT_FLOAT_EQ(wheels[0]->compression(), 0);
    EXPECT_GT(wheels[0]->rpm(), 100);
    Vector3 p;
    Quaternion q;
    wheels[0]->GetWorldPose(p, q);
    // With no ground to compress it, the suspension extends by its whole 0.3 m, so the wheel's
    // centre is at 49.7.
    EXPECT_NEAR(p.y, 50 - 0.3f, 1e-4f);
}

// The same scene played twice moves to the same bits.
TEST(PhysicsDeterminism, TwoRunsAgreeToTheLastBit) {
    // Builds everything anew, with the shared values reset first, so that nothing left by the
    // first run can reach the second.
    auto run = [] {
        testing_support::ResetSharedValues();
        Simulator sim(testing_support::MakeEngine());
        sim.engine().OpenScene(std::make_unique<Scene>("physics"));
        GameObject& g = sim.engine().CreateObject("Terrain");
        g.transform().localPosition = {0, -0.5f, 0};
        g.AddComponent<BoxCollider>().size = {100, 1, 100};
        std::vector<GameObject*> crates;
        for (int i = 0; i < 6; ++i) {
            GameObject& c = sim.engine().CreateObject("Crate");
            // Each crate is shifted and turned a little more than the one below, so the stack
            // topples and makes many uneven contacts, where differences in order or rounding would
            // show.
            c.transform().localPosition = {0.3f * i, 1.0f + 1.1f * i, 0.2f * i};
            c.transform().localRotation = Euler(10.0f * i, 20.0f * i, 5.0f);
            c.AddComponent<BoxCollider>();
            c.AddComponent<Rigidbody>();
            crates.push_back(&c);
        }
        sim.RunFrames(240);
        std::vector<float> out;
        for (GameObject* c : crates) {
            Vector3 p = c->transform().position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    std::vector<float> first = run(), second = run();
    // The comparison below reads as many bytes from the second run as the first one holds, so the
    // sizes must agree beforehand: three floats for each of six crates, 18 in all.
    ASSERT_EQ(first.size(), second.size());
    // Compares bits and not values, so even 0 and -0 would count as different.
    EXPECT_EQ(0, std::memcmp(first.data(), second.data(), first.size() * sizeof(float)));
}

}  // namespace
