// What a level draws: a generator that gives a model fewer materials than its parts, or names
// an image that is not there, leaves parts unseen or white without any error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/host/game_setup.h"
#include "platform/host/simulator.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "support/game_test.h"

namespace {

using namespace platform;

// Takes the level names from the scene files themselves, so a new level is tested without being
// listed here. A missing folder throws.
std::vector<std::string> LevelScenes() {
    std::vector<std::string> names;
    for (const auto& file :
         std::filesystem::directory_iterator(std::string(ROADHAULER_CONTENT) + "/scenes"))
        if (file.path().stem().string().starts_with("level_"))
            names.push_back(file.path().stem().string());
    // Directory order is unspecified; sorting keeps the test order stable. It goes by text, so
    // level_10 comes before level_2.
    std::sort(names.begin(), names.end());
    return names;
}

class LevelLooks : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelLooks, EveryPartDrawnHasAMaterialAndEveryImageNamedIsThere) {
    auto opened = testing_support::OpenGameLevel(GetParam());
    Simulator& sim = *opened;
    int drawn = 0;
    for (Component* c : sim.engine().activeScene()->ComponentsInOrder()) {
        auto* renderer = dynamic_cast<MeshRenderer*>(c);
        auto* filter = renderer ? renderer->GetComponent<MeshFilter>() : nullptr;
        // A null filter also covers components that are not renderers, which is why renderer can
        // be used after it.
        if (!filter || !filter->sharedMesh || !renderer->enabled()) continue;
        ++drawn;
        const std::string what =
            renderer->gameObject().name + " (" + filter->sharedMesh->name + ")";
        // The counts must match exactly, so a spare material fails as well as a missing one.
        EXPECT_EQ(renderer->sharedMaterials.size(),
                  static_cast<std::size_t>(filter->sharedMesh->subMeshCount()))
            << what;
        for (const auto& material : renderer->sharedMaterials) EXPECT_TRUE(material) << what;
    }
    // Without this, a scene in which nothing is drawn would pass unchecked.
    EXPECT_GT(drawn, 0);

    // A texture naming an image that is not there samples white.
    std::ifstream in(std::string(ROADHAULER_CONTENT) + "/scenes/" + GetParam() + ".json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    // A std::function because the lambda calls itself by name, which an auto variable could not do
    // in its own initializer.
    std::function<void(const nlohmann::json&)> images = [&](const nlohmann::json& j) {
        if (j.is_object() && j.contains("textures") && j["textures"].is_object())
            for (const auto& [property, slot] : j["textures"].items())
                if (slot.contains("image")) {
                    EXPECT_TRUE(std::filesystem::exists(std::string(ROADHAULER_CONTENT) +
                                                        "/images/" +
                                                        slot["image"].get<std::string>() + ".png"))
                        << j.value("name", "") << "." << property;
                }
        // Goes into arrays and objects alike, so textures are found at whatever depth they sit.
        if (j.is_structured())
            for (const auto& child : j) images(child);
    };
    images(scene);
}

// The scene name becomes the test's name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Levels, LevelLooks, ::testing::ValuesIn(LevelScenes()),
                         [](const auto& info) { return info.param; });

}  // namespace
