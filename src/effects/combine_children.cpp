/*
 * Gathers the visible meshes below this object into groups by material, then builds one combined
 * mesh for each group. Start does it all in two passes: the first collects mesh parts with their
 * transforms and hides the source renderers, the second creates what is drawn instead. A single
 * group goes onto this object itself, several go onto new child objects. If nothing qualifies,
 * nothing is created.
 */
#include "effects/combine_children.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_combine.h"
#include "platform/render/renderer.h"

namespace effects {

using namespace platform;

void CombineChildren::Start() {
    const Matrix4 toLocal = transform().worldToLocalMatrix();
    // By material identity, in the order the materials were first met.
    std::vector<std::pair<std::shared_ptr<Material>, std::vector<MeshInstance>>> byMaterial;
    for (MeshFilter* filter : gameObject().GetComponentsInChildren<MeshFilter>()) {
        auto* renderer = filter->GetComponent<MeshRenderer>();
        const std::shared_ptr<Mesh>& mesh = filter->sharedMesh;
        // Renderers that are already off are left out, so hidden objects do not reappear in the
        // combined mesh.
        if (!renderer || !renderer->enabled() || !mesh) continue;
        // Takes vertices from the child's space through the world into this object's space, which
        // the combined meshes are expressed in.
        const Matrix4 matrix = toLocal * filter->transform().localToWorldMatrix();
        for (std::size_t i = 0; i < renderer->sharedMaterials.size(); ++i) {
            const std::shared_ptr<Material>& material = renderer->sharedMaterials[i];
            auto entry = std::find_if(byMaterial.begin(), byMaterial.end(),
                                      [&](const auto& e) { return e.first == material; });
            if (entry == byMaterial.end())
                entry = byMaterial.insert(byMaterial.end(), {material, {}});
            // Material i draws submesh i, and surplus materials fall on the last submesh: three
            // materials over two submeshes use 0, 1, 1.
            auto subMesh =
                static_cast<std::int32_t>(std::min<std::size_t>(i, mesh->subMeshCount() - 1));
            entry->second.push_back({mesh, subMesh, matrix});
        }
        // The source would otherwise be drawn a second time beside its combined copy.
        renderer->SetEnabled(false);
    }

    for (auto& [material, instances] : byMaterial) {
        std::shared_ptr<Mesh> combined = Combine(instances, generateTriangleStrips);
        if (byMaterial.size() == 1) {
            auto* filter = GetComponent<MeshFilter>();
            if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
            auto* renderer = GetComponent<MeshRenderer>();
            if (!renderer) renderer = &gameObject().AddComponent<MeshRenderer>();
            filter->sharedMesh = combined;
            renderer->SetSharedMaterial(material);
            // A renderer already on this object may be off, so it is switched on explicitly.
            renderer->SetEnabled(true);
        } else {
            GameObject& part = Engine::Current().CreateObject("Combined mesh", &gameObject());
            // The vertices are already in this object's space, so the part needs an identity local
            // transform; anything else would shift the scenery.
            part.transform().localScale = {1, 1, 1};
            part.transform().localRotation = Quaternion(1, 0, 0, 0);
            part.transform().localPosition = {0, 0, 0};
            part.AddComponent<MeshFilter>();
            auto& renderer = part.AddComponent<MeshRenderer>();
            renderer.SetSharedMaterial(material);
            part.GetComponent<MeshFilter>()->sharedMesh = combined;
        }
    }
}

void CombineChildren::Describe(platform::ClassBuilder<CombineChildren>& c) {
    c.field("generateTriangleStrips", &CombineChildren::generateTriangleStrips);
}

}  // namespace effects
