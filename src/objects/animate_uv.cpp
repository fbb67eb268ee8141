/*
 * Takes the mesh renderer of its own object and each frame writes new offsets to two textures of
 * one material. The offsets are worked out from the absolute time, not added up, so uneven frames
 * cause no drift.
 */
#include "objects/animate_uv.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/render/renderer.h"

namespace objects {

using namespace platform;

namespace {
Ref<MeshRenderer> FindRenderer(const Component& c) {
    auto* r = c.GetComponent<MeshRenderer>();
    return r ? r->ref<MeshRenderer>() : Ref<MeshRenderer>();
}
}  // namespace

void animate_uv::Awake() {
    myRenderer = FindRenderer(*this);
}

void animate_uv::Start() {
    // Overwrites the field as Awake does, so a renderer assigned before the start is not kept.
    myRenderer = FindRenderer(*this);
}

void animate_uv::Update() {
    const float t = Time::time();
    if (!myRenderer) return;
    std::vector<Material*> own = myRenderer->materials();
    // A material index the renderer does not have leaves every material as it is.
    if (material_index < 0 || static_cast<std::size_t>(material_index) >= own.size() ||
        !own[material_index])
        return;
    Material& m = *own[material_index];
    // At river_speed 0.5 and 4 seconds, the colour offset is -1 and the normal map's -2, so the
    // two layers slide over each other.
    m.SetTextureOffset("_MainTex", {0, t * river_speed * -0.5f});
    m.SetTextureOffset("_BumpMap", {0, -(t * river_speed)});
}

void animate_uv::Describe(platform::ClassBuilder<animate_uv>& c) {
    c.field("river_speed", &animate_uv::river_speed)
        .field("material_index", &animate_uv::material_index)
        .field("myRenderer", &animate_uv::myRenderer);
}

}  // namespace objects
