/*
 * Exercises the data behind rendering rather than pixels: materials, meshes, cameras and global
 * shader values are read back through getters, JSON dumps or the simulation's state. The fixture
 * tests load a scene from JSON where they need one and then look its objects up by path. The mesh
 * tests need no scene and compare the winding of triangles with the stored normals. The
 * parameterised suite builds scenes the loader must refuse and compares the whole message. Where
 * cameras and drawn counts are checked, a frame runs first, and runs again after a change.
 */
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "platform/scene/loader.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

class RenderTest : public testing_support::GameTest {
  protected:
    // The path must name an object that has a MeshRenderer, as the component is dereferenced
    // without a check.
    MeshRenderer& RendererOf(const std::string& path) {
        return *Object(path).GetComponent<MeshRenderer>();
    }
};

// Two rocks share one material by name; the river has two materials of its own.
const json kScenery = json::parse(R"({"objects": [
  {"name": "RockA", "components": [{"type": "MeshFilter", "mesh": "Cube"},
    {"type": "MeshRenderer", "materials": [{"name": "Stone", "shader": "Diffuse",
      "floats": {"_Gloss": 0.5}, "textures": {"_MainTex": {"image": "Stars_1", "scale": [2, 2]}}}]}]},
  {"name": "RockB", "components": [{"type": "MeshFilter", "mesh": "Cube"},
    {"type": "MeshRenderer", "materials": ["Stone"]}]},
  {"name": "River", "components": [{"type": "MeshRenderer", "materials": [
    {"name": "Water", "vectors": {"_Tint": [0, 0.2, 0.4, 1]}, "keywords": ["FOG"]}, "Stone"]}]}
]})");

// sharedMaterial() hands out the object that users of one name have in common, while material()
// and materials() give a renderer copies of its own. The test writes to RockA's copy and reads
// through RockB to show that the two no longer touch.
TEST_F(RenderTest, SharedMaterialsAreSharedUntilARendererAsksForItsOwn) {
    OpenDocument(kScenery);
    MeshRenderer& a = RendererOf("RockA");
    MeshRenderer& b = RendererOf("RockB");
    // RockB gives the material only as the string "Stone", which must lead to the very object that
    // RockA's definition made. Pointers are compared, so an equal copy would fail.
    ASSERT_EQ(a.sharedMaterial(), b.sharedMaterial());
    Material* stone = a.sharedMaterial();
    EXPECT_EQ(stone->GetFloat("_Gloss"), 0.5f);
    EXPECT_EQ(stone->GetTexture("_MainTex")->name, "Stars_1");
    EXPECT_EQ(stone->GetTextureScale("_MainTex"), Vector2(2, 2));
    // The material has no texture entry of this name; the offset then reads as zero.
    EXPECT_EQ(stone->GetTextureOffset("_Missing"), Vector2(0, 0));

    // The shared pointer was taken before this call. From here on the shared material is reached
    // through RockB, which has not asked for a copy.
    Material* own = a.material();
    ASSERT_NE(own, stone);
    EXPECT_EQ(a.material(), own) << "the own instance is made once";
    EXPECT_EQ(own->name, "Stone (Instance)");
    // Writes one float and one texture offset to the copy. The shared material must still read 0.5
    // and (0, 0) afterwards, so the copy needs texture entries of its own and not just floats of
    // its own.
    own->SetFloat("_Gloss", 0.9f);
    own->SetTextureOffset("_MainTex", {0, -1});
    EXPECT_EQ(b.sharedMaterial()->GetFloat("_Gloss"), 0.5f)
        << "the other rock keeps the shared one";
    EXPECT_EQ(b.sharedMaterial()->GetTextureOffset("_MainTex"), Vector2(0, 0));
    // Changing the offset must keep the image that the copy took over from Stone.
    EXPECT_EQ(own->GetTexture("_MainTex")->name, "Stars_1");

    MeshRenderer& river = RendererOf("River");
    // Asked before materials() is called: River still holds the shared Stone in slot 1, although
    // RockA has already made a copy of it for itself.
    EXPECT_FALSE(river.IsOwnInstance(1));
    // This one call makes both slots River's own, Water in slot 0 as well as the shared Stone in
    // slot 1.
    std::vector<Material*> mats = river.materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_TRUE(river.IsOwnInstance(0) && river.IsOwnInstance(1));
    EXPECT_NE(mats[1], b.sharedMaterial());
    EXPECT_EQ(mats[0]->GetVector("_Tint"), Vector4(0, 0.2f, 0.4f, 1));
    EXPECT_TRUE(mats[0]->IsKeywordEnabled("FOG"));
    // A second call gives the same pointers in the same order, so a caller may keep the list and
    // go on writing through it.
    EXPECT_EQ(river.materials(), mats);
}

TEST_F(RenderTest, MaterialsAndMeshesDumpAsTheyAreWritten) {
    OpenDocument(kScenery);
    json renderer = DumpComponent(RendererOf("RockA"));
    // 0.5 is exact in binary, so the trip through a float cannot change it and plain equality
    // holds.
    EXPECT_EQ(renderer["materials"][0]["floats"], json({{"_Gloss", 0.5}}));
    EXPECT_EQ(renderer["materials"][0]["textures"]["_MainTex"]["image"], "Stars_1");
    EXPECT_EQ(DumpComponent(*Object("RockA").GetComponent<MeshFilter>())["mesh"], "Cube");

    // A written mesh reads back the same.
    FieldContext none;
    std::shared_ptr<Mesh> mesh;
    json ramp = {{"name", "Ramp"},
                 {"vertices", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
                 {"uv", {{0, 0}, {1, 0}, {0, 1}}},
                 {"subMeshes", {{0, 2, 1}}}};
    // The mesh is written out in full, so the codec has no name to look up and an empty context is
    // enough. The triangle 0, 2, 1 runs from (0,0,0) to (0,1,0) to (1,0,0); its cross product is
    // (0, 0, -1), so it faces -z.
    FieldCodec<std::shared_ptr<Mesh>>::Read(ramp, mesh, none);
    json written = FieldCodec<std::shared_ptr<Mesh>>::Write(mesh);
    std::shared_ptr<Mesh> again;
    FieldCodec<std::shared_ptr<Mesh>>::Read(written, again, none);
    // The second read makes its own mesh, so contents are compared and not pointers.
    EXPECT_EQ(again->vertices, mesh->vertices);
    EXPECT_EQ(again->subMeshes, mesh->subMeshes);
    EXPECT_EQ(again->uv, mesh->uv);
}

// Goes through the first sub-mesh of each built-in shape three indices at a time and compares each
// triangle's geometric normal with the one stored at its first vertex. The sign of the dot product
// is enough, so neither vector has to be of unit length.
TEST(Mesh, PrimitivesFaceOutward) {
    for (const char* shape : {"Cube", "Quad", "Plane"}) {
        auto mesh = Mesh::Primitive(shape);
        ASSERT_TRUE(mesh) << shape;
        const auto& tri = mesh->subMeshes[0];
        // Stops the test here if it fails, as the loop reads i + 1 and i + 2 and would run past
        // the end of a list that is not made of whole triangles.
        ASSERT_EQ(tri.size() % 3, 0u);
        for (std::size_t i = 0; i < tri.size(); i += 3) {
            Vector3 a = mesh->vertices[tri[i]], b = mesh->vertices[tri[i + 1]],
                    c = mesh->vertices[tri[i + 2]];
            // Clockwise seen from the front in the world's axes (x right, y up, z forward):
            // (b - a) x (c - a) points along the outward normal.
            Vector3 n = mesh->normals[tri[i]];
            // Strictly above zero: a triangle without area has a zero cross product and fails too.
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0) << shape << " triangle " << i / 3;
            if (std::string(shape) == "Cube") {
                // The cube is centred on the origin, so the sum of a triangle's corners points
                // away from the centre. On the face x = 0.5 that sum has x = 1.5, and the normal
                // (1, 0, 0) gives 1.5. Without this check a cube with winding and normals both
                // turned inward would pass.
                EXPECT_GT(glm::dot(n, a + b + c), 0) << "outward";
            }
        }
    }
    auto [lo, hi] = Mesh::Primitive("Cube")->Bounds();
    EXPECT_EQ(lo, Vector3(-0.5f, -0.5f, -0.5f));
    EXPECT_EQ(hi, Vector3(0.5f, 0.5f, 0.5f));
    // An unknown shape name is answered with null and not with an exception.
    EXPECT_EQ(Mesh::Primitive("Teapot"), nullptr);
}

// A face that winds against its normal is culled and leaves a hole in the model.
TEST(Mesh, TheGameModelsFaceTheWayTheirNormalsPoint) {
    Log log;
    // Resources is given the images folder; LoadModel finds the models in the folder beside it.
    Resources resources(DefaultContentDir() / "images", log);
    int models = 0;
    for (const auto& file : std::filesystem::directory_iterator(DefaultContentDir() / "models")) {
        // LoadModel takes a bare name, so folder and extension are cut off.
        const std::string name = file.path().stem().string();
        std::shared_ptr<Mesh> mesh = LoadModel(resources, name);
        ASSERT_TRUE(mesh) << name;
        ++models;
        // The loop below uses vertex indices to read normals, so the two arrays must be equally
        // long first.
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size()) << name;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            const auto& tri = mesh->subMeshes[s];
            // An empty index list would skip the loop below and so pass it unnoticed.
            EXPECT_FALSE(tri.empty()) << name << " sub-mesh " << s << " draws nothing";
            for (std::size_t i = 0; i < tri.size(); i += 3) {
                Vector3 a = mesh->vertices[tri[i]], b = mesh->vertices[tri[i + 1]],
                        c = mesh->vertices[tri[i + 2]];
                EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh->normals[tri[i]]), 0)
                    << name << " sub-mesh " << s << " triangle " << i / 3;
            }
        }
    }
    // With an empty folder nothing above would have been checked, so at least one model must have
    // been seen.
    EXPECT_GT(models, 0);
}

// components is the JSON text of one object's component array, and message is the complete error
// expected for it.
struct BadRenderScene {
    const char* components;
    const char* message;
};

class BadRenderSceneTest : public testing::TestWithParam<BadRenderScene> {};

// Puts the component text into a scene with the single object Rock, which is why each expected
// message names that object.
TEST_P(BadRenderSceneTest, IsRefusedNamingTheField) {
    Engine engine;
    Scene scene("s");
    std::string document = std::string(R"({"objects": [{"name": "Rock", "components": )") +
                           GetParam().components + "}]}";
    // FAIL() returns from the test when the scene is accepted. An exception of another type is not
    // caught here and is reported by the test framework as a failure.
    try {
        BuildScene(json::parse(document), "s.json", scene, nullptr);
        FAIL() << "accepted " << document;
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// The cases fail at different points: a material name with no earlier definition, an unknown key,
// a value of the wrong type, an unknown mesh name, an index outside the vertices and arrays of
// unequal length. With one vertex only index 0 is valid, so 1 is the smallest index that must be
// refused; two normals for one vertex break the length rule.
INSTANTIATE_TEST_SUITE_P(
    Render, BadRenderSceneTest,
    testing::Values(
        BadRenderScene{R"([{"type": "MeshRenderer", "materials": ["Stone"]}])",
                       "s.json: object 'Rock', component 'MeshRenderer', field 'materials': no "
                       "material 'Stone' is defined before this point in the scene"},
        BadRenderScene{
            R"([{"type": "MeshRenderer", "materials": [{"colour": 1}]}])",
            "s.json: object 'Rock', component 'MeshRenderer', field 'materials': unknown "
            "key 'colour' (a material has name, shader, floats, vectors, textures, keywords and "
            "renderQueue)"},
        BadRenderScene{R"([{"type": "MeshRenderer", "materials": [{"floats": {"_A": "x"}}]}])",
                       "s.json: object 'Rock', component 'MeshRenderer', field 'materials': '_A': "
                       "expected a number, got a string"},
        BadRenderScene{
            R"([{"type": "MeshFilter", "mesh": "Teapot"}])",
            "s.json: object 'Rock', component 'MeshFilter', field 'mesh': 'Teapot' is not "
            "one of Cube, Quad, Plane nor a model"},
        BadRenderScene{
            R"([{"type": "MeshFilter", "mesh": {"vertices": [[0,0,0]], "subMeshes": [[0, 0, 1]]}}])",
            "s.json: object 'Rock', component 'MeshFilter', field 'mesh': sub-mesh index 1 "
            "names no vertex"},
        BadRenderScene{
            R"([{"type": "MeshFilter", "mesh": {"vertices": [[0,0,0]], "normals": [[0,1,0],[0,1,0]]}}])",
            "s.json: object 'Rock', component 'MeshFilter', field 'mesh': normals, tangents "
            "and uv need one entry per vertex"}));

// Cameras are listed by rising depth, so Overlay at -1 comes before Main at 0 although it stands
// later in the file. An inactive object or a disabled component keeps a camera out of the list.
TEST_F(RenderTest, CamerasDrawByDepthWhileEnabledOnActiveObjects) {
    OpenDocument(json::parse(R"({"objects": [
      {"name": "Main", "components": [{"type": "Camera", "depth": 0}]},
      {"name": "Overlay", "components": [{"type": "Camera", "depth": -1}]},
      {"name": "Off", "active": false, "components": [{"type": "Camera", "depth": 5}]},
      {"name": "Disabled", "components": [{"type": "Camera", "enabled": false}]},
      {"name": "Rock", "components": [{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer"}]},
      {"name": "NoMesh", "components": [{"type": "MeshRenderer"}]}
    ]})"));
    Frames(1);
    json render = sim().State()["render"];
    EXPECT_EQ(render["backend"], "null");
    EXPECT_EQ(render["framesDrawn"], 1);
    EXPECT_EQ(render["cameras"], json({"Overlay", "Main"}));
    // Rock alone counts, as NoMesh has a renderer but no mesh to draw.
    EXPECT_EQ(render["renderers"], 1);

    // Main drops out and Off, at depth 5, joins behind Overlay. Disabled stays out, since its
    // object is active but its component is not.
    Object("Main").SetActive(false);
    Object("Off").SetActive(true);
    Frames(1);
    EXPECT_EQ(sim().State()["render"]["cameras"], json({"Overlay", "Off"}));
}

TEST_F(RenderTest, CameraMatricesLookDownItsForward) {
    OpenDocument(json::parse(R"({"objects": [
      {"name": "Eye", "position": [0, 2, -5], "rotation": [0, 90, 0], "components": [{"type": "Camera"}]}]})"));
    const Camera& eye = *Object("Eye").GetComponent<Camera>();
    // A point ahead of the camera (its forward is world +x) lies on the view's -z axis.
    Vector4 ahead = eye.worldToCameraMatrix() * Vector4(10, 2, -5, 1);
    // The eye stands at (0, 2, -5) and the point (10, 2, -5) is 10 units along world +x, which
    // gives (0, 0, -10) in view space. The tolerance absorbs rounding in the rotation.
    EXPECT_NEAR(ahead.x, 0, 1e-4);
    EXPECT_NEAR(ahead.y, 0, 1e-4);
    EXPECT_NEAR(ahead.z, -10, 1e-4);
    // After division by w, a point on the view axis has x = 0 whatever the aspect ratio, and a
    // depth strictly between -1 and 1 puts it between the near and far planes.
    Vector4 clip = eye.projectionMatrix(16.0f / 9.0f) * ahead;
    EXPECT_NEAR(clip.x / clip.w, 0, 1e-4);
    EXPECT_GT(clip.z / clip.w, -1);
    EXPECT_LT(clip.z / clip.w, 1);
}

// These setters are static and need no material or scene; the values are read back first through
// the getters and then from the dumped state.
TEST_F(RenderTest, GlobalValuesKeywordsAndQualityLevel) {
    Shader::SetGlobalVector("_WindowsCorrection", {1, 0, 0, 1});
    Shader::EnableKeyword("MOTIONBLUREDGE_NORMAL");
    Shader::EnableKeyword("MOTIONBLUREDGE_DEBUG");
    Shader::DisableKeyword("MOTIONBLUREDGE_DEBUG");
    // Turning off a keyword that was not on has no effect, and it must not turn up in the dumped
    // list below.
    Shader::DisableKeyword("NEVER_ON");
    Shader::SetGlobalFloat("_Fade", 0.25f);
    EXPECT_EQ(Shader::GetGlobalVector("_WindowsCorrection"), Vector4(1, 0, 0, 1));
    EXPECT_EQ(Shader::GetGlobalFloat("_Fade"), 0.25f);
    // A float that was never set reads as zero.
    EXPECT_EQ(Shader::GetGlobalFloat("_Unset"), 0.0f);
    EXPECT_TRUE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_NORMAL"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_DEBUG"));

    // The level starts at 3 and is held within 0 to 5: 99 becomes 5 and -2 becomes 0.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    json render = sim().State()["render"];
    EXPECT_EQ(render["qualityLevel"], 0);
    EXPECT_EQ(render["globals"]["keywords"], json({"MOTIONBLUREDGE_NORMAL"}));
    EXPECT_EQ(render["globals"]["vectors"]["_WindowsCorrection"], json({1, 0, 0, 1}));
}

}  // namespace
