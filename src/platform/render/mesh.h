#pragma once
// Meshes: vertices with normals, tangents and texture coordinates, and triangle lists, one per
// sub-mesh (a renderer draws sub-mesh i with its material i). A MeshFilter holds the mesh an
// object draws.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

class Resources;

class Mesh {
  public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;                       // empty, or one per vertex
    std::vector<Vector4> tangents;                      // empty, or one per vertex (w: handedness)
    std::vector<Vector2> uv;                            // empty, or one per vertex
    std::vector<std::vector<std::uint32_t>> subMeshes;  // triangle vertex indices
    // The built-in shape this mesh was made as ("Cube", "Quad", "Plane"), or empty.
    std::string primitive;
    // The model file this mesh was read from (content/models/<model>.json), or empty.
    std::string model;

    int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    int vertexCount() const { return static_cast<int>(vertices.size()); }
    // The smallest box holding every vertex, as its two corners.
    std::pair<Vector3, Vector3> Bounds() const;

    // A unit cube, a unit quad facing -z, or a 10 x 10 plane facing up, centred on the origin.
    static std::shared_ptr<Mesh> Primitive(const std::string& shape);
};

class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> sharedMesh;
    static void Describe(platform::ClassBuilder<MeshFilter>& c);
};

// A mesh definition
//   {"name": "Ramp", "vertices": [[0, 0, 0], ...], "normals": [...], "uv": [[0, 0], ...],
//    "subMeshes": [[0, 1, 2], ...]}
// whose indices must name existing vertices; throws FieldError for any other value.
std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& j, FieldContext& ctx);

// The model of that name from the content's models folder (Resources::LoadMesh), shared.
std::shared_ptr<Mesh> LoadModel(Resources& resources, std::string_view name);

// A mesh in a scene file is a built-in shape's name, a model's name (its file in
// content/models holds a definition) or a definition.
template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static std::string TypeName() { return "mesh"; }
    static void Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out, FieldContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<Mesh>& mesh);
};

}  // namespace platform
