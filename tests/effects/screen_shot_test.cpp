/*
 * Plays presses of the S key into the engine and checks the PNG and the error log that result. The
 * fixture gives the engine a data folder inside a temporary directory, which is removed again
 * afterwards. Key events are queued first and take effect when frames run, so the order of Key and
 * Frames calls decides what counts as a press. The last test draws through GL and compares pixels
 * in the file.
 */
#include "effects/screen_shot.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>

#include "platform/render/gl/gl_renderer.h"
#include "platform/resources/resources.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"
#include "support/gl_context.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

class ScreenShotTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // The process id keeps test runs at the same time apart, and any leftovers under that name
        // are removed before use.
        root = fs::temp_directory_path() / ("roadhauler-shot-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        engine().application.dataPath = root / "data";
        engine().OpenScene(std::make_unique<Scene>("shot"));
        engine().CreateObject("Camera").AddComponent<effects::screen_shot>();
    }
    void TearDown() override {
        // GL objects go before their context does.
        engine().services.Remove<GlRenderer>();
        window.reset();
        fs::remove_all(root);
    }
    void Key(bool down) { sim().Play({{"key", {{"name", "S"}, {"down", down}}}}); }
    // The release gets a frame of its own, so a following Press is seen as a new one.
    void Press() {
        Key(true);
        Frames(1);
        Key(false);
        Frames(1);
    }
    // The picture lands beside the data folder, not in it.
    fs::path File() const { return root / "SavedScreen.png"; }
    int Errors() {
        int n = 0;
        for (auto& line : engine().log.Lines()) n += line.level == LogLevel::Error;
        return n;
    }
    // Width, height and channels of the PNG, or zeros.
    std::array<int, 3> Info() {
        std::array<int, 3> i{};
        // stbi_info may have filled some values before failing, so a failure returns fresh zeros.
        if (!stbi_info(File().c_str(), &i[0], &i[1], &i[2])) return {};
        return i;
    }
    fs::path root;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(ScreenShotTest, FirstPressWritesAnRgbPngOfTheScreenSize) {
    Press();
    EXPECT_EQ(Info(), (std::array<int, 3>{1280, 720, 3}));
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ScreenShotTest, AnExistingFileIsNeverOverwritten) {
    Press();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next press.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << "mine";
    Press();
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
    EXPECT_EQ(Errors(), 1);
    EXPECT_TRUE(engine().log.Contains("SavedScreen.png"));
}

// The key goes up and down again between two frames, so the second frame sees a new press with no
// idle frame before it.
TEST_F(ScreenShotTest, PressesInSuccessiveFramesWriteOnceAndLogTheSecond) {
    Key(true);
    Frames(1);
    Key(false);
    Key(true);
    Frames(1);
    EXPECT_EQ(Info()[0], 1280);
    EXPECT_EQ(Errors(), 1);
}

TEST_F(ScreenShotTest, HoldingTheKeyCapturesOnce) {
    Key(true);
    Frames(5);
    EXPECT_EQ(Info()[0], 1280);
    // A repeated capture would meet the existing file and log an error, so zero errors shows there
    // was just one.
    EXPECT_EQ(Errors(), 0);
}

TEST_F(ScreenShotTest, AnUnwritableFolderLogsAndCreatesNothing) {
    // The parent of this data folder does not exist, and the capture must not create it.
    engine().application.dataPath = root / "missing" / "data";
    Press();
    EXPECT_FALSE(fs::exists(root / "missing"));
    EXPECT_EQ(Errors(), 1);
}

TEST_F(ScreenShotTest, TheFileHoldsTheDrawnFrame) {
    // Kept in the fixture so that TearDown can destroy it after the renderer.
    window = testing_support::OpenHiddenWindow();
    engine().services.Add(ServiceSlot::Drawing, std::make_unique<GlRenderer>(engine(), true));
    engine().screen.width = 320;
    engine().screen.height = 200;
    // A red square in the bottom-left quarter of an otherwise black screen.
    static const Image red{"red", 1, 1, {255, 0, 0, 255}};
    auto& t = engine().CreateObject("Red").AddComponent<ScreenTexture>();
    t.texture = &red;
    // Measured from the bottom-left corner: 160 of 320 across and 100 of 200 up.
    t.pixelInset = {0, 0, 160, 100};
    Press();
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(File().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    // PNG rows run from the top, so y = 190 is 10 rows above the bottom edge. A picture saved
    // upside down would fail here.
    auto at = [&](int x, int yFromTop) { return pixels + (yFromTop * w + x) * 3; };
    EXPECT_EQ(at(10, 190)[0], 255) << "bottom-left is red";
    EXPECT_EQ(at(10, 10)[0], 0) << "top-left is black";
    EXPECT_EQ(at(300, 190)[0], 0) << "bottom-right is black";
    stbi_image_free(pixels);
}

}  // namespace
