// Any bytes as a scene file: the loader either builds the scene or refuses it with a
// SceneError naming the file; anything else escaping it is a finding. A scene that builds must also
// dump, and every field must read back what it wrote.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/components.h"
#include "platform/base/log.h"
#include "platform/core/registry.h"
#include "platform/host/game_setup.h"
#include "platform/resources/resources.h"
#include "platform/scene/loader.h"

namespace {

using nlohmann::json;

// The shipped images, so that image fields resolve as in a real scene.
struct ShippedImages {
    platform::Log log;
    platform::Resources resources{platform::DefaultContentDir() / "images", log};
};
ShippedImages& Images() {
    static ShippedImages images;
    return images;
}

// The loader, the simulator's dump and its "set" step all go through one field table, so a value
// written out and read into a new component of the class must come out the same.
void ExpectRoundTrip(const platform::Component& original, platform::Scene& scene) {
    const platform::ComponentClass& cls = *original.componentClass();
    const std::unique_ptr<platform::Component> copy = cls.Create();
    platform::FieldContext context{&scene, &original.gameObject(), &Images().resources,
                                   &scene.templates};
    for (const platform::FieldInfo& field : cls.fields) {
        const json written = field.write(original);
        field.read(*copy, written, context);
        const json read = field.write(*copy);
        if (read != written) {
            std::fprintf(stderr, "%s.%s: wrote %s, read back %s\n", cls.name.c_str(),
                         field.name.c_str(), written.dump().c_str(), read.dump().c_str());
            std::abort();
        }
    }
}

// The input goes through the game's own way in: a file in a scene folder, read by name.
struct ScratchLibrary {
    static std::filesystem::path MakeFolder() {
        char name[] = "/tmp/roadhauler-fuzz-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        return name;
    }
    ~ScratchLibrary() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path folder = MakeFolder();
    platform::SceneLibrary library{folder, &Images().resources};
};
platform::SceneLibrary& Library() {
    static ScratchLibrary scratch;
    return scratch.library;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool registered = (game::RegisterComponents(platform::Registry::Get()), true);
    (void)registered;
    std::ofstream(Library().folder() / "fuzz.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    platform::Scene scene("fuzz");
    try {
        Library().Build("fuzz", scene);
    } catch (const platform::SceneError&) {
        return 0;
    }
    // The simulator writes the dump out as text.
    (void)platform::DumpScene(scene).dump();
    scene.ForEachObject([&](platform::GameObject& object) {
        for (const auto& component : object.components()) ExpectRoundTrip(*component, scene);
    });
    // Names the fuzzer makes up would otherwise pile up in the cache and the log.
    Images().resources.Clear();
    Images().log.Clear();
    return 0;
}
