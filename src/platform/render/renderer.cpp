#include "platform/render/renderer.h"

#include <algorithm>

#include "platform/scene/registry.h"

namespace platform {

Material* MeshRenderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials[0].get();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (sharedMaterials.empty()) sharedMaterials.resize(1);
    sharedMaterials[0] = std::move(material);
}

bool MeshRenderer::IsOwnInstance(std::size_t index) const {
    if (index >= sharedMaterials.size() || !sharedMaterials[index]) return false;
    return std::find(own_.begin(), own_.end(), sharedMaterials[index]) != own_.end();
}

Material* MeshRenderer::Own(std::size_t index) {
    std::shared_ptr<Material>& slot = sharedMaterials[index];
    if (!slot) return nullptr;
    if (!IsOwnInstance(index)) {
        auto copy = std::make_shared<Material>(*slot);
        copy->name += " (Instance)";
        slot = std::move(copy);
        own_.push_back(slot);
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

namespace {
const Registration<MeshRenderer> kMeshRenderer("MeshRenderer", [](auto& c) {
    c.field("materials", &MeshRenderer::sharedMaterials);
});
}  // namespace

}  // namespace platform
