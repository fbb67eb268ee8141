#pragma once
// A scene: its objects in hierarchy order. Objects are owned here and destroyed together
// when the scene is left.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/object.h"
#include "platform/core/scene_host.h"

namespace platform {

// An object kept out of the scene and copied into it at run time (its definition as written
// in the scene file).
struct Template {
    std::string name;
    nlohmann::json definition;
    std::string file;
};

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    // Creates an object under `parent` (a root when null). It is active in hierarchy only
    // once the scene is live; see Engine::CreateObject and Instantiate (scene/loader.h) for
    // objects made at run time.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    void SetParent(GameObject& object, GameObject* parent);

    const std::vector<GameObject*>& roots() const { return roots_; }
    // Finds by a path of names from the root ("Panel/NextButton"), or null.
    GameObject* Find(std::string_view path) const;
    // Every object, depth first in hierarchy order.
    void ForEachObject(const std::function<void(GameObject&)>& visit) const;
    // Every component of every object, in hierarchy order (cached between changes).
    const std::vector<Component*>& ComponentsInOrder();
    // Those of them whose class overrides `callback`, in the same order.
    const std::vector<Component*>& ComponentsWith(Callback callback);

    std::map<std::string, Template, std::less<>> templates;

    // The engine that opened the scene, and runs it; null for a scene that no engine opened.
    SceneHost* host() const { return host_; }
    bool live() const { return host_ != nullptr; }
    void MarkChanged() {
        orderDirty_ = true;
        NoteStateChange();
    }
    // Marks changes of which objects and components take part: objects added, moved in the
    // hierarchy, destroyed, activated or deactivated, components added, enabled or disabled.
    // Services that keep lists of components rebuild them when it moves. No two changes, of
    // this scene or another, share a mark.
    std::uint64_t changes() const { return changes_; }
    void NoteStateChange();

  private:
    friend class Engine;
    friend class GameObject;
    void RemoveDestroyed();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> order_;
    std::array<std::vector<Component*>, kCallbackCount> withCallback_;
    bool orderDirty_ = true;
    SceneHost* host_ = nullptr;
    std::uint64_t changes_ = 0;  // 0: none yet
};

}  // namespace platform
