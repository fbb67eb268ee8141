/*
 * Teaches driving one hint at a time. Each frame the ordered lesson list is fetched, lessons the
 * player has just performed are marked in done_, and the first one that is both unlearnt and
 * needed now supplies the line on screen. Marks are only ever added here, so a learnt lesson does
 * not come back.
 */
#include "objects/driving_lessons.h"

#include <cmath>

#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"

namespace objects {

using namespace platform;
using level::LevelManager;

namespace {
constexpr float kMoving = 2;      // m/s: driving, the throttle learnt
constexpr float kSteered = 0.2f;  // of full lock asked for
constexpr float kBraked = 0.5f;   // of the full brake applied
constexpr float kRolling = 1;     // m/s: still coming in, so braking helps
}  // namespace

std::vector<DrivingLessons::Hint> DrivingLessons::Lessons() const {
    // The order is the priority, since Update shows the first lesson that fits. A set coupling
    // selects the trailer lessons.
    if (coupling) return {Hint::Reverse, Hint::KingPin, Hint::Stand};
    return {Hint::Throttle, Hint::Steer, Hint::Brake, Hint::Stand};
}

float DrivingLessons::BayDistance() const {
    // A missing sensor or bay counts as endlessly far, so steering is still taught and braking is
    // not.
    if (!sensor || !sensor->bay) return Physics::kInfinity;
    const Vector3 d = sensor->bay->transform().position() - sensor->transform().position();
    // Height is left out: offsets of 3 and 4 on the ground give 5, whatever the difference in y.
    return std::hypot(d.x, d.z);
}

bool DrivingLessons::Done(Hint hint) const {
    // Stays null without a controller; the tests below then read as not done.
    const Drivetrain* drivetrain = controller ? controller->drivetrain.get() : nullptr;
    switch (hint) {
        case Hint::Throttle:
            // The absolute value lets driving backwards count too.
            return drivetrain && std::abs(drivetrain->velo) > kMoving;
        case Hint::Steer:
            return controller && std::abs(controller->steerInput) > kSteered;
        case Hint::Brake:
            return controller && controller->brake > kBraked;
        case Hint::Reverse:
            // Gears are compared by index: those below neutral are reverse.
            return drivetrain && drivetrain->gear < drivetrain->neutral;
        case Hint::KingPin:
            return coupling && coupling->acoplado;
        default:
            return false;  // standing is learnt by winning
    }
}

bool DrivingLessons::Needed(Hint hint) const {
    const Drivetrain* drivetrain = controller ? controller->drivetrain.get() : nullptr;
    switch (hint) {
        case Hint::Steer:
            // Steering and braking split at nearBay, so at one distance only one of them can be
            // needed.
            return BayDistance() > nearBay;
        case Hint::Brake:
            // The speed test keeps a truck that already stands from being told to brake.
            return BayDistance() <= nearBay && drivetrain && std::abs(drivetrain->velo) > kRolling;
        case Hint::KingPin:
            // Waits for reverse gear; if the player shifts out of it again, this hint goes away
            // until reverse is back.
            return drivetrain && drivetrain->gear < drivetrain->neutral;
        case Hint::Stand:
            return sensor && sensor->inside;
        default:
            return true;
    }
}

void DrivingLessons::Update() {
    const std::vector<Hint> lessons = Lessons();
    // A lesson done early, before its hint was needed, is done all the same.
    for (Hint lesson : lessons) done_[static_cast<std::size_t>(lesson)] |= Done(lesson);
    // Emptied each frame, so the line goes blank when no lesson fits, the level has ended or the
    // other text is showing.
    hint.clear();
    // The two share the upper screen: one line at a time.
    const bool yielding = yieldTo && !yieldTo->text.empty();
    if (!LevelManager::gameEnded && !yielding)
        for (Hint lesson : lessons)
            if (!done_[static_cast<std::size_t>(lesson)] && Needed(lesson)) {
                hint = LevelManager::HintText(lesson);
                break;
            }
    // Written even when empty, which is what takes an old hint off the screen.
    if (message) message->text = hint;
}

void DrivingLessons::Describe(platform::ClassBuilder<DrivingLessons>& c) {
    c.field("controller", &DrivingLessons::controller)
        .field("sensor", &DrivingLessons::sensor)
        .field("coupling", &DrivingLessons::coupling)
        .field("message", &DrivingLessons::message)
        .field("yieldTo", &DrivingLessons::yieldTo)
        .field("nearBay", &DrivingLessons::nearBay, FieldRange{0, 1000})
        .field("hint", &DrivingLessons::hint);
}

}  // namespace objects
