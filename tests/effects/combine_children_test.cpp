/*
 * Checks how the parts under a combiner object are merged by material into fewer meshes. Scenes
 * are put together as JSON by two small builders, opened through the game fixture and run for one
 * frame; the tests then look at the combiner, its children and the source renderers. Two or more
 * materials give child objects, while a single one lands on the combiner itself. The last two
 * tests take other routes: one calls the mesh merge directly, the other compares rendered pictures
 * with and without merging.
 */
#include "effects/combine_children.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/gl/gl_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_combine.h"
#include "platform/render/renderer.h"
#include "support/game_test.h"
#include "support/gl_context.h"

namespace {

using namespace platform;
using nlohmann::json;

// The materials as a list, so that a single one ({kA}) is a list of one with every compiler.
json Part(const std::string& name, json position, const std::vector<json>& materials,
          json extra = json::object()) {
    json renderer = {{"type", "MeshRenderer"}, {"materials", materials}};
    // The order counts: tests patch components[0] as the mesh filter and components[1] as the
    // renderer.
    json part = {{"name", name},
                 {"position", position},
                 {"components", {{{"type", "MeshFilter"}, {"mesh", "Cube"}}, renderer}}};
    // A key in extra replaces that key's whole value in the part; nothing is merged deeper down.
    part.update(extra);
    return part;
}

// Written in full once in a scene. Later parts name it as "A" and must end up sharing it, or their
// triangles would not land in one mesh.
const json kA = {{"name", "A"}, {"shader", "Diffuse"}, {"vectors", {{"_Color", {1, 0, 0, 1}}}}};
const json kB = {{"name", "B"}, {"shader", "Diffuse"}, {"vectors", {{"_Color", {0, 0, 1, 1}}}}};

// A combiner whose transform is not identity shows up a merge done in world space instead of its
// own. It stays second in objects, where the drawing test reaches it by index.
json Scene(json children, json combiner = json::object()) {
    json root = {{"name", "Scenery"},
                 {"position", {1, 2, 3}},
                 {"rotation", {0, 30, 0}},
                 {"scale", {2, 2, 2}},
                 {"components", {{{"type", "CombineChildren"}}}},
                 {"children", children}};
    root.update(combiner);
    return {
        {"objects",
         {{{"name", "Camera"}, {"position", {0, 3, -14}}, {"components", {{{"type", "Camera"}}}}},
          root}}};
}

class CombineChildrenTest : public testing_support::GameTest {
  protected:
    GameObject& Root() { return Object("Scenery"); }
    // Looks at direct children and keeps their order, since the tests index the result by
    // material.
    std::vector<GameObject*> Combined() {
        std::vector<GameObject*> out;
        for (GameObject* c : Root().children())
            if (c->name == "Combined mesh") out.push_back(c);
        return out;
    }
    // Three indices make a triangle. Sub-mesh 0 alone is counted, and the object must already have
    // a filter that holds a mesh.
    static int Triangles(const GameObject& o) {
        return static_cast<int>(o.GetComponent<MeshFilter>()->sharedMesh->subMeshes[0].size() / 3);
    }
    static const std::string& MaterialName(const GameObject& o) {
        return o.GetComponent<MeshRenderer>()->sharedMaterial()->name;
    }
    // Reads the component's own flag, which can be true on an inactive object.
    bool RendererOn(const std::string& path) {
        return Object(path).GetComponent<MeshRenderer>()->enabled();
    }
};

TEST_F(CombineChildrenTest, OneMeshPerMaterialInChildrenOfTheirOwn) {
    OpenDocument(Scene({Part("One", {0, 0, 0}, {kA}), Part("Two", {2, 0, 0}, {"A"}),
                        Part("Three", {4, 0, 0}, {kB})}));
    Frames(1);
    auto parts = Combined();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(MaterialName(*parts[0]), "A");
    // A cube has 6 faces of 2 triangles, so two cubes give 24.
    EXPECT_EQ(Triangles(*parts[0]), 24) << "two cubes";
    EXPECT_EQ(MaterialName(*parts[1]), "B");
    EXPECT_EQ(Triangles(*parts[1]), 12);
    for (auto* part : parts) {
        // The sources' placement is already in the merged vertices, so the child must add no
        // offset or scale of its own.
        EXPECT_EQ(part->transform().localPosition, Vector3(0, 0, 0));
        EXPECT_EQ(part->transform().localScale, Vector3(1, 1, 1));
        EXPECT_TRUE(part->GetComponent<MeshRenderer>()->enabled());
    }
    // Sources left on would be drawn a second time along with the merged mesh.
    for (const char* source : {"Scenery/One", "Scenery/Two", "Scenery/Three"})
        EXPECT_FALSE(RendererOn(source));
    EXPECT_EQ(Root().GetComponent<MeshRenderer>(), nullptr);
}

TEST_F(CombineChildrenTest, OneMaterialGoesOnTheCombinerItself) {
    OpenDocument(Scene({Part("One", {0, 0, 0}, {kA}), Part("Two", {2, 0, 0}, {"A"}),
                        Part("Three", {4, 0, 0}, {"A"})}));
    Frames(1);
    EXPECT_TRUE(Combined().empty());
    // Three cubes of 12 triangles each, held by the root's own filter.
    EXPECT_EQ(Triangles(Root()), 36);
    EXPECT_EQ(MaterialName(Root()), "A");
    EXPECT_TRUE(Root().GetComponent<MeshRenderer>()->enabled());
}

TEST_F(CombineChildrenTest, DisabledRenderersAndInactiveObjectsStayOut) {
    json off = Part("Off", {2, 0, 0}, {kB});
    off["components"][1]["enabled"] = false;
    OpenDocument(Scene({Part("One", {0, 0, 0}, {kA}), off,
                        Part("Hidden", {4, 0, 0}, {"B"}, {{"active", false}})}));
    Frames(1);
    EXPECT_TRUE(Combined().empty()) << "only material A is left";
    EXPECT_EQ(Triangles(Root()), 12);
    EXPECT_FALSE(RendererOn("Scenery/Off"));
    // Unlike a merged part, the hidden one keeps its renderer switched on.
    EXPECT_TRUE(Object("Scenery/Hidden").GetComponent<MeshRenderer>()->enabled());
}

TEST_F(CombineChildrenTest, ExtraMaterialsDrawTheLastSubMeshAgain) {
    // Two sub-meshes: one triangle, then two.
    json mesh = {{"vertices", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}},
                 {"subMeshes", {{0, 1, 2}, {1, 3, 2, 0, 1, 2}}}};
    // C has index 2 but the mesh ends at sub-mesh 1, so C falls back to that one: the triangle
    // counts are 1, 2 and 2.
    json part = Part("Two", {0, 0, 0}, {kA, kB, {{"name", "C"}, {"shader", "Diffuse"}}});
    part["components"][0]["mesh"] = mesh;
    // json::array spells out the list, because a braced single value can be taken as a copy of the
    // object instead of a list of one.
    OpenDocument(Scene(json::array({part})));
    Frames(1);
    auto parts = Combined();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(MaterialName(*parts[0]), "A");
    EXPECT_EQ(Triangles(*parts[0]), 1);
    EXPECT_EQ(MaterialName(*parts[1]), "B");
    EXPECT_EQ(Triangles(*parts[1]), 2);
    EXPECT_EQ(MaterialName(*parts[2]), "C");
    EXPECT_EQ(Triangles(*parts[2]), 2);
}

TEST_F(CombineChildrenTest, NothingToCombineChangesNothing) {
    OpenDocument(Scene(json::array()));
    Frames(1);
    EXPECT_TRUE(Root().children().empty());
    EXPECT_EQ(Root().GetComponent<MeshFilter>(), nullptr);
}

TEST(MeshCombineUtility, PositionsAndDirectionsFollowTheMatrix) {
    auto cube = Mesh::Primitive("Cube");
    // A negative scale on one axis reverses the winding of the triangles, which the last loop
    // looks at.
    Matrix4 mirror = glm::scale(Matrix4(1), Vector3(-1, 1, 1));
    // Applied right to left: a turn of 90 degrees about Y, then a shift of 5 along X.
    Matrix4 move = glm::translate(Matrix4(1), Vector3(5, 0, 0)) * glm::mat4_cast(Euler(0, 90, 0));
    auto out = platform::Combine({{cube, 0, move}, {cube, 0, mirror}, {cube, 3, move}}, true);
    ASSERT_EQ(out->vertexCount(), 2 * cube->vertexCount()) << "a missing sub-mesh is left out";
    EXPECT_EQ(out->subMeshCount(), 1);
    // Inputs are appended in order, so vertex v of the first cube is also vertex v of the result.
    for (int v = 0; v < cube->vertexCount(); ++v) {
        Vector3 p = out->vertices[v], n = out->normals[v];
        Vector3 want = Vector3(move * Vector4(cube->vertices[v], 1));
        EXPECT_NEAR(glm::distance(p, want), 0, 1e-5f);
        // Normals take the rotation but not the shift of 5, which would spoil their direction and
        // length.
        EXPECT_NEAR(glm::distance(n, Euler(0, 90, 0) * cube->normals[v]), 0, 1e-5f);
        EXPECT_EQ(out->uv[v], cube->uv[v]);
    }
    // Mirrored triangles are wound back, so their normals still point out of the cube.
    const auto& tri = out->subMeshes[0];
    // Both cubes bring the same number of indices, so the mirrored one fills the second half.
    std::size_t half = tri.size() / 2;
    for (std::size_t t = half; t < tri.size(); t += 3) {
        Vector3 a = out->vertices[tri[t]], b = out->vertices[tri[t + 1]],
                c = out->vertices[tri[t + 2]];
        // Clockwise seen from the front: in a left-handed world cross(b - a, c - a) points out.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), out->normals[tri[t]]), 0);
    }
}

// The merged scenery, under a moved, turned and scaled combiner, looks exactly as the parts did.
TEST_F(CombineChildrenTest, TheCombinedMeshIsDrawnWhereTheSourcesWere) {
    // The renderer needs a GL context, so the window comes first.
    auto window = testing_support::OpenHiddenWindow();
    engine().services.Add(ServiceSlot::Drawing, std::make_unique<GlRenderer>(engine(), true));
    engine().screen.width = 160;
    engine().screen.height = 90;
    json parts = {Part("One", {0, 0, 0}, {kA}, {{"rotation", {10, 20, 30}}}),
                  Part("Two", {-2, 1, 0}, {kB}),
                  Part("Three", {2, -1, 1}, {"A"}, {{"scale", {1, 2, 1}}})};
    auto draw = [&](const json& scene) {
        OpenDocument(scene);
        Frames(1);
        RgbImage image(160, 90);
        image.ReadPixels({0, 0, 160, 90}, 0, 0);
        return image.pixels();
    };
    json plain = Scene(parts);
    // Without components the root still places its parts but merges nothing, which gives the
    // reference picture.
    plain["objects"][1]["components"] = json::array();
    auto before = draw(plain);
    auto after = draw(Scene(parts));
    // Guards the comparison: without two merged children, both pictures would show unmerged parts.
    ASSERT_EQ(Combined().size(), 2u);
    int differing = 0;
    // Counts bytes, not pixels. The subtraction is done in int, so 3 - 5 gives -2 and does not
    // wrap around; a difference of 2 still passes.
    for (std::size_t i = 0; i < before.size(); ++i) differing += std::abs(before[i] - after[i]) > 2;
    EXPECT_LE(differing, 6) << "at most a few edge pixels differ by rounding";
    EXPECT_NE(before, std::vector<std::uint8_t>(before.size(), before[0]))
        << "the scenery is in view";
    // The engine holds the renderer beyond this function, while the window ends with it, so the
    // renderer is dropped first.
    engine().services.Clear();
}

}  // namespace
