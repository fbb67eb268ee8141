/*
 * Holds a renderer's material slots and swaps in private copies on demand. The first request for a
 * slot through material() or materials() replaces its shared material with a copy, and `own_`
 * records which source that copy came from. A slot counts as own when its pointer matches a
 * recorded copy, so assigning another material makes it shared again with no further bookkeeping.
 */
#include "platform/render/renderer.h"

#include "platform/core/registry.h"

namespace platform {

Material* MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(material);
}

// The result points into `own_`, so it must not be held across a push_back there.
const MeshRenderer::Instance* MeshRenderer::FindInstance(std::size_t index) const {
    if (index >= sharedMaterials.size() || !sharedMaterials[index]) return nullptr;
    for (const Instance& i : own_)
        if (i.copy == sharedMaterials[index]) return &i;
    return nullptr;
}

bool MeshRenderer::IsOwnInstance(std::size_t index) const {
    return FindInstance(index) != nullptr;
}

std::shared_ptr<Material> MeshRenderer::SharedSource(std::size_t index) const {
    if (const Instance* i = FindInstance(index)) return i->source;
    return index < sharedMaterials.size() ? sharedMaterials[index] : nullptr;
}

// `index` must be in range; both callers see to that.
Material* MeshRenderer::Own(std::size_t index) {
    std::shared_ptr<Material>& slot = sharedMaterials[index];
    if (!slot) return nullptr;
    if (!IsOwnInstance(index)) {
        auto copy = std::make_shared<Material>(*slot);
        copy->name += " (Instance)";
        // Recorded while `slot` still holds the shared material; after the next line the source
        // would be lost.
        own_.push_back({copy, slot});
        slot = std::move(copy);
    }
    return slot.get();
}

Material* MeshRenderer::material() {
    return sharedMaterials.empty() ? nullptr : Own(0);
}

std::vector<Material*> MeshRenderer::materials() {
    std::vector<Material*> out;
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) out.push_back(Own(i));
    return out;
}

void MeshRenderer::Describe(platform::ClassBuilder<MeshRenderer>& c) {
    c.field("materials", &MeshRenderer::sharedMaterials);
}

}  // namespace platform
