/*
 * Drives a camera at known velocities and checks the speed, shader values and accumulation texture
 * that the motion blur derives from them. The fixture puts a mover, a camera and the blur on one
 * object, and each test runs frames before reading the results. Most tests use a backend that
 * counts blits without a window, while the last one draws through GL and reads pixels back. One
 * test covers the controller that switches a group of effects by quality level.
 */
#include <gtest/gtest.h>

#include "effects/EffectController.h"
#include "effects/MotionBlurEdge.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/render_system.h"
#include "support/game_test.h"
#include "support/gl_context.h"

namespace {

using namespace platform;
using effects::EffectController;
using effects::MotionBlurEdge;

// Moves its object along its forward axis (or sideways) at a steady speed, in physics steps.
struct Mover : Component {
    Vector3 velocity{0, 0, 0};
    // The velocity is known only to this test component, so the blur has to work out its speed
    // from the change in position.
    void FixedUpdate() override { transform().localPosition += velocity * Time::deltaTime(); }
};

class MotionBlurTest : public testing_support::GameTest {
  protected:
    // Also called inside a test to start again with a new scene. Both pointers are then replaced,
    // and anything taken from the earlier scene must no longer be used.
    void SetUp() override {
        GameTest::SetUp();
        engine().OpenScene(std::make_unique<Scene>("level_1"));
        GameObject& camera = engine().CreateObject("Main Camera");
        mover = &camera.AddComponent<Mover>();
        camera.AddComponent<Camera>();
        blur = &camera.AddComponent<MotionBlurEdge>();
        // Set before the first frame, because the effect disables itself when it runs without a
        // shader.
        blur->shader = "Hidden/MotionBlurEdge";
    }
    // Needs the effect to be enabled, as effectMaterial() is null once it is off.
    float Material(const char* name) { return blur->effectMaterial()->GetFloat(name); }
    Vector4 MaterialVector(const char* name) { return blur->effectMaterial()->GetVector(name); }
    // The cast is unchecked and holds only while no GlRenderer has been added.
    NullBackend& Null() { return static_cast<NullBackend&>(Rendering().backend()); }
    Mover* mover;
    MotionBlurEdge* blur;
};

// The factor is (speed - min) / (max - min) held to 0..1, and the weight of the new image is 1 -
// 0.8 * factor. Speed 35 between 10 and 60 gives 25 / 50 = 0.5 and a weight of 0.6.
TEST_F(MotionBlurTest, BlurFollowsTheForwardSpeed) {
    struct Case {
        float speed, minSpeed, maxSpeed;
        float factor, accumOrig;
    };
    const Case cases[] = {
        {35, 10, 60, 0.5f, 0.6f}, {10, 10, 60, 0, 1}, {5, 10, 60, 0, 1}, {60, 10, 60, 1, 0.2f},
        {100, 10, 60, 1, 0.2f},   {100, 10, 5, 0, 1},  // equal bounds: no blur
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no speed or limits carry over from the one before.
        SetUp();
        blur->minSpeed = c.minSpeed;
        blur->maxSpeed = c.maxSpeed;
        mover->velocity = {0, 0, c.speed};
        Frames(10);
        EXPECT_NEAR(blur->speed, c.speed, 0.01f) << c.speed;
        EXPECT_NEAR(blur->speedFactor, c.factor, 1e-5f) << c.speed;
        EXPECT_NEAR(Material("_AccumOrig"), c.accumOrig, 1e-5f) << c.speed;
    }
    // Reads the state left by the last case, where a minimum of 10 was brought down to the maximum
    // of 5. That case has to stay last.
    EXPECT_EQ(blur->minSpeed, 5) << "kept within [0, maxSpeed]";
}

TEST_F(MotionBlurTest, OnlyMotionAlongTheViewCounts) {
    // The camera faces +z, so sideways and upward motion have no forward part.
    mover->velocity = {40, 40, 0};
    Frames(10);
    EXPECT_NEAR(blur->speed, 0, 1e-3f);
    EXPECT_EQ(blur->speedFactor, 0);
    blur->transform().localRotation = Euler(0, 90, 0);  // now facing +x
    Frames(3);
    // Facing +x, the forward part of (40, 40, 0) is 40; the upward 40 still adds nothing.
    EXPECT_NEAR(blur->speed, 40, 0.01f);
}

// The centre is in pixels, (0.5 + offset) times the image size, so an offset of 0.25 moves x from
// 640 to 0.75 * 1280 = 960. With z = 1 / 108 and w = 72 / 108, the value d * z - w is 0 at 72
// pixels from the centre and 1 at 180.
TEST_F(MotionBlurTest, ShaderValuesForA1280By720Image) {
    Frames(1);
    EXPECT_EQ(Shader::GetGlobalVector("_WindowsCorrection"), Vector4(1280, 720, 0, 0));
    Vector4 centre = MaterialVector("_CenterPos");
    EXPECT_FLOAT_EQ(centre.x, 640);
    EXPECT_FLOAT_EQ(centre.y, 360);
    EXPECT_NEAR(centre.z, 1.0 / 108, 1e-6);
    EXPECT_NEAR(centre.w, 72.0 / 108, 1e-5);
    EXPECT_EQ(Material("_TransitionCurve"), 1);
    EXPECT_EQ(blur->effectMaterial()->GetRenderTexture("_MainTex"), blur->accumTexture.get());
    EXPECT_TRUE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_NORMAL"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_DEBUG"));

    // The two keywords exclude each other, so switching the view must turn one off as well as the
    // other on.
    blur->debugView = true;
    blur->centerOffsetX = 0.25f;
    blur->startRadius = 0;
    blur->endRadius = 20;
    Frames(1);
    EXPECT_TRUE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_DEBUG"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("MOTIONBLUREDGE_NORMAL"));
    // The limits are written back to the fields when the frame runs: 0 rises to 0.01 and 20 falls
    // to 10.
    EXPECT_FLOAT_EQ(blur->startRadius, 0.01f);
    EXPECT_FLOAT_EQ(blur->endRadius, 10);
    EXPECT_FLOAT_EQ(MaterialVector("_CenterPos").x, 960);
}

TEST_F(MotionBlurTest, TheAccumulationIsSeededAgainWhenTheImageChangesSize) {
    Frames(1);
    ASSERT_TRUE(blur->accumTexture);
    const RenderTexture* first = blur->accumTexture.get();
    EXPECT_EQ(first->hideFlags, HideFlags::HideAndDontSave);
    EXPECT_EQ(Null().blits, 3) << "seed, blend, output";
    // At an unchanged size the same texture is kept, as it holds the earlier picture, and the
    // seeding blit is not repeated.
    Frames(1);
    EXPECT_EQ(Null().blits, 5) << "blend and output only";
    EXPECT_EQ(blur->accumTexture.get(), first);

    engine().screen.width = 854;
    engine().screen.height = 480;
    Frames(1);
    EXPECT_EQ(blur->accumTexture->width(), 854);
    EXPECT_EQ(blur->accumTexture->height(), 480);
    // The count runs on from before: 5 + 3, because a new texture needs its seed again.
    EXPECT_EQ(Null().blits, 8) << "seeded from the new frame";
}

TEST_F(MotionBlurTest, DisablingReleasesTheMaterialAndTheAccumulation) {
    Frames(1);
    blur->SetEnabled(false);
    EXPECT_FALSE(blur->accumTexture);
    EXPECT_EQ(blur->effectMaterial(), nullptr);
}

TEST_F(MotionBlurTest, AnEffectWithoutItsShaderSwitchesItselfOff) {
    // Cleared before any frame has run, so the effect gives up without having made its texture.
    blur->shader.clear();
    Frames(1);
    EXPECT_FALSE(blur->enabled());
    EXPECT_FALSE(blur->accumTexture);
}

TEST_F(MotionBlurTest, QualityAboveTwoTurnsTheEffectsOn) {
    GameObject& camera = blur->gameObject();
    auto& glow = camera.AddComponent<effects::GlowEffect>();
    glow.shader = "Hidden/Glow";
    auto& colour = camera.AddComponent<effects::ColorCorrectionEffect>();
    colour.shader = "Hidden/ColorCorrection";
    auto& reflection =
        engine().CreateObject("Reflection").AddComponent<effects::Generate2DReflection>();
    auto& controller = engine().CreateObject("Effects").AddComponent<EffectController>();
    controller.motionBlur = blur->ref<MotionBlurEdge>();
    controller.glowEffect = glow.ref<effects::GlowEffect>();
    controller.colorCorrection = colour.ref<effects::ColorCorrectionEffect>();
    controller.generate2dReflection = reflection.ref<effects::Generate2DReflection>();
    std::vector<Component*> all{blur, &glow, &colour, &reflection};
    // The levels alternate between low and high, so the effects are seen going both off and on,
    // with 2 as the highest level that keeps them off.
    for (int level : {2, 3, 0, 5}) {
        QualitySettings::SetQualityLevel(level);
        Frames(1);
        for (Component* c : all) EXPECT_EQ(c->enabled(), level > 2) << "level " << level;
    }
    controller.motionBlur = {};  // a missing reference is skipped
    // Level 5 left everything on. The blur is no longer referenced and stays as it was, while the
    // glow still follows the level.
    QualitySettings::SetQualityLevel(1);
    Frames(1);
    EXPECT_TRUE(blur->enabled());
    EXPECT_FALSE(glow.enabled());
}

// The blend as drawn: a background that turns from black to white shows at once in the middle
// and lingers as the old black toward the edges.
TEST_F(MotionBlurTest, TheEdgesKeepTheOldPicture) {
    auto window = testing_support::OpenHiddenWindow();
    engine().services.Add(ServiceSlot::Drawing, std::make_unique<GlRenderer>(engine(), true));
    engine().screen.width = 160;
    engine().screen.height = 90;
    auto* camera = blur->GetComponent<Camera>();
    camera->backgroundColor = {0, 0, 0, 1};
    mover->velocity = {0, 0, 100};  // full speed: the new image weighs 1 - 0.8 = 0.2 at the edge
    // Builds up the speed and fills the accumulation with black before the background changes.
    Frames(3);
    camera->backgroundColor = {1, 1, 1, 1};
    // Exactly one white frame: a second would lift the edge from 51 to about 0.2 * 255 + 0.8 * 51
    // = 92.
    Frames(1);
    RgbImage image(160, 90);
    image.ReadPixels({0, 0, 160, 90}, 0, 0);
    // Three bytes per pixel, and the first is enough because the picture is grey.
    auto at = [&](int x, int y) { return int(image.pixels()[(y * 160 + x) * 3]); };
    EXPECT_EQ(at(80, 45), 255) << "inside the start radius";
    EXPECT_NEAR(at(0, 0), 51, 2) << "beyond the end radius: 0.2 of the new white";
    // This point lies about 15 pixels from the centre. The image is an eighth of 1280 by 720, so
    // the radii of 72 and 180 pixels shrink to 9 and 22.5.
    EXPECT_GT(at(95, 45), 51);
    EXPECT_LT(at(95, 45), 255) << "between the radii";
    engine().services.Clear();
}

}  // namespace
