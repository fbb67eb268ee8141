/*
 * Reacts once to the coupling point's flag, and answers contact with the goal zone with a reminder
 * while the trailer is missing. Both paths go through Say, which fills the one message text and
 * restarts the countdown by which Update clears it.
 */
#include "objects/trailer_hints.h"

#include "objects/goal_trigger.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/screen/screen_elements.h"

namespace objects {

using namespace platform;
using level::LevelManager;

void TrailerHints::Update() {
    if (!coupled && coupling && coupling->acoplado) {
        coupled = true;
        if (levelManager) levelManager->TrailerCoupled();
        if (kingPinMarks) kingPinMarks->SetActive(false);
        Say(LevelManager::Hint::TrailerAttached);
    }
    // Time is subtracted only while some is left, so the text is cleared once, in the frame where
    // the countdown runs out.
    if (messageLeft_ > 0 && (messageLeft_ -= Time::deltaTime()) <= 0 && message)
        message->text.clear();
}

void TrailerHints::OnTriggerStay(Collider& other) {
    // Each step of contact restarts the countdown, so the reminder outlasts the contact by
    // messageSeconds.
    if (other.gameObject().name == arabacarpma::kGoal && !coupled && !LevelManager::gameEnded)
        Say(LevelManager::Hint::TrailerFirst);
}

void TrailerHints::Say(LevelManager::Hint hint) {
    if (message) message->text = LevelManager::HintText(hint);
    messageLeft_ = messageSeconds;
}

void TrailerHints::Describe(platform::ClassBuilder<TrailerHints>& c) {
    c.field("levelManager", &TrailerHints::levelManager)
        .field("coupling", &TrailerHints::coupling)
        .field("message", &TrailerHints::message)
        .field("kingPinMarks", &TrailerHints::kingPinMarks)
        .field("messageSeconds", &TrailerHints::messageSeconds, FieldRange{0, 60})
        .field("coupled", &TrailerHints::coupled);
}

}  // namespace objects
