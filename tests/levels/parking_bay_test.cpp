// Every level's bay wins only with the parked vehicle (the truck, or the trailer in trailer
// levels) inside the painted lines and pointing along the bay: its goal sensor is set down in
// and around the bay's inner part, straight and turned, and what it shows of itself is checked
// against the lines wherever it wins.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "level/parking_sensor.h"
#include "objects/goal_trigger.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/mesh.h"
#include "support/game_test.h"

namespace {

using namespace platform;

// Where the sensor is set down, in the bay's own frame: across (x) and along (z) from its
// centre, in the inner part's half-sizes plus metres, and turned off the bay's axis.
struct Placement {
    const char* what;
    float acrossShare, acrossPlus;  // x = acrossShare * inner half-width + acrossPlus
    float alongShare, alongPlus;    // z = alongShare * inner half-length + alongPlus
    float turn;                     // degrees; the sensor's most counting angle when NaN
    bool wins;
};

constexpr float kMost = std::numeric_limits<float>::quiet_NaN();

const Placement kPlacements[] = {
    {"at the centre, along the bay", 0, 0, 0, 0, 0, true},
    {"at the centre, backed in", 0, 0, 0, 0, 180, true},
    {"at the inner part's corner, turned nearly as far as counts", 1, 0.02f, 1, 0.02f, kMost, true},
    {"just past the inner part's side", 1, 0.1f, 0, 0, 0, false},
    {"just past the inner part's end", 0, 0, -1, -0.1f, 0, false},
    {"at the centre, 29 degrees off the line", 0, 0, 0, 0, 29, false},
    {"across the bay", 0, 0, 0, 0, 90, false},
};

class ParkingBay : public ::testing::TestWithParam<std::string> {
  protected:
    void Open() { sim_ = testing_support::OpenGameLevel(GetParam()); }
    GameObject& At(const std::string& path) { return sim_->ObjectAt(path); }
    bool Won() {
        const std::string level = GetParam();
        return sim_->engine().prefs->HasKey("level" + level.substr(level.find('_') + 1) + "star");
    }
    std::unique_ptr<Simulator> sim_;
};

// The corners of everything the vehicle draws, seen from above in the bay's frame.
std::vector<Vector2> Outline(const GameObject& vehicle, const Transform& bay) {
    std::vector<Vector2> points;
    for (const MeshFilter* filter : vehicle.GetComponentsInChildren<MeshFilter>()) {
        // A soft shadow spreads on the ground beyond the vehicle.
        if (!filter->sharedMesh || filter->gameObject().name == "Shadow") continue;
        const Matrix4 toWorld = filter->transform().localToWorldMatrix();
        for (const Vector3& v : filter->sharedMesh->vertices) {
            const Vector3 inBay = bay.InverseTransformPoint(Vector3(toWorld * Vector4(v, 1)));
            points.push_back({inBay.x, inBay.z});
        }
    }
    return points;
}

TEST_P(ParkingBay, WinsOnlyInsideTheLinesAndAlongTheBay) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        Open();
        GameObject& bay = At("ParkingBay");
        const Vector3 inner = At("ParkingBay/WinPoint").GetComponent<BoxCollider>()->size / 2.0f;
        const Vector3 lines = At("ParkingBay/Pad").transform().localScale / 2.0f;
        const bool trailer = sim_->engine().activeScene()->Find("Trailer") != nullptr;
        GameObject& vehicle = At(trailer ? "Trailer" : "Truck");
        GameObject& sensor = At(trailer ? "Trailer/GoalSensor" : "Truck/GoalSensor");
        // Held where it is put, with nothing on it to fall off, and (a trailer) as if coupled.
        vehicle.GetComponent<Rigidbody>()->isKinematic = true;
        At("Cargo").SetActive(false);
        sensor.GetComponent<objects::arabacarpma>()->SetEnabled(true);

        const float turn = std::isnan(p.turn)
                               ? sensor.GetComponent<level::ParkingSensor>()->maxAngle - 0.5f
                               : p.turn;
        const Vector3 target{p.acrossShare * inner.x + p.acrossPlus, 0,
                             p.alongShare * inner.z + p.alongPlus};
        const Quaternion heading = bay.transform().rotation() * Euler({0, turn, 0});
        Vector3 offset = heading * sensor.transform().localPosition;
        Vector3 at = bay.transform().TransformPoint(target) - offset;
        at.y = vehicle.transform().position().y;
        vehicle.transform().SetPosition(at);
        vehicle.transform().SetRotation(heading);
        // Parked means standing: a little longer than the sensor's wait.
        sim_->RunFrames(70);

        EXPECT_EQ(Won(), p.wins);
        if (!p.wins) continue;
        for (Vector2 corner : Outline(vehicle, bay.transform())) {
            EXPECT_LE(std::abs(corner.x), lines.x + 1e-3f) << "across, at " << corner.y;
            EXPECT_LE(std::abs(corner.y), lines.z + 1e-3f) << "along, at " << corner.x;
        }
    }
}

// Standing in the bay wins; rolling through it, or standing only a while and driving off, does
// not. The truck is set down at the bay's centre (or a run-up before it) and rolls at the
// speed each phase says, held there by setting its velocity every frame.
TEST(ParkingBayStanding, WinsOnlyAfterStandingASecondInTheLines) {
    struct Phase {
        float speed;  // m/s along the bay; 0 stands
        int frames;
    };
    struct Case {
        const char* what;
        float startAlong;  // m from the bay's centre along its axis
        std::vector<Phase> phases;
        bool wins;
    };
    const Case cases[] = {
        {"rolling through at 3 m/s", -12, {{3, 8 * 60}}, false},
        {"standing nine tenths of a second", 0, {{0, 54}}, false},
        {"standing a second", 0, {{0, 66}}, true},
        {"standing half a second, then driving off", 0, {{0, 30}, {3, 4 * 60}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto opened = testing_support::OpenGameLevel("level_1");
        Simulator& sim = *opened;
        GameObject& truck = sim.ObjectAt("Truck");
        const Transform& bay = sim.ObjectAt("ParkingBay").transform();
        const Vector3 offset = sim.ObjectAt("Truck/GoalSensor").transform().localPosition;
        Vector3 at = bay.TransformPoint({0, 0, c.startAlong}) - bay.rotation() * offset;
        at.y = truck.transform().position().y;
        truck.transform().SetPosition(at);
        truck.transform().SetRotation(bay.rotation());
        sim.ObjectAt("Cargo").transform().SetPosition(at + Vector3(0, 2, -1.2f));
        auto& body = *truck.GetComponent<Rigidbody>();
        bool passedInside = false;
        for (const Phase& phase : c.phases)
            for (int f = 0; f < phase.frames; ++f) {
                // Along the ground; the springs rock it as they will.
                body.SetVelocity(bay.forward() * phase.speed + Vector3(0, body.velocity().y, 0));
                sim.RunFrames(1);
                passedInside |=
                    sim.ObjectAt("Truck/GoalSensor").GetComponent<level::ParkingSensor>()->inside;
            }
        EXPECT_TRUE(passedInside);
        EXPECT_EQ(sim.engine().prefs->HasKey("level1star"), c.wins);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ParkingBay, ::testing::ValuesIn(testing_support::LevelNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
