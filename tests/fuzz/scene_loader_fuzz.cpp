// Any bytes as a scene file: the loader either builds the scene, whose every field can then be
// dumped, or refuses it with a SceneError; anything else escaping it is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/host/game_setup.h"
#include "platform/resources/resources.h"
#include "platform/scene/loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Log log;
    // The shipped images, so that image fields resolve as in a real scene.
    static platform::Resources resources(platform::DefaultContentDir() / "images", log);
    const nlohmann::json document = nlohmann::json::parse(data, data + size, nullptr, false);
    if (document.is_discarded()) return 0;
    platform::Scene scene("fuzz");
    try {
        platform::BuildScene(document, "fuzz.json", scene, &resources);
    } catch (const platform::SceneError&) {
        return 0;
    }
    // The dump writes every field through its codec, and the simulator turns it into text.
    (void)platform::DumpScene(scene).dump();
    log.Clear();
    return 0;
}
