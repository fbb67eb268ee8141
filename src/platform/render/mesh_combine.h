#pragma once
// Merges sub-meshes of several meshes, each placed by its own matrix, into one mesh: what a
// combiner of child meshes and the static batches of the renderer draw.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace platform {

struct MeshInstance {
    std::shared_ptr<Mesh> mesh;
    std::int32_t subMeshIndex = 0;
    Matrix4 transform{1.0f};  // the source's space to the result's space
};

// One mesh with one sub-mesh that holds every instance's sub-mesh: positions moved by the
// instance's matrix, normals and tangents turned to match, texture coordinates copied.
// Instances whose sub-mesh does not exist are left out. Our meshes are triangle lists, so
// `generateStrips` changes nothing: the result draws the same triangles either way.
std::shared_ptr<Mesh> Combine(const std::vector<MeshInstance>& instances, bool generateStrips);

}  // namespace platform
