/*
 * Opens a small scene written as JSON, runs the game clock and checks what the scenery components
 * do to transforms and materials. Rotation and the shader timer build up frame by frame and stop
 * when the time scale is zero, while the rivers take their texture offsets from the game time. The
 * material tests also check that animation changes a renderer's own copy and leaves the shared
 * material alone.
 */
#include <gtest/gtest.h>

#include "objects/rotate.h"
#include "objects/scroll_speed.h"
#include "platform/render/renderer.h"
#include "platform/scene/loader.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// A windmill, a sign whose shader runs backwards, and two rivers made at different times: the
// first animates its second material, the second names a material it does not have.
const json kScenery = json::parse(R"({"objects": [
  {"name": "Mill", "components": [{"type": "Rotate", "speed": [0, 90, 0]}]},
  {"name": "Sign", "components": [{"type": "MeshRenderer", "materials": [{"name": "Neon"}]},
    {"type": "SetScrollSpeed", "speed": 2, "flipDirection": true}]},
  {"name": "River", "components": [{"type": "MeshRenderer", "materials": [{"name": "Bank"}, {"name": "Water"}]},
    {"type": "animate_uv", "material_index": 1}]},
  {"name": "Stream", "components": [{"type": "MeshRenderer", "materials": ["Water"]},
    {"type": "animate_uv", "material_index": 1}]},
  {"name": "Bare", "components": [{"type": "SetScrollSpeed", "speed": 1}, {"type": "animate_uv"}]}
]})");

class SceneryTest : public testing_support::GameTest {
  protected:
    // No frame runs here, so each test counts its time from zero. Bare has no renderer, so opening
    // the scene also covers components with nothing to animate.
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kScenery);
    }
    // The object must have a MeshRenderer, since the result is dereferenced unchecked; Bare would
    // not do.
    MeshRenderer& RendererOf(const std::string& path) {
        return *Object(path).GetComponent<MeshRenderer>();
    }
    float Yaw() { return Object("Mill").transform().eulerAngles().y; }
};

TEST_F(SceneryTest, RotateStartsAtARandomTurnThenSpinsAtItsSpeed) {
    Frames(1);
    // The first frame has already turned the mill by 90 / 60 = 1.5 degrees, which is taken off to
    // recover the random start between 0 and 90.
    float start = Yaw() - 90.0f / 60.0f;
    EXPECT_GE(start, -1e-3f);
    EXPECT_LE(start, 90.0f + 1e-3f);
    Seconds(0.5);
    // Half a second adds 45 degrees to the 1.5 of the first frame.
    EXPECT_NEAR(Mathf::DeltaAngle(start, Yaw()), 45 + 1.5f, 0.01f);
    Time::SetTimeScale(0);
    float paused = Yaw();
    Seconds(1);
    EXPECT_EQ(Yaw(), paused);
}

TEST_F(SceneryTest, ScrollTimerFallsByItsSpeedInTheOwnMaterial) {
    Seconds(1);
    // Fetched only after frames have run, when the renderer already holds its own copy.
    Material* own = RendererOf("Sign").sharedMaterial();
    EXPECT_EQ(own->name, "Neon (Instance)");
    EXPECT_NEAR(own->GetFloat("_EnvTimer"), -2, 1e-4);
    Time::SetTimeScale(0);
    Seconds(1);
    EXPECT_NEAR(own->GetFloat("_EnvTimer"), -2, 1e-4);
    Time::SetTimeScale(1);
    Seconds(0.5);
    // In all 1.5 s have counted at speed 2, giving -3; the paused second adds nothing.
    EXPECT_NEAR(Object("Sign").GetComponent<objects::SetScrollSpeed>()->timer, -3, 1e-4);
}

TEST_F(SceneryTest, RiversScrollByTheGameClockAlone) {
    // Taken before any frame, while the slot still holds the shared material. The pointer keeps it
    // alive for the check at the end.
    std::shared_ptr<Material> shared = RendererOf("River").sharedMaterials[1];
    Seconds(4);
    // A river made later, naming the scene's materials, shows the same offsets.
    json stream = kScenery["objects"][2];
    stream["name"] = "LateStream";
    stream["components"][0]["materials"] = {"Bank", "Water"};
    Scene& scene = *engine().activeScene();
    scene.templates["LateStream"] = Template{"LateStream", stream, "test"};
    Instantiate(scene.templates["LateStream"], {0, 0, 0}, {1, 0, 0, 0});
    Seconds(6);
    ASSERT_NEAR(Time::time(), 10, 1e-3);
    for (const char* river : {"River", "LateStream"}) {
        ASSERT_EQ(RendererOf(river).sharedMaterials.size(), 2u);
        Material* water = RendererOf(river).sharedMaterials[1].get();
        // The offsets move by -0.25 and -0.5 per second, so 10 s give -2.5 and -5. Had LateStream
        // counted from its own creation at 4 s, it would show -1.5 and -3.
        EXPECT_NEAR(water->GetTextureOffset("_MainTex").y, -2.5f, 1e-3) << river;
        EXPECT_NEAR(water->GetTextureOffset("_BumpMap").y, -5, 1e-3) << river;
        EXPECT_EQ(water->GetTextureOffset("_MainTex").x, 0) << river;
    }
    EXPECT_EQ(shared->GetTextureOffset("_MainTex"), Vector2(0, 0)) << "the shared water stays";
    // Only the material at material_index moves; the bank in slot 0 stays still.
    EXPECT_EQ(RendererOf("River").sharedMaterials[0]->GetTextureOffset("_BumpMap"), Vector2(0, 0));
    // The stream has a single material: index 1 is skipped and nothing changes.
    EXPECT_EQ(RendererOf("Stream").sharedMaterials[0]->GetTextureOffset("_MainTex"), Vector2(0, 0));
}

}  // namespace
