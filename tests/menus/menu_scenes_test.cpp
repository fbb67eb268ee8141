// The game's network check scene, its check answered by a scripted network.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "menus/menu_test.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/http/http_scripted.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using menus_test::ExpectRect;

// Each Open replaces the simulator, so one test can play the scene with several replies and count
// the requests of each run from zero. net_ refers to the scripted network set up in the engine of
// the current sim_, which is why Open fetches it anew every time.
class MenuScenesTest : public ::testing::Test {
  protected:
    // Opens `scene`, whose network check asks a page that answers `reply`.
    void Open(const std::string& scene, ScriptedReply reply, int width = 1280) {
        testing_support::ResetSharedValues();
        GameOptions options;
        options.contentDir = testing_support::FixturePath("../../content");
        options.prefsPath = ":memory:";
        options.screenWidth = width;
        sim_ = std::make_unique<Simulator>(CreateGameEngine(options));
        net_ = &UseScriptedHttp(sim_->engine());
        // The reply and the address must be in place before the scene opens: the scene's check
        // starts by itself in the first frames, and no test step triggers it later.
        net_->Answer(kPage, std::move(reply));
        sim_->engine().content.settings["settings"]["probeUrl"] = kPage;
        sim_->Open(scene);
    }
    GameObject& Object(const std::string& path) {
        GameObject* o = sim_->engine().activeScene()->Find(path);
        // A wrong path ends the test with the path in its message, where a null pointer would
        // crash the whole run.
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Rect Inset(const std::string& path) {
        return Object(path).GetComponent<ScreenTexture>()->pixelInset;
    }

    static constexpr const char* kPage = "http://127.0.0.1/";
    std::unique_ptr<Simulator> sim_;
    ScriptedHttp* net_ = nullptr;
};

TEST_F(MenuScenesTest, CheckDecidesBetweenThePanelAndTheOfflineHome) {
    // A script's reply comes in the frame after the check's.
    Open("internetkontrol", ScriptedReply::Status(500));
    sim_->RunFrames(2);
    EXPECT_EQ(SceneManager::activeSceneName(), "anasayfaa");
    EXPECT_EQ(net_->requests().size(), 1u);

    Open("internetkontrol", ScriptedReply::Ok("<html></html>"));
    sim_->RunFrames(1);
    // Before the reply is handled the panel still has another inset. The next frame moves it to x
    // 182.86, which centres it: 182.86 + 914.29 / 2 = 640, half of 1280.
    ExpectRect(Inset("Panel"), {590, 320, 914.29f, 450});
    sim_->RunFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "internetkontrol");
    for (const char* shown : {"Panel", "Menu/Download", "Menu/Close"})
        EXPECT_TRUE(Object(shown).activeSelf()) << shown;
    EXPECT_TRUE(Object("Title").GetComponent<ScreenText>()->enabled());
    EXPECT_FALSE(Object("Loading").GetComponent<ScreenText>()->enabled());
    ExpectRect(Inset("Panel"), {182.86f, 145, 914.29f, 450});
    ExpectRect(Inset("TopBar"), {485, 650, 310, 50});
    EXPECT_EQ(Object("Title").GetComponent<ScreenText>()->fontSize, 35);
    // The buttons are placed once the promotion over them is put away.
    sim_->Play({{"gui_press", "AdClose"}});
    sim_->RunFrames(1);
    EXPECT_FLOAT_EQ(Inset("Menu/Download").x, 430);
    EXPECT_FLOAT_EQ(Inset("Menu/Close").x, 650);
    // The list starts with the second Open, so the request of the failed check above is not in it.
    EXPECT_EQ(net_->requestedUrls(), std::vector<std::string>{kPage})
        << "one check per scene start";
}

TEST_F(MenuScenesTest, OddScreenWidthCentresOnTheTruncatedHalf) {
    // Half of 1281 is 640.5, truncated to 640. The panel is 915 wide, so its x is 640 - 457.5 =
    // 182.5, where the exact half would give 183. The bar and the buttons stay where they are at
    // width 1280.
    Open("internetkontrol", ScriptedReply::Ok(), 1281);
    sim_->RunFrames(2);
    sim_->Play({{"gui_press", "AdClose"}});
    sim_->RunFrames(1);
    ExpectRect(Inset("Panel"), {182.5f, 145, 915, 450});
    EXPECT_FLOAT_EQ(Inset("Menu/Download").x, 430);
    EXPECT_FLOAT_EQ(Inset("Menu/Close").x, 650);
    ExpectRect(Inset("TopBar"), {485, 650, 310, 50});
}

// The promotion screen over the first scene greets a player once a run only while no scene
// leads back to that scene.
TEST(MenuScenes, NoSceneLeadsBackToTheFirst) {
    const std::filesystem::path content = testing_support::FixturePath("../../content");
    std::ifstream build(content / "build.json");
    const std::string first = nlohmann::json::parse(build).at("firstScene");
    // A std::function and not auto, because the lambda calls itself through the captured name.
    std::function<bool(const nlohmann::json&)> names = [&](const nlohmann::json& value) {
        if (value.is_string()) return value.get<std::string>() == first;
        // Iterating over a JSON object visits its values and not its keys, so only a whole string
        // value equal to the scene's name counts, at whatever depth it stands.
        return value.is_structured() && std::any_of(value.begin(), value.end(), names);
    };
    for (const auto& entry : std::filesystem::directory_iterator(content / "scenes")) {
        std::ifstream scene(entry.path());
        EXPECT_FALSE(names(nlohmann::json::parse(scene))) << entry.path().filename();
    }
}

}  // namespace
