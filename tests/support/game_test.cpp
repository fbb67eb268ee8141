/*
 * Builds the engines and scenes that tests run on. OpenGameLevel starts a simulator on the game's
 * content, while GameTest starts one on the fixture content and then opens scenes built from JSON.
 * Both reset the shared registry values before creating an engine; MakeEngine alone does not.
 */
#include "support/game_test.h"

#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/registry.h"
#include "platform/host/game_setup.h"
#include "platform/scene/loader.h"
#include "roadhauler-sim/autopilot.h"

namespace testing_support {

using namespace platform;

void ResetSharedValues() {
    // The registry lives as long as the process, so values changed by one test would otherwise
    // reach the next.
    Registry::Get().ResetShared();
}

std::string FixturePath(const std::string& relative) {
    return std::string(ROADHAULER_TEST_FIXTURES) + "/" + relative;
}

std::vector<std::string> LevelNames() {
    std::ifstream in(ROADHAULER_LEVEL_ROUTES);
    const nlohmann::json routes = nlohmann::json::parse(in);
    std::vector<std::string> names;
    // nlohmann::json sorts object keys as text, so level_10 comes before level_2.
    for (auto it = routes.begin(); it != routes.end(); ++it) names.push_back(it.key());
    return names;
}

std::unique_ptr<Simulator> OpenGameLevel(const std::string& level, int width, int height) {
    ResetSharedValues();
    GameOptions options;
    options.contentDir = ROADHAULER_CONTENT;
    options.prefsPath = ":memory:";
    options.screenWidth = width;
    options.screenHeight = height;
    auto sim = std::make_unique<Simulator>(CreateGameEngine(options));
    sim->Open(level);
    sim->RunFrames(1);
    return sim;
}

std::unique_ptr<Engine> MakeEngine(int width, int height) {
    GameOptions options;
    options.contentDir = FixturePath("content");
    options.prefsPath = ":memory:";
    options.screenWidth = width;
    options.screenHeight = height;
    Backends backends;
    // Only the ads backend is replaced; the rest keep their defaults.
    backends.ads = MakeRecordingBackend;
    return CreateGameEngine(options, backends);
}

int SoundStarts(const Engine& engine, const std::string& name) {
    nlohmann::json state;
    if (auto* audio = engine.services.Get<AudioService>()) audio->DumpState(state);
    // Without an audio service the state stays null and counts as 0, as does a clip that never
    // started.
    return state.is_null() ? 0 : state["sound"]["started"].value(name, 0);
}

void GameTest::SetUp() {
    ResetSharedValues();
    sim_ = std::make_unique<Simulator>(MakeEngine(), frameSeconds);
    sim::AddAutopilot(*sim_);
}

void GameTest::OpenAs(const std::string& file, const std::string& name) {
    std::string path = FixturePath("content/scenes/" + file + ".json");
    std::ifstream in(path);
    auto scene = std::make_unique<Scene>(name);
    // A missing file makes parse throw, before OpenScene has replaced the scene that is open.
    BuildScene(nlohmann::json::parse(in), path, *scene, engine().content.resources.get());
    engine().OpenScene(std::move(scene));
}

void GameTest::OpenDocument(const nlohmann::json& document, const std::string& name) {
    auto scene = std::make_unique<Scene>(name);
    BuildScene(document, name + ".json", *scene, engine().content.resources.get());
    engine().OpenScene(std::move(scene));
}

GameObject& GameTest::Object(const std::string& path) {
    GameObject* o = engine().activeScene() ? engine().activeScene()->Find(path) : nullptr;
    // Throwing names the path in the test's failure and spares callers a null check.
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
}

}  // namespace testing_support
