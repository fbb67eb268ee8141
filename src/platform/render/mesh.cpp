/*
 * Makes meshes from a built-in shape's name, a model file or a JSON definition, and writes them
 * back in the same form. The codec's Read() tries a shape, then a model; both definitions and
 * model files pass through MeshFromJson(), which checks the arrays against each other. The
 * `primitive` and `model` names left on a mesh are what let Write() put out a name instead of all
 * its vertices.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/core/registry.h"
#include "platform/resources/resources.h"

namespace platform {

std::pair<Vector3, Vector3> Mesh::Bounds() const {
    // Without vertices both corners are the origin.
    if (vertices.empty()) return {{0, 0, 0}, {0, 0, 0}};
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        // Works per component: (1, 0, 0) and (0, 2, 0) give the corners (0, 0, 0) and (1, 2, 0).
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return {lo, hi};
}

namespace {

// Adds a square face of the given size around `centre`, with `right` and `up` (unit vectors) as
// a viewer in front of it sees them.
void AddFace(Mesh& m, Vector3 centre, Vector3 right, Vector3 up, float size) {
    // Taken before the vertices are added, so the indices below point at this face's own four.
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    // Points at the viewer: right (1, 0, 0) and up (0, 1, 0) give (0, 0, -1).
    Vector3 normal = glm::cross(up, right);
    const Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vector2 c : corners) {
        // Corner (1, 0) of a face of size 10 lies 5 to the right of the centre and 5 below it.
        m.vertices.push_back(centre + (right * (c.x - 0.5f) + up * (c.y - 0.5f)) * size);
        m.normals.push_back(normal);
        // With w = -1, cross(normal, tangent) * w gives `up`, the direction in which v grows.
        m.tangents.push_back(Vector4(right, -1));
        m.uv.push_back(c);
    }
    // Clockwise seen from the front, as the engine's front faces wind.
    auto& t = m.subMeshes[0];
    // A second face starts at vertex 4 and adds 4, 6, 5 and 4, 7, 6.
    t.insert(t.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
}

}  // namespace

// Returns null for an unknown name, which the codec's Read() takes as a cue to look for a model.
std::shared_ptr<Mesh> Mesh::Primitive(const std::string& shape) {
    auto m = std::make_shared<Mesh>();
    m->name = shape;
    m->primitive = shape;
    // AddFace() appends to sub-mesh 0, so it has to exist first.
    m->subMeshes.resize(1);
    if (shape == "Cube") {
        const Vector3 axes[3] = {kRight, kUp, kForward};
        for (int a = 0; a < 3; ++a)
            for (float sign : {1.0f, -1.0f}) {
                Vector3 normal = axes[a] * sign;
                // The top and bottom faces have a vertical normal, so they need another axis as
                // their up.
                Vector3 up = a == 1 ? kForward : kUp;
                // This `right` makes AddFace() arrive at the same normal again. Faces share no
                // vertices, as their normals differ: 24 vertices and 36 indices in all.
                AddFace(*m, normal * 0.5f, glm::cross(normal, up), up, 1);
            }
    } else if (shape == "Quad") {
        AddFace(*m, {0, 0, 0}, kRight, kUp, 1);
    } else if (shape == "Plane") {
        AddFace(*m, {0, 0, 0}, kRight, kForward, 10);
    } else {
        return nullptr;
    }
    return m;
}

std::shared_ptr<Mesh> MeshFromJson(const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object()) ThrowWrongType("a mesh definition or a shape name", j);
    auto m = std::make_shared<Mesh>();
    for (auto& [key, value] : j.items()) {
        if (key == "name")
            FieldCodec<std::string>::Read(value, m->name, ctx);
        else if (key == "vertices")
            FieldCodec<std::vector<Vector3>>::Read(value, m->vertices, ctx);
        else if (key == "normals")
            FieldCodec<std::vector<Vector3>>::Read(value, m->normals, ctx);
        else if (key == "tangents")
            FieldCodec<std::vector<Vector4>>::Read(value, m->tangents, ctx);
        else if (key == "uv")
            FieldCodec<std::vector<Vector2>>::Read(value, m->uv, ctx);
        else if (key == "subMeshes") {
            // Read as signed numbers so that -1 is reported as negative instead of wrapping to a
            // huge unsigned index.
            std::vector<std::vector<std::int32_t>> lists;
            FieldCodec<std::vector<std::vector<std::int32_t>>>::Read(value, lists, ctx);
            for (auto& list : lists)
                for (std::int32_t i : list)
                    if (i < 0)
                        throw FieldError("sub-mesh index " + std::to_string(i) + " is negative");
            for (auto& list : lists) m->subMeshes.emplace_back(list.begin(), list.end());
        } else {
            throw FieldError("unknown key '" + key +
                             "' (a mesh has name, vertices, normals, tangents, uv and subMeshes)");
        }
    }
    // Checked after the loop, because the vertices may be read after the arrays and indices that
    // depend on them.
    auto n = m->vertices.size();
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    if (!fits(m->normals.size()) || !fits(m->tangents.size()) || !fits(m->uv.size()))
        throw FieldError("normals, tangents and uv need one entry per vertex");
    for (auto& list : m->subMeshes) {
        // Six indices make two triangles; five are refused.
        if (list.size() % 3 != 0) throw FieldError("a sub-mesh lists whole triangles");
        // With 4 vertices, index 3 passes and 4 is refused.
        for (std::uint32_t i : list)
            if (i >= n)
                throw FieldError("sub-mesh index " + std::to_string(i) + " names no vertex");
    }
    return m;
}

std::shared_ptr<Mesh> LoadModel(Resources& resources, std::string_view name) {
    return resources.LoadMesh(
        name, [](std::string_view text, const std::filesystem::path& file, std::string_view model) {
            std::shared_ptr<Mesh> mesh;
            try {
                FieldContext ctx;
                mesh = MeshFromJson(nlohmann::json::parse(text), ctx);
            } catch (const std::exception& e) {
                // Covers JSON syntax errors as well as bad fields, and puts the file's path before
                // the message.
                throw FieldError(file.string() + ": " + e.what());
            }
            // Lets Write() refer to the model by name.
            mesh->model = std::string(model);
            return mesh;
        });
}

void FieldCodec<std::shared_ptr<Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<Mesh>& out,
                                             FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_string()) {
        const auto& name = j.get_ref<const std::string&>();
        out = Mesh::Primitive(name);
        // A shape's name wins over a model of the same name. Without resources in the context,
        // only shapes can be named.
        if (!out && ctx.resources) out = LoadModel(*ctx.resources, name);
        if (!out) throw FieldError("'" + name + "' is not one of Cube, Quad, Plane nor a model");
        return;
    }
    out = MeshFromJson(j, ctx);
}

nlohmann::json FieldCodec<std::shared_ptr<Mesh>>::Write(const std::shared_ptr<Mesh>& m) {
    if (!m) return nullptr;
    if (!m->primitive.empty()) return m->primitive;
    if (!m->model.empty()) return m->model;
    nlohmann::json subMeshes = nlohmann::json::array();
    for (auto& list : m->subMeshes) subMeshes.push_back(list);
    // Empty arrays are written too; MeshFromJson() accepts them as absent.
    return {{"name", m->name},
            {"vertices", FieldCodec<std::vector<Vector3>>::Write(m->vertices)},
            {"normals", FieldCodec<std::vector<Vector3>>::Write(m->normals)},
            {"tangents", FieldCodec<std::vector<Vector4>>::Write(m->tangents)},
            {"uv", FieldCodec<std::vector<Vector2>>::Write(m->uv)},
            {"subMeshes", std::move(subMeshes)}};
}

void MeshFilter::Describe(platform::ClassBuilder<MeshFilter>& c) {
    // Scene data calls the field "mesh", unlike the member.
    c.field("mesh", &MeshFilter::sharedMesh);
}

}  // namespace platform
