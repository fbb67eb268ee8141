// Static batching: still, opaque renderers of one look of material draw as one mesh; a renderer
// that moves, is moved by a body, or has its material replaced draws on its own again; a
// camera draws the batches in its view.
#include "platform/render/static_batches.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// Builds the JSON of one cube with a material named after the object. Red1 and Red2 therefore have
// materials with different names but equal contents, so batching has to go by the look and not by
// the name. extra adds further components, such as a body.
json Part(const std::string& name, json position, json colour, json extra = json::array()) {
    json material = {
        {"name", name + "Paint"}, {"shader", "Diffuse"}, {"vectors", {{"_Color", colour}}}};
    json components = {{{"type", "MeshFilter"}, {"mesh", "Cube"}},
                       {{"type", "MeshRenderer"}, {"materials", {material}}}};
    for (auto& c : extra) components.push_back(c);
    return {{"name", name}, {"position", position}, {"components", components}};
}

// Drives its own StaticBatches by hand, so a test decides exactly how many updates it has seen.
class StaticBatchesTest : public testing_support::GameTest {
  protected:
    const MeshRenderer* Renderer(const std::string& path) {
        return Object(path).GetComponent<MeshRenderer>();
    }
    // `frames` frames of the batches, over the renderers that draw.
    void Run(int frames) {
        // Inactive or disabled renderers are left out of the list, so the batcher sees them as
        // gone.
        std::vector<const MeshRenderer*> renderers;
        for (const char* path : {"Red1", "Red2", "Red3", "Blue", "Glass", "Crate"})
            if (Renderer(path)->isActiveAndEnabled()) renderers.push_back(Renderer(path));
        for (int i = 0; i < frames; ++i)
            batches.Update(renderers, engine().activeScene()->changes());
    }
    std::vector<std::string> Batched() {
        std::vector<std::string> out;
        // Slot 0 is enough because Part gives each renderer one material. The result keeps this
        // order, which the tests rely on when they compare lists.
        for (const char* path : {"Red1", "Red2", "Red3", "Blue", "Glass", "Crate"})
            if (batches.Batched(Renderer(path), 0)) out.push_back(path);
        return out;
    }
    StaticBatches batches;
};

// One batch is followed through its changes, and each step starts from the state the last one
// left, so the steps cannot be reordered.
TEST_F(StaticBatchesTest, StillOpaquePartsOfOneLookDrawAsOne) {
    const json red = {1, 0, 0, 1};
    OpenDocument(
        {{"objects",
          {Part("Red1", {0, 0, 0}, red), Part("Red2", {3, 0, 0}, red), Part("Red3", {6, 0, 0}, red),
           Part("Blue", {9, 0, 0}, {0, 0, 1, 1}), Part("Glass", {12, 0, 0}, {1, 0, 0, 0.5}),
           Part("Crate", {15, 0, 0}, red, json::array({{{"type", "Rigidbody"}}}))}}});
    Frames(1);
    Run(1);
    ASSERT_EQ(batches.batches().size(), 1u);
    // Blue has no partner of its colour, Glass has an alpha of 0.5, and Crate is red but carries a
    // Rigidbody.
    EXPECT_EQ(Batched(), (std::vector<std::string>{"Red1", "Red2", "Red3"}))
        << "one of a look, see-through and bodies draw alone";
    EXPECT_EQ(batches.batches()[0].mesh->vertexCount(),
              3 * Renderer("Red1")->GetComponent<MeshFilter>()->sharedMesh->vertexCount());

    Object("Red2").transform().localPosition.y += 1;
    Run(1);
    EXPECT_EQ(Batched(), (std::vector<std::string>{"Red1", "Red3"})) << "moved, it leaves at once";
    // The update that saw the move does not count as still. After kStillFrames - 1 more the part
    // is still out, and the next one brings it back.
    Run(StaticBatches::kStillFrames - 1);
    EXPECT_EQ(Batched().size(), 2u) << "not still for long enough yet";
    Run(1);
    EXPECT_EQ(Batched().size(), 3u) << "still again, it comes back";
    // A cube reaches 0.5 above its centre, so Red2, raised by 1, tops out at 1.5. A mesh combined
    // from the old positions would give 0.5.
    EXPECT_FLOAT_EQ(batches.batches()[0].mesh->Bounds().second.y, 1.5f)
        << "combined where it stands now";

    // material() gives Red3 a copy of its own, and no other part is green.
    Object("Red3").GetComponent<MeshRenderer>()->material()->SetVector("_Color", {0, 1, 0, 1});
    Run(1);
    EXPECT_EQ(Batched(), (std::vector<std::string>{"Red1", "Red2"})) << "its own material";

    // This leaves Red2 without a partner, as Crate is red too but has a body.
    Object("Red1").SetActive(false);
    Run(1);
    EXPECT_TRUE(batches.batches().empty()) << "one left of its look draws alone";
}

}  // namespace

namespace {

TEST(StaticBatchesViewTest, OnlyBatchesInTheViewDraw) {
    using platform::Vector3;
    // The eye is at z = -10 and looks towards +z, so with planes at 0.1 and 100 it sees from z =
    // -9.9 to z = 90.
    const platform::Matrix4 viewProjection =
        glm::perspective(glm::radians(60.0f), 1.0f, 0.1f, 100.0f) *
        glm::lookAt(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    struct Case {
        const char* what;
        Vector3 low, high;
        bool shows;
    };
    // The last box shows that testing corners is not enough: its nearest visible depth range ends
    // at z = -5, where the view reaches 5 * tan 30, about 2.9, to each side, while the corners lie
    // at 5. The box must still count as seen.
    const Case cases[] = {
        {"ahead", {-1, -1, -1}, {1, 1, 1}, true},
        {"behind the eye", {-1, -1, -30}, {1, 1, -20}, false},
        {"far off to a side", {50, -1, -1}, {60, 1, 1}, false},
        {"beyond the far plane", {-1, -1, 200}, {1, 1, 210}, false},
        {"round the eye, partly ahead", {-5, -5, -15}, {5, 5, -5}, true},
    };
    for (const Case& c : cases) {
        // Only the bounds are filled in, as the answer must depend on the box and not on a mesh.
        platform::StaticBatches::Batch batch;
        batch.low = c.low;
        batch.high = c.high;
        EXPECT_EQ(platform::InView(batch, viewProjection), c.shows) << c.what;
    }
}

}  // namespace
