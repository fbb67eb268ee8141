/*
 * Adds up scaled frame time in timer and hands the sum to the material of the object's
 * MeshRenderer.
 */
#include "objects/scroll_speed.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/render/renderer.h"

namespace objects {

using namespace platform;

void SetScrollSpeed::Update() {
    timer = timer + Time::deltaTime() * (flipDirection ? -speed : speed);
    // The timer has advanced by now even without a renderer or material, so one added later gets
    // the current value.
    if (auto* r = GetComponent<MeshRenderer>())
        if (Material* m = r->material()) m->SetFloat("_EnvTimer", timer);
}

void SetScrollSpeed::Describe(platform::ClassBuilder<SetScrollSpeed>& c) {
    c.field("flipDirection", &SetScrollSpeed::flipDirection)
        .field("speed", &SetScrollSpeed::speed)
        .field("timer", &SetScrollSpeed::timer);
}

}  // namespace objects
