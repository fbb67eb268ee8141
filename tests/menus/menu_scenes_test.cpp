// The game's network check scene against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "menus/menu_test.h"
#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"
#include "support/http_server.h"

namespace {

using namespace platform;
using menus_test::ExpectRect;
using testing_support::HttpServer;

class MenuScenesTest : public ::testing::Test {
  protected:
    void Open(const std::string& scene, const std::string& probeUrl, int width = 1280) {
        testing_support::ResetSharedValues();
        GameOptions options;
        options.contentDir = testing_support::FixturePath("../../content");
        options.prefsPath = ":memory:";
        options.screenWidth = width;
        sim_ = std::make_unique<Simulator>(CreateGameEngine(options));
        sim_->engine().content.settings["settings"]["probeUrl"] = probeUrl;
        sim_->Open(scene);
    }
    GameObject& Object(const std::string& path) {
        GameObject* o = sim_->engine().activeScene()->Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Rect Inset(const std::string& path) {
        return Object(path).GetComponent<ScreenTexture>()->pixelInset;
    }

    std::unique_ptr<Simulator> sim_;
};

TEST_F(MenuScenesTest, CheckDecidesBetweenThePanelAndTheOfflineHome) {
    HttpServer server;
    server.Route("/", {200, "<html></html>", ""});
    server.Route("/error", {500, "", ""});
    Open("internetkontrol", server.Url("/error"));
    sim_->RunFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "anasayfaa");

    Open("internetkontrol", server.Url("/"));
    sim_->RunFrames(1);
    EXPECT_EQ(SceneManager::activeSceneName(), "internetkontrol");
    for (const char* shown : {"Panel", "Menu/Download", "Menu/Close"})
        EXPECT_TRUE(Object(shown).activeSelf()) << shown;
    EXPECT_TRUE(Object("Title").GetComponent<ScreenText>()->enabled());
    EXPECT_FALSE(Object("Loading").GetComponent<ScreenText>()->enabled());
    ExpectRect(Inset("Panel"), {590, 320, 914.29f, 450});
    sim_->RunFrames(1);
    ExpectRect(Inset("Panel"), {182.86f, 145, 914.29f, 450});
    ExpectRect(Inset("TopBar"), {485, 650, 310, 50});
    EXPECT_EQ(Object("Title").GetComponent<ScreenText>()->fontSize, 35);
    // The buttons are placed once the promotion over them is put away.
    sim_->Play({{"gui_press", "AdClose"}});
    sim_->RunFrames(1);
    EXPECT_FLOAT_EQ(Inset("Menu/Download").x, 430);
    EXPECT_FLOAT_EQ(Inset("Menu/Close").x, 650);
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/error", "/"}))
        << "one check per scene start";
}

TEST_F(MenuScenesTest, OddScreenWidthCentresOnTheTruncatedHalf) {
    HttpServer server;
    server.Route("/", {200, "", ""});
    Open("internetkontrol", server.Url("/"), 1281);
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
    std::function<bool(const nlohmann::json&)> names = [&](const nlohmann::json& value) {
        if (value.is_string()) return value.get<std::string>() == first;
        return value.is_structured() && std::any_of(value.begin(), value.end(), names);
    };
    for (const auto& entry : std::filesystem::directory_iterator(content / "scenes")) {
        std::ifstream scene(entry.path());
        EXPECT_FALSE(names(nlohmann::json::parse(scene))) << entry.path().filename();
    }
}

}  // namespace
