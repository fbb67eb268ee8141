// The menu scripts that need a network: each script in online/ is played as the simulator plays
// an e2e script, on a scripted network whose server answers the network check and serves the
// promotion feed. "http://SERVER" at the start of a text in a script stands for that server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/http/http_scripted.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

constexpr std::string_view kServer = "http://SERVER";

void PointAtServer(json& value, const std::string& server) {
    if (value.is_string()) {
        std::string text = value;
        if (text.starts_with(kServer)) value = server + text.substr(kServer.size());
    } else if (value.is_structured()) {
        for (json& item : value) PointAtServer(item, server);
    }
}

// Binary mode keeps the image bytes exact. A file that cannot be opened gives an empty string, not
// an error.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path ScriptsDir() {
    return std::filesystem::path(ROADHAULER_TEST_FIXTURES) / ".." / "menus" / "online";
}

class OnlineMenuScript : public ::testing::TestWithParam<std::string> {};

TEST_P(OnlineMenuScript, MeetsItsExpectations) {
    const std::string root = "http://127.0.0.1:8080";
    std::ifstream in(ScriptsDir() / GetParam());
    json script = ParseScript(in);
    ScriptHead head = ReadScriptHead(script);
    // Both parts are rewritten before use: the settings go into the engine options below, and the
    // steps are played at the end. The root has no trailing slash because the rest of each text
    // brings its own.
    PointAtServer(head.settings, root);
    PointAtServer(script["steps"], root);

    testing_support::ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    options.settingsOverrides = head.settings;
    // A script that names no screen keeps the size GameOptions starts with.
    if (head.screen) std::tie(options.screenWidth, options.screenHeight) = *head.screen;
    Simulator sim(CreateGameEngine(options));
    ScriptedHttp& net = UseScriptedHttp(sim.engine());
    net.Answer(root + "/", ScriptedReply::Ok("<html></html>"));
    // The feed is one text of two parts split by a comma: the store link, then the picture's
    // address, which points back at this server so that the next answer supplies it.
    net.Answer(root + "/feed", ScriptedReply::Ok("market://details?id=com.roadhauler.cargo," +
                                                 root + "/promo.png"));
    net.Answer(root + "/promo.png", ScriptedReply::Ok(FileBytes(std::string(ROADHAULER_CONTENT) +
                                                                "/images/PromoPoster.png")));
    sim.Open(head.scene.value_or(FirstScene(sim.engine())));
    sim.PlayAll(script["steps"]);
    // Comparing with an empty list makes gtest print the failure texts, where a count would not.
    EXPECT_EQ(sim.failures(), std::vector<std::string>{});
    // Without this, a script that checks nothing would pass.
    EXPECT_GT(sim.expectationsChecked(), 0);
}

// Directory order is unspecified, so the names are sorted to keep the test order stable. Files
// without the .json extension are passed over.
std::vector<std::string> Scripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ScriptsDir()))
        if (entry.path().extension() == ".json") names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Menus, OnlineMenuScript, ::testing::ValuesIn(Scripts()),
                         [](const auto& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so the extension is dropped and dashes are replaced:
                             // "ad-close.json" would become "ad_close".
                             std::string name = std::filesystem::path(info.param).stem();
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
