// The simulator draws with OpenGL when asked, and keeps the last frame as a picture.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SimulatorRender, ScreenshotOfTheLastFrame) {
    fs::path png =
        fs::temp_directory_path() / ("roadhauler-sim-shot-" + std::to_string(::getpid()) + ".png");
    std::string command =
        "SDL_VIDEODRIVER=offscreen " + std::string(ROADHAULER_SIM) +
        " --scene level_1 --screen 640x360 --frames 3 --prefs :memory: --out /dev/null"
        " --screenshot " +
        png.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &channels));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);
    EXPECT_EQ(channels, 3);
    fs::remove(png);
}

}  // namespace
