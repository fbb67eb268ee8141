/*
 * Bakes placed sub-meshes into one mesh in two passes. The first pass decides which optional
 * attributes the result carries; the second appends vertices and re-based triangle indices. As
 * that choice precedes the first vertex, every attribute array that is filled ends up as long as
 * the vertex array.
 */
#include "platform/render/mesh_combine.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Mesh> Combine(const std::vector<MeshInstance>& instances, bool /*generateStrips*/) {
    auto out = std::make_shared<Mesh>();
    out->name = "Combined Mesh";
    out->subMeshes.resize(1);
    auto usable = [](const MeshInstance& i) {
        return i.mesh && i.subMeshIndex >= 0 && i.subMeshIndex < i.mesh->subMeshCount();
    };
    // An attribute is kept when any part has it; parts without it get a neutral value.
    bool normals = false, tangents = false, uv = false;
    for (auto& i : instances)
        if (usable(i)) {
            normals |= !i.mesh->normals.empty();
            tangents |= !i.mesh->tangents.empty();
            uv |= !i.mesh->uv.empty();
        }
    for (auto& instance : instances) {
        if (!usable(instance)) continue;
        const Mesh& m = *instance.mesh;
        // Read before the vertices are appended: the source's indices count from its own first
        // vertex. With 24 vertices already out, its index 3 becomes 27.
        const auto base = static_cast<std::uint32_t>(out->vertices.size());
        const glm::mat3 linear(instance.transform);
        // The inverse transpose keeps normals perpendicular under uneven scale: scaling x by 2
        // turns (1, 1, 0) into (0.5, 1, 0) before normalizing. Tangents lie in the surface, so
        // they take the plain matrix.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        for (std::size_t v = 0; v < m.vertices.size(); ++v) {
            out->vertices.push_back(Vector3(instance.transform * Vector4(m.vertices[v], 1)));
            if (normals) {
                Vector3 n = v < m.normals.size() ? m.normals[v] : Vector3(0, 1, 0);
                out->normals.push_back(glm::normalize(normalMatrix * n));
            }
            if (tangents) {
                Vector4 t = v < m.tangents.size() ? m.tangents[v] : Vector4(1, 0, 0, 1);
                out->tangents.push_back(Vector4(glm::normalize(linear * Vector3(t)), t.w));
            }
            if (uv) out->uv.push_back(v < m.uv.size() ? m.uv[v] : Vector2(0, 0));
        }
        // A mirroring matrix turns triangles over; wind them back so their fronts stay in front.
        const bool mirrored = glm::determinant(linear) < 0;
        const auto& triangles = m.subMeshes[instance.subMeshIndex];
        auto& target = out->subMeshes[0];
        // An incomplete triangle at the end is dropped: 7 indices give two triangles.
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            if (mirrored) std::swap(b, c);
            target.insert(target.end(), {base + a, base + b, base + c});
        }
    }
    return out;
}

}  // namespace platform
