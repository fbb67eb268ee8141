/*
 * Alternates two timed routines: Update starts the one that leaves the current state, and the
 * waiting flag holds back the next until the time is up. The state begins as "down", so by default
 * the bar rises in the first frame. The level's shared end flag blocks new moves and stops the
 * animation.
 */
#include "objects/barrier.h"

#include "level/level_manager.h"
#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/render/animation.h"

namespace objects {

using namespace platform;

Animation* Barrier::Tube() const {
    return barrierTube ? barrierTube->GetComponent<Animation>() : nullptr;
}

void Barrier::Update() {
    const bool ended = level::LevelManager::gameEnded;
    // A routine sets `waiting` before it first waits, so only one of these can start per frame.
    if (barrierState == "down" && !waiting && !ended) StartCoroutine(BarrierUp());
    if (barrierState == "up" && !waiting && !ended) StartCoroutine(BarrierDown());
    // A routine still in its wait is not cancelled; when it clears the flag, the tests above keep
    // the next one from starting.
    if (ended)
        if (Animation* a = Tube()) a->Stop();
}

Routine Barrier::BarrierUp() {
    return Phase("BarrierUp", "up", timeUp);
}

Routine Barrier::BarrierDown() {
    return Phase("BarrierDown", "down", timeDown);
}

// The strings are taken by value so that the coroutine owns them for as long as it lives.
Routine Barrier::Phase(std::string clip, std::string state, std::int32_t seconds) {
    if (Animation* a = Tube()) a->Play(clip);
    Sound::PlayAt("barrier", transform().position(), 0.6f);
    waiting = true;
    barrierState = state;
    // The time counts from the start of the clip, so the bar's travel is part of the hold.
    co_await WaitForSeconds{static_cast<float>(seconds)};
    waiting = false;
}

void Barrier::Describe(platform::ClassBuilder<Barrier>& c) {
    c.field("barrierTube", &Barrier::barrierTube)
        .field("timeUp", &Barrier::timeUp)
        .field("timeDown", &Barrier::timeDown)
        .field("waiting", &Barrier::waiting)
        .field("barrierState", &Barrier::barrierState)
        .field("gameEnded", &Barrier::gameEnded);
}

}  // namespace objects
