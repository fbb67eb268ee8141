/*
 * Turns the object once at the start by speed times a random factor, then in each update by speed
 * times the frame time.
 */
#include "objects/rotate.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/math/random.h"

namespace objects {

using namespace platform;

void Rotate::Start() {
    transform().Rotate(speed * Random::value());
}

void Rotate::Update() {
    transform().Rotate(speed * Time::deltaTime());
}

void Rotate::Describe(platform::ClassBuilder<Rotate>& c) {
    c.field("speed", &Rotate::speed);
}

}  // namespace objects
