#pragma once
// Scene files: JSON documents of objects in hierarchy order, each with a name, an active flag,
// a transform, components with their field values and children, plus templates that are
// copied into the scene at run time:
//
//   { "objects": [ { "name": "Panel", "active": false,
//                    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//                    "components": [ { "type": "ScreenTexture", "texture": "Stars_0" } ],
//                    "children": [ ... ] } ],
//     "templates": { "Spark": { "name": "Spark", "components": [ ... ] } } }
//
// References are paths: "#Panel/NextButton" from the scene's root, "#./Star" below the object
// that holds the field, "#." for that object itself. Content that does not fit is refused with
// one line naming the file, the object and the field.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace platform {

class Resources;

class SceneError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Fills `scene` from a parsed scene document; `file` names it in messages.
void BuildScene(const nlohmann::json& document, const std::string& file, Scene& scene,
                Resources* resources);

// Copies a template into the active scene as a root object at the given place, awake and
// enabled as a loaded object would be.
GameObject& Instantiate(const Template& source, Vector3 position, Quaternion rotation);

// The scenes of a content folder, one file `<name>.json` each.
class SceneLibrary : public SceneProvider {
  public:
    SceneLibrary(std::filesystem::path folder, Resources* resources);
    bool Has(const std::string& name) const override;
    void Build(const std::string& name, Scene& scene) override;
    std::vector<std::string> Names() const;
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    Resources* resources_;
};

// The state of objects and components as the simulator writes it.
nlohmann::json DumpComponent(const Component& component);
nlohmann::json DumpObject(const GameObject& object);
nlohmann::json DumpScene(const Scene& scene);
// Every registered class's shared values: { "LevelManager": { "gameEnded": false, ... } }.
nlohmann::json DumpShared();

}  // namespace platform
