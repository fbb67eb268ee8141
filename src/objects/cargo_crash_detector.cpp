/*
 * Compares the name of the object hit with two exact names and passes a match on to the level
 * manager as a loss.
 */
#include "objects/cargo_crash_detector.h"

#include "platform/audio/audio.h"
#include "platform/core/registry.h"

namespace objects {

using namespace platform;

void k_yeredustu::OnCollisionEnter(Collision& collision) {
    const std::string& hit = collision.gameObject().name;
    if (hit == kGround || hit == kForbidden) Crash();
}

void k_yeredustu::Crash(level::LevelManager::Loss cause, std::int32_t kmh) {
    // Tested before the sound, so a hit after the level's end, or without a level manager, is
    // silent.
    if (level::LevelManager::gameEnded || !levelManager) return;
    Sound::Play("cargo_fall");
    levelManager->GameOver(kReason, cause, kmh);
}

void k_yeredustu::Describe(platform::ClassBuilder<k_yeredustu>& c) {
    c.field("levelManager", &k_yeredustu::levelManager);
}

}  // namespace objects
