// The OpenGL renderer's screen elements, drawn in a hidden window and read back.
#include "platform/render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/gui/gui.h"
#include "platform/render/camera.h"
#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/mipmaps.h"
#include "platform/render/gl/shader_source.h"
#include "platform/render/renderer.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"
#include "support/gl_context.h"

namespace {

using namespace platform;

// Each test starts with a 200 x 100 screen, a GlRenderer in the Drawing slot and an empty scene
// named "draw"; the tests of a world replace that scene through OpenDocument. Objects are set up
// first, Draw() then runs one frame, and the checks read single pixels with At or count them with
// Lit.
class GlRendererTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The window brings the GL context, so it is opened before the renderer that draws with it
        // is made.
        window = testing_support::OpenHiddenWindow();
        engine().services.Add(ServiceSlot::Drawing, std::make_unique<GlRenderer>(engine(), true));
        engine().screen.width = 200;
        engine().screen.height = 100;
        engine().OpenScene(std::make_unique<Scene>("draw"));
    }
    void TearDown() override {
        // The renderer goes while the window's context still exists: GL objects can only be
        // deleted through a live context.
        engine().services.Clear();
        window.reset();
    }
    // The frame's pixels after one frame, rows from the bottom.
    RgbImage Draw() {
        // The image is sized after the frame from the screen's current size, so a test that
        // resizes the screen gets a picture of the new size.
        Frames(1);
        RgbImage image(engine().screen.width, engine().screen.height);
        image.ReadPixels({0, 0, float(image.width()), float(image.height())}, 0, 0);
        return image;
    }
    // The pixels are packed three bytes each, row after row without padding: on the 200-wide
    // screen (10, 10) starts at byte (10 * 200 + 10) * 3 = 6030. Nothing checks the range, so x
    // and y must lie inside the image.
    static const std::uint8_t* At(const RgbImage& i, int x, int y) {
        return &i.pixels()[(y * i.width() + x) * 3];
    }
    // Lit pixels (any channel above half) in a rectangle.
    static int Lit(const RgbImage& i, int x0, int y0, int x1, int y1) {
        // Red and green are what counts here; a pixel lit in blue alone adds nothing. The upper
        // bounds are left out, so 0, 0, 200, 100 covers the whole screen.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(i, x, y)[0] > 127 || At(i, x, y)[1] > 127;
        return n;
    }
    // The position is in fractions of the screen, (0, 0) being the bottom left and (1, 1) the top
    // right. The component is returned so that a test can still change it, such as its font size,
    // before the frame that lays it out.
    ScreenText& Text(const std::string& text, Vector3 at, TextAnchor anchor) {
        auto& t = engine().CreateObject(text).AddComponent<ScreenText>();
        t.transform().localPosition = at;
        t.text = text;
        t.fontSize = 20;
        t.anchor = anchor;
        return t;
    }
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(GlRendererTest, ScreenTexturesAreTintedAndBlendedByAlphaInDepthOrder) {
    static const Image white{"white", 1, 1, {255, 255, 255, 255}};
    static const Image green{"green", 1, 1, {0, 255, 0, 255}};
    // The green square comes first in the scene but nearer (larger z): drawn on top.
    auto& front = engine().CreateObject("Front").AddComponent<ScreenTexture>();
    front.texture = &green;
    // The inset is x, y, width and height in pixels from the position's point. Half of 200 x 100
    // is (100, 50), so this square covers x 75 to 125 and y 25 to 75.
    front.pixelInset = {-25, -25, 50, 50};
    front.transform().localPosition = {0.5f, 0.5f, 1};
    auto& back = engine().CreateObject("Back").AddComponent<ScreenTexture>();
    back.texture = &white;
    // From the bottom-left corner it covers x 0 to 100 over the full height, so the two squares
    // overlap between x 75 and 100.
    back.pixelInset = {0, 0, 100, 100};
    back.color = {1, 0, 0, 0.5f};  // half-transparent red over the black clear
    auto& none = engine().CreateObject("NoImage").AddComponent<ScreenTexture>();
    none.pixelInset = {150, 0, 50, 50};

    RgbImage image = Draw();
    // White tinted red at alpha 0.5 over black gives 127.5; the tolerance of 1 accepts either
    // rounding.
    EXPECT_NEAR(At(image, 10, 10)[0], 128, 1);
    EXPECT_EQ(At(image, 10, 10)[1], 0);
    // Column 99 lies in both squares and column 101 in the green one alone, so the pair shows the
    // order of drawing and the right edge of the red one.
    EXPECT_EQ(At(image, 99, 50)[1], 255) << "the nearer square is on top";
    EXPECT_EQ(At(image, 101, 50)[0], 0);
    EXPECT_EQ(At(image, 175, 25)[0], 0) << "a texture without an image shows nothing";
}

TEST_F(GlRendererTest, TextsAreAnchoredAtTheirPosition) {
    // The anchor names the corner of the text that sits on the position. From the screen's
    // top-left corner an upper-left text runs right and down into view; with the opposite anchor
    // it would lie outside and light nothing.
    Text("AB", {0, 1, 0}, TextAnchor::UpperLeft);
    Text("CD", {1, 0, 0}, TextAnchor::LowerRight);
    RgbImage image = Draw();
    EXPECT_GT(Lit(image, 0, 70, 40, 100), 10) << "top-left";
    EXPECT_GT(Lit(image, 160, 0, 200, 30), 10) << "bottom-right";
    EXPECT_EQ(Lit(image, 60, 30, 140, 70), 0) << "nothing in the middle";
}

TEST_F(GlRendererTest, TextsOfOneSizeDrawInOneBatch) {
    // The count is that of the last frame drawn, so this is called after Draw().
    auto drawCalls = [&] {
        nlohmann::json state;
        engine().services.Get<GlRenderer>()->DumpState(state);
        return state["renderer"]["drawCalls"].get<int>();
    };
    Text("AB", {0, 1, 0}, TextAnchor::UpperLeft);
    Text("CD", {1, 0, 0}, TextAnchor::LowerRight);
    // A third text of another size needs a second draw. Three texts giving 2 draws thus shows both
    // that equal sizes are joined and that different ones are not.
    Text("EF", {0.5f, 0.5f, 0}, TextAnchor::MiddleCenter).fontSize = 30;
    RgbImage image = Draw();
    EXPECT_EQ(drawCalls(), 2) << "the two texts of one size share their atlas and a draw";
    EXPECT_GT(Lit(image, 0, 70, 40, 100), 10);
    EXPECT_GT(Lit(image, 160, 0, 200, 30), 10);
    EXPECT_GT(Lit(image, 80, 35, 120, 65), 10);
}

TEST_F(GlRendererTest, TurkishAndCyrillicLettersHaveTheirOwnGlyphs) {
    auto& t = Text("?", {0.5f, 0.5f, 0}, TextAnchor::MiddleCenter);
    // The picture of "?" is what the letters are compared with: a missing glyph replaced by a
    // fallback would light pixels too, so the lit count alone could not tell it from the right
    // letter.
    RgbImage fallback = Draw();
    for (const char* letters :
         {"\xC4\x9F", "\xC5\x9E", "\xC4\xB1", "\xD0\x96", "\xC3\xBC"}) {  // ğ Ş ı Ж ü
        // The same component is changed between frames, so the new text has to be laid out again
        // to pass.
        t.text = letters;
        RgbImage image = Draw();
        EXPECT_GT(Lit(image, 0, 0, 200, 100), 5) << letters;
        EXPECT_NE(image.pixels(), fallback.pixels()) << letters << " is drawn as itself";
    }
}

TEST_F(GlRendererTest, TextsStayWholeWhileTheirAtlasGrows) {
    Text("AB", {0, 1, 0}, TextAnchor::UpperLeft).fontSize = 60;
    const RgbImage alone = Draw();
    // Without this check a blank first picture would equal the later blank ones, and the test
    // would pass with nothing drawn.
    ASSERT_GT(Lit(alone, 0, 0, 200, 100), 50);
    // Laid out after "AB" in the same frame, off the screen: its glyphs outgrow the atlas that
    // "AB" was laid out in.
    Text("CDEFGHIJKLMNOPQRSTUVWXYZ0123456789", {2, 0, 0}, TextAnchor::LowerLeft).fontSize = 60;
    // The two frames can fail separately: in the first, "AB" was already laid out when the atlas
    // grew; in the second, it is drawn from the grown atlas from the start.
    for (const char* frame : {"the frame it grows in", "the frame after"}) {
        EXPECT_EQ(Draw().pixels(), alone.pixels()) << frame;
    }
}

TEST_F(GlRendererTest, TheFrameFollowsTheScreenSize) {
    // One frame is drawn at 200 x 100 first, so that the renderer has already worked at the old
    // size when the screen changes.
    Draw();
    engine().screen.width = 64;
    engine().screen.height = 48;
    static const Image white{"white", 1, 1, {255, 255, 255, 255}};
    auto& full = engine().CreateObject("Full").AddComponent<ScreenTexture>();
    full.texture = &white;
    full.pixelInset = {0, 0, 64, 48};
    RgbImage image = Draw();
    // The square is exactly as large as the new screen, so all 64 * 48 = 3072 pixels must be lit,
    // the outermost rows and columns included.
    EXPECT_EQ(Lit(image, 0, 0, 64, 48), 64 * 48);
}

// A camera at z = -5 looking along +z at unlit-white quads; the one at x = +2 is to its right.
const nlohmann::json kQuads = {
    {"objects",
     {{{"name", "Camera"},
       {"position", {0, 0, -5}},
       {"components", {{{"type", "Camera"}, {"backgroundColor", {0, 0, 0.5, 1}}}}}},
      {{"name", "Right"},
       {"position", {2, 0, 0}},
       {"components",
        {{{"type", "MeshFilter"}, {"mesh", "Quad"}},
         {{"type", "MeshRenderer"},
          {"materials",
           {{{"name", "Red"}, {"shader", "Diffuse"}, {"vectors", {{"_Color", {1, 0, 0, 1}}}}}}}}}}},
      {{"name", "Behind"},
       {"position", {-2, 0, 0}},
       {"rotation", {0, 180, 0}},
       {"components",
        {{{"type", "MeshFilter"}, {"mesh", "Quad"}},
         {{"type", "MeshRenderer"}, {"materials", {"Red"}}}}}}}}};

// At 5 units half the view's height is 5 * tan 30 = 2.89 units for 50 pixels, so one unit is about
// 17 pixels and the red quad spans x 126 to 143. A mirrored view would put it around x = 65
// instead, which the last check would catch.
TEST_F(GlRendererTest, TheWorldIsSeenTheRightWayRound) {
    OpenDocument(kQuads);
    RgbImage image = Draw();
    // 200 x 100 screen, 60 degrees high: x = +2 at 5 units lands 35 pixels right of the centre.
    EXPECT_GT(At(image, 135, 50)[0], 100) << "lit red";
    EXPECT_EQ(At(image, 135, 50)[2], 0);
    EXPECT_NEAR(At(image, 100, 50)[2], 128, 1) << "the camera's background between them";
    // Turned away from the camera: its back face is not drawn.
    EXPECT_EQ(At(image, 65, 50)[0], 0);
}

TEST_F(GlRendererTest, BackgroundDrawsFirstByQueueAndNeverCoversTheWorld) {
    // Both background quads lie nearer the camera than the red one and are listed after it; the
    // green one's later queue puts it over the blue one, and neither covers the red quad.
    auto background = [](const char* name, float x, std::vector<float> colour, int queue) {
        // Three units from the camera one unit is about 29 pixels, so these 3-unit quads are about
        // 87 pixels wide: the green one spans x 74 to 161, the blue one x 65 to 152. Both cover
        // columns 110 and 135, while the red quad covers 135 only. They are unlit so that their
        // colours reach the screen as exactly 0 or 255.
        return nlohmann::json{{"name", name},
                              {"position", {x, 0, -2}},
                              {"scale", {3, 3, 1}},
                              {"components",
                               {{{"type", "MeshFilter"}, {"mesh", "Quad"}},
                                {{"type", "MeshRenderer"},
                                 {"materials",
                                  {{{"name", name},
                                    {"shader", "Diffuse"},
                                    {"renderQueue", queue},
                                    {"keywords", {"UNLIT"}},
                                    {"vectors", {{"_Color", colour}}}}}}}}}};
    };
    // kQuads is shared by several tests, so the quads are added to a copy.
    nlohmann::json document = kQuads;
    // Green is listed before blue but has the later queue. Drawing in the order of the list would
    // leave blue on top at column 110.
    document["objects"].push_back(background("Green", 0.6f, {0, 1, 0, 1}, 1001));
    document["objects"].push_back(background("Blue", 0.3f, {0, 0, 1, 1}, 1000));
    OpenDocument(document);
    RgbImage image = Draw();
    EXPECT_GT(At(image, 135, 50)[0], 100) << "the world over the background";
    EXPECT_EQ(At(image, 135, 50)[1], 0);
    EXPECT_EQ(At(image, 110, 50)[1], 255) << "the later queue over the earlier";
    EXPECT_EQ(At(image, 110, 50)[2], 0);
}

TEST_F(GlRendererTest, EveryLevelsCamerasShowTheGroundAsItWouldBeDrawn) {
    // The levels leave their ground's renderer off and show it as the cameras' background: drawn
    // under the level's sun, the ground must look the same.
    // The game's own palette, which the test content does not hold.
    Resources game(DefaultContentDir() / "images", engine().log);
    for (int level = 1; level <= 16; ++level) {
        const std::string name = "level_" + std::to_string(level);
        SCOPED_TRACE(name);
        std::ifstream file(DefaultContentDir() / "scenes" / (name + ".json"));
        const nlohmann::json scene = nlohmann::json::parse(file);
        // These are copies taken out of the level's document, so the ground can be moved and
        // switched on below without touching the file's contents.
        nlohmann::json sun, ground;
        std::vector<float> background;
        for (const auto& o : scene["objects"]) {
            if (o["name"] == "Sun") sun = o;
            if (o["name"] == "Terrain") ground = o["children"][0];
            if (o["name"] == "MainCamera")
                for (const auto& c : o["components"])
                    if (c["type"] == "Camera")
                        background = c["backgroundColor"].get<std::vector<float>>();
        }
        // A level without a camera colour would leave this empty, and the comparison below would
        // index past its end.
        ASSERT_EQ(background.size(), 4u);
        // The level's own placement is replaced: the camera added below stands at y = 10 and looks
        // straight down at the ground 11 units away, so the ground is in the middle of the view,
        // where the pixel is read.
        ground["position"] = {0, -1, 0};
        ground["scale"] = {100, 1, 100};
        // The second component of the ground is its renderer, which the level leaves off; unless
        // it is switched on, the picture would show only the camera's clear colour.
        ground["components"][1]["enabled"] = true;
        OpenDocument({{"objects",
                       {sun,
                        ground,
                        {{"name", "Camera"},
                         {"position", {0, 10, 0}},
                         {"rotation", {90, 0, 0}},
                         {"components", {{{"type", "Camera"}}}}}}}});
        // The image is set after loading, through the renderer's own instance of its material,
        // because the scene is loaded with the test content's images.
        Object("Ground").GetComponent<MeshRenderer>()->material()->SetTexture(
            "_MainTex", game.LoadImage("Palette"));
        RgbImage image = Draw();
        // Red, green and blue are compared and the colour's alpha is not. One step of 255 is
        // allowed for rounding.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(At(image, 100, 50)[c], background[c] * 255, 1) << "channel " << c;
    }
}

TEST_F(GlRendererTest, MeshBuffersGoWithTheirScene) {
    // This counts the names from 1 to 4095 that belong to a live buffer, whoever made it. That
    // relies on GL handing out small names, as drivers commonly do.
    auto buffers = [] {
        int n = 0;
        for (GLuint name = 1; name < 4096; ++name) n += glIsBuffer(name);
        return n;
    };
    OpenDocument(kQuads);
    Draw();
    // The starting count is taken after a draw, so the buffers the renderer keeps for itself are
    // in both counts and cancel out. Four more scenes with the same quads would then raise the
    // number if the earlier ones left theirs behind.
    const int once = buffers();
    for (int i = 0; i < 4; ++i) {
        OpenDocument(kQuads);
        Draw();
    }
    EXPECT_EQ(buffers(), once) << "each scene's quads are meshes of their own";
}

TEST_F(GlRendererTest, LightFollowsNormalsThatTurnAcrossAFace) {
    // A square facing the camera whose normals face the light on its left edge and turn away
    // from it on its right: the light fades across each triangle, not in steps between them.
    const nlohmann::json turning = {{"name", "Turning"},
                                    {"vertices", {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}},
                                    {"normals", {{0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {0, 0, 1}}},
                                    {"subMeshes", {{0, 1, 2, 0, 2, 3}}}};
    OpenDocument({{"objects",
                   {{{"name", "Camera"},
                     {"position", {0, 0, -5}},
                     {"components", {{{"type", "Camera"}, {"backgroundColor", {0, 0, 0, 1}}}}}},
                    {{"name", "Square"},
                     {"components",
                      {{{"type", "MeshFilter"}, {"mesh", turning}},
                       {{"type", "MeshRenderer"},
                        {"materials",
                         {{{"name", "White"},
                           {"shader", "Diffuse"},
                           {"vectors", {{"_Color", {1, 1, 1, 1}}}}}}}}}}}}}});
    RgbImage image = Draw();
    // The square spans x 83 to 117 on the 200 x 100 screen; row 45 crosses both triangles.
    const int left = At(image, 86, 45)[0], middle = At(image, 100, 45)[0],
              right = At(image, 114, 45)[0];
    EXPECT_GT(left, middle + 20);
    EXPECT_GT(middle, right + 20);
}

TEST_F(GlRendererTest, MaterialImagesAreSampledWithTheirOffsetAndScale) {
    OpenDocument(kQuads);
    // Left half green, right half blue; shifted by half, the quad shows the blue half first.
    static const Image halves{"halves", 2, 1, {0, 255, 0, 255, 0, 0, 255, 255}};
    auto* renderer = Object("Right").GetComponent<MeshRenderer>();
    Material* m = renderer->material();
    // The quad's red tint would multiply both green and blue by zero, so it is made white. The
    // change goes to this renderer's own instance; the other quad names the same material.
    m->SetVector("_Color", {1, 1, 1, 1});
    m->SetTexture("_MainTex", &halves);
    RgbImage plain = Draw();
    EXPECT_GT(At(plain, 130, 50)[1], 100) << "left part green";
    EXPECT_GT(At(plain, 140, 50)[2], 100) << "right part blue";
    // A quarter across plus the offset of a half reads the image at about three quarters, which is
    // blue. Setting it after a frame also shows that the offset is read anew for the next one.
    m->SetTextureOffset("_MainTex", {0.5f, 0});
    RgbImage shifted = Draw();
    EXPECT_GT(At(shifted, 130, 50)[2], 100);
}

TEST(Mipmaps, EachLevelIsTheMeanOfTheTexelsItCovers) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint8_t> rgba, halved;
    };
    // Every step halves both sides, but never below 1. In the first case red is 255 / 4 = 63.75,
    // rounded to 64, blue is 1 / 4, rounded to 0, and alpha is (0 + 255 + 255 + 2) / 4 = 128. In
    // the odd row only 0 and 100 are averaged, to 50, and the 200 has no partner.
    const std::vector<Case> cases = {
        {"2 x 2, rounded",
         2,
         2,
         {0, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 1, 2},
         {64, 64, 0, 128}},
        {"a row keeps its height of 1",
         4,
         1,
         {10, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0},
         {15, 0, 0, 0, 0, 4, 0, 0}},
        {"an odd width leaves its last column out",
         3,
         1,
         {0, 0, 0, 0, 100, 0, 0, 0, 200, 0, 0, 0},
         {50, 0, 0, 0}},
        {"1 x 1 stays", 1, 1, {7, 8, 9, 10}, {7, 8, 9, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HalvedRgba(c.rgba.data(), c.width, c.height), c.halved) << c.what;
}

TEST(ShaderSource, KeepsWhatTheConditionsKeepForTheDefinedNames) {
    // Both branches define LIGHT, so the later #ifdef holds only if a #define kept from the source
    // itself counts as a defined name. That line also carries a trailing comment, which must not
    // become part of the name.
    const std::string lit =
        "#if defined(FACETED) && !defined(PALETTE)\n"
        "#define LIGHT flat\n"
        "#else\n"
        "#define LIGHT\n"
        "#endif\n"
        "#ifdef LIGHT  // set above in either case\n"
        "LIGHT out vec3 vLight;\n"
        "#endif\n";
    // With A off, the inner directives are skipped but still have to be paired, or the inner
    // #endif would close the outer block. The inner block is reached only with A defined, so the
    // #elif there depends on C alone.
    const std::string nested =
        "a\n#ifdef A\n#ifndef B\nb\n#elif defined C || (!defined(A))\nc\n"
        "#else\nd\n#endif\n#endif\n";
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string> defined;
        // No value means the source was refused, which is different from a source of which nothing
        // is kept.
        std::optional<std::string> kept;
    };
    // The kept text has no condition lines but does have its #define lines. The last five cases
    // are refused whole instead of being half understood, even the block comment, which stands in
    // a source without any condition.
    const std::vector<Case> cases = {
        {"faceted", lit, {"FACETED"}, "#define LIGHT flat\nLIGHT out vec3 vLight;\n"},
        {"a palette overrides faceted",
         lit,
         {"FACETED", "PALETTE"},
         "#define LIGHT\nLIGHT out vec3 vLight;\n"},
        {"a palette alone", lit, {"PALETTE"}, "#define LIGHT\nLIGHT out vec3 vLight;\n"},
        {"outer block off", nested, {}, "a\n"},
        {"first branch", nested, {"A"}, "a\nb\n"},
        {"#elif", nested, {"A", "B", "C"}, "a\nc\n"},
        {"#else", nested, {"A", "B"}, "a\nd\n"},
        {"a value test", "#if QUALITY > 2\nx\n#endif\n", {}, std::nullopt},
        {"a continued line", "#if defined(A) \\\n || defined(B)\nx\n#endif\n", {}, std::nullopt},
        {"a block comment", "/* x */\ny\n", {}, std::nullopt},
        {"an unclosed block", "#ifdef A\nx\n", {}, std::nullopt},
        {"a stray #endif", "x\n#endif\n", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ActiveSource(c.source, c.defined), c.kept) << c.what;
}

TEST_F(GlRendererTest, LaterCamerasDrawOverEarlierOnes) {
    OpenDocument(kQuads);
    GameObject& top = engine().CreateObject("Top");
    top.transform().localPosition = {0, 0, -5};
    // It stands where the first camera stands, so only its depth, its clear colour and its narrow
    // view set it apart.
    auto& camera = top.AddComponent<Camera>();
    camera.depth = 1;
    camera.backgroundColor = {0, 1, 0, 1};
    // At 5 units a view 10 degrees high reaches 0.44 units up and 0.87 to the side, while the red
    // quad begins at x = 1.5. Column 135, red through the first camera, must therefore show the
    // second one's clear colour.
    camera.fieldOfView = 10;  // the red quad is out of its view
    RgbImage image = Draw();
    EXPECT_EQ(At(image, 135, 50)[1], 255);
    EXPECT_EQ(At(image, 135, 50)[0], 0);
}

TEST_F(GlRendererTest, TextsInTheWorldStandWhereTheirObjectIs) {
    OpenDocument(kQuads);
    GameObject& sign = engine().CreateObject("Sign");
    // This is also the place of the quad that is turned away; its back is not drawn, so it does
    // not hide the text.
    sign.transform().localPosition = {-2, 0, 0};
    auto& text = sign.AddComponent<TextMesh>();
    text.text = "HI";
    text.fontSize = 40;
    text.characterSize = 0.3f;
    text.color = {0, 1, 0, 1};
    RgbImage image = Draw();
    // x = -2 lands near column 65, the middle of the counted rectangle. The limits on green and
    // red leave out the dark blue background and faint edges.
    int green = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 45; x < 85; ++x) green += At(image, x, y)[1] > 200 && At(image, x, y)[0] < 50;
    EXPECT_GT(green, 20) << "left of the centre, where x = -2 is";
}

// It draws through GUI calls made anew in OnGUI, with y counted down from the top of the screen.
// The image is borrowed: it must be set before the first frame and outlive the last.
struct GuiDrawer : Component {
    const Image* image = nullptr;
    void OnGUI() override {
        GUI::DrawTexture({0, 0, 50, 20}, image);  // top-left, in GUI pixels
        GUI::Button({100, 50, 80, 40}, "OK");
    }
};

TEST_F(GlRendererTest, TheGuiPassIsDrawnOverTheView) {
    static const Image blue{"blue", 1, 1, {0, 0, 255, 255}};
    engine().CreateObject("Gui").AddComponent<GuiDrawer>().image = &blue;
    RgbImage image = Draw();
    EXPECT_EQ(At(image, 10, 90)[2], 255) << "the texture at the top-left";
    EXPECT_EQ(At(image, 10, 10)[2], 0);
    int button = 0;
    // The button's y 50 to 90 from the top is y 10 to 50 from the bottom, as the picture counts
    // its rows. Blue above 40 in over half of its 80 * 40 pixels is enough, so the frame's look
    // may change without breaking the test.
    for (int y = 10; y < 50; ++y)
        for (int x = 100; x < 180; ++x) button += At(image, x, y)[2] > 40;
    EXPECT_GT(button, 80 * 40 / 2) << "the button's frame fills its rectangle";
}

// One-pixel black and white columns, 48 pixels square: drawn 16 pixels wide without mipmaps,
// each screen pixel would land on a single column, black or white.
const Image& Stripes() {
    // The image is built on the first call and kept until the program ends, so the pointers that
    // components and the renderer hold to it stay valid across tests.
    static const Image stripes = [] {
        Image i{"stripes", 48, 48, {}};
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const std::uint8_t v = x % 2 ? 255 : 0;
                i.rgba.insert(i.rgba.end(), {v, v, v, 255});
            }
        return i;
    }();
    return stripes;
}

struct GuiStripes : Component {
    void OnGUI() override { GUI::DrawTexture({0, 0, 16, 16}, &Stripes()); }
};

TEST_F(GlRendererTest, ImagesDrawnBelowHalfTheirSizeAreFilteredNotStepped) {
    for (bool gui : {false, true}) {
        SCOPED_TRACE(gui ? "GUI image" : "screen texture");
        engine().OpenScene(std::make_unique<Scene>("draw"));
        if (gui) {
            engine().CreateObject("Gui").AddComponent<GuiStripes>();
        } else {
            auto& t = engine().CreateObject("Stripes").AddComponent<ScreenTexture>();
            t.texture = &Stripes();
            // From the bottom this is the same spot the GUI draws to from the top: 100 - 16 = 84.
            // The one set of checks below thus serves both ways of drawing.
            t.pixelInset = {0, 84, 16, 16};
        }
        RgbImage image = Draw();
        // Each screen pixel covers three columns, whose mean is 85 or 170, and a halved level has
        // 128 all over; all of them lie between the limits, while a single column gives 0 or 255.
        // The outer two pixels on each side are left out.
        for (int x = 2; x < 14; ++x) {
            EXPECT_GT(At(image, x, 92)[0], 60) << x;
            EXPECT_LT(At(image, x, 92)[0], 195) << x;
        }
    }
}

TEST_F(GlRendererTest, ImagesOfTheResourcesGiveUpTheirPixelsOnceEveryLevelIsOnTheGpu) {
    struct Case {
        const char* what;
        const char* name;  // of the resources, or the stripes made here
        float drawnSide;
        bool pixelsKept;
    };
    // Only the first case may empty the image. An image drawn at its own size has no smaller
    // levels yet, and making them later takes its pixels; one made outside the resources is not
    // the renderer's to empty. The first two use different pictures, so that neither depends on
    // what the other left behind.
    const Case cases[] = {
        {"drawn smaller, with mipmaps", "Stars_1", 16, false},
        {"drawn at its size, without them", "Stars_2", 0, true},
        {"an image of no resources", "stripes", 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine().OpenScene(std::make_unique<Scene>("draw"));
        // The names are compared as text; comparing the two pointers would only compare addresses.
        const Image* image = std::string_view(c.name) == "stripes"
                                 ? &Stripes()
                                 : engine().content.resources->LoadImage(c.name);
        ASSERT_TRUE(image);
        const float side = c.drawnSide > 0 ? c.drawnSide : static_cast<float>(image->width);
        auto& t = engine().CreateObject("Picture").AddComponent<ScreenTexture>();
        t.texture = image;
        // The height follows the image's proportions from the chosen width. A drawnSide of 0
        // stands for the image's own width.
        t.pixelInset = {
            0, 0, side,
            side * static_cast<float>(image->height) / static_cast<float>(image->width)};
        const RgbImage first = Draw();
        // The screen is cleared to black, so a picture of zeros only would mean that nothing was
        // drawn.
        EXPECT_NE(first.pixels(), std::vector<std::uint8_t>(first.pixels().size(), 0))
            << "the picture is drawn";
        EXPECT_EQ(image->rgba.empty(), !c.pixelsKept);
        EXPECT_GT(image->width, 0) << "the size stays";
        // For the emptied image this second frame can only come from what is already on the GPU.
        EXPECT_EQ(Draw().pixels(), first.pixels()) << "and the picture with it";
    }
}

// The text is read again at every OnGUI, so a test changes what is drawn by setting it between
// frames.
struct GuiLabel : Component {
    std::string text;
    void OnGUI() override {
        GUIStyle big;
        big.fontSize = 40;
        GUI::Label({20, 20, 160, 60}, text, big);
    }
};

TEST_F(GlRendererTest, GuiTextsHaveTurkishAndCyrillicLetters) {
    auto& label = engine().CreateObject("Label").AddComponent<GuiLabel>();
    label.text = "?";
    // As with screen texts, "?" gives the picture that a letter with a glyph of its own must
    // differ from.
    RgbImage fallback = Draw();
    for (const char* letters : {"\xC4\x9F", "\xD0\x96"}) {  // ğ Ж
        label.text = letters;
        RgbImage image = Draw();
        EXPECT_GT(Lit(image, 0, 0, 200, 100), 20) << letters;
        EXPECT_NE(image.pixels(), fallback.pixels()) << letters << " is drawn as itself";
    }
}

}  // namespace
