// In the first trailer level the teaching hint and the trailer's own message share the upper
// screen: the truck alone in the parking zone hears "Attach the trailer first!", and the hint
// waits until that has been read, never drawn over or under it.
#include <gtest/gtest.h>

#include "level/level_manager.h"
#include "objects/driving_lessons.h"
#include "platform/physics/physics.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(DrivingLessons, TheHintWaitsWhileTheTrailerMessageShows) {
    auto sim = testing_support::OpenGameLevel("level_4");
    GameObject& truck = sim->ObjectAt("Truck");
    auto& body = *truck.GetComponent<Rigidbody>();
    const auto& lessons = *truck.GetComponent<objects::DrivingLessons>();
    const ScreenText& hint = *sim->ObjectAt("GUIGameControls/Hint").GetComponent<ScreenText>();
    const ScreenText& message =
        *sim->ObjectAt("GUIGameControls/Message").GetComponent<ScreenText>();
    const std::string reverse = level::LevelManager::HintText(level::LevelManager::Hint::Reverse);
    sim->RunFrames(5);
    ASSERT_EQ(hint.text, reverse);

    // Into the zone and out again, looking at every frame.
    const Vector3 start = truck.transform().position();
    const Vector3 zone = sim->ObjectAt("ParkingBay/WinPoint").transform().position();
    bool told = false;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        // Set down there and back at the start: only a body that moves meets the zone.
        truck.transform().SetPosition(frame < 60 ? Vector3{zone.x, start.y, zone.z} : start);
        body.SetVelocity({0, 0, 0});
        sim->RunFrames(1);
        told |=
            message.text == level::LevelManager::HintText(level::LevelManager::Hint::TrailerFirst);
        if (!hint.text.empty() && !message.text.empty()) {
            ASSERT_FALSE(Overlap(hint.DrawnRect(), message.DrawnRect()))
                << "frame " << frame << ": \"" << hint.text << "\" over \"" << message.text << "\"";
        }
    }
    EXPECT_TRUE(told);
    // Once the message has gone, the lesson not yet learnt comes back.
    EXPECT_EQ(message.text, "");
    EXPECT_EQ(lessons.hint, reverse);
    EXPECT_EQ(hint.text, reverse);
}

}  // namespace
