#pragma once
// A MeshRenderer draws its object's MeshFilter mesh, sub-mesh i with material i. Its shared
// materials may be shared with other renderers; asking for `material()` or `materials()`
// replaces them with this renderer's own copies first, so changes stay on this object.
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/material.h"

namespace platform {

class MeshRenderer : public Component {
  public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first shared material, or null.
    Material* sharedMaterial() const;
    // Puts `material` in the first slot (the only one, when there was none).
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own instance of its first material, or null when it has none.
    Material* material();
    // This renderer's own instances of all its materials.
    std::vector<Material*> materials();
    // Whether slot `index` already holds this renderer's own instance.
    bool IsOwnInstance(std::size_t index) const;
    // The shared material behind slot `index`: the one its own instance was copied from, or the
    // slot's own material when it is still shared.
    std::shared_ptr<Material> SharedSource(std::size_t index) const;

  private:
    Material* Own(std::size_t index);
    struct Instance {
        std::shared_ptr<Material> copy, source;
    };
    const Instance* FindInstance(std::size_t index) const;
    std::vector<Instance> own_;

  public:
    static void Describe(platform::ClassBuilder<MeshRenderer>& c);
};

}  // namespace platform
