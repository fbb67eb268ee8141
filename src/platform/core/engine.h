#pragma once
// The engine of one running game: it owns the parts (clock, input, screen, application, content,
// saved progress, services, scheduler) and runs the scene through the steps of a frame. It hosts
// each scene it opens; the facades (facades.h) reach it for the components.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/core/facades.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_host.h"
#include "platform/core/scheduler.h"
#include "platform/core/services.h"
#include "platform/core/time_state.h"
#include "platform/input/input.h"

namespace platform {

class PrefsStore;
class Resources;

// Builds scenes by name (the scene loader; tests may supply their own).
class SceneProvider {
  public:
    virtual ~SceneProvider() = default;
    virtual bool Has(const std::string& name) const = 0;
    // Fills `scene` with its objects and component fields; throws std::runtime_error with one
    // line naming the file, object and field when the content is bad.
    virtual void Build(const std::string& name, Scene& scene) = 0;
};

// The edges of the screen that a notch, a rounded corner or the system's bars take, in pixels:
// the game keeps its controls and texts in the rest, the safe area.
struct ScreenInsets {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const ScreenInsets&) const = default;
};

// The screen's size in pixels, and its safe area.
struct ScreenSize {
    int width = 1280;
    int height = 720;
    ScreenInsets insets;
    // The safe area in pixels from the bottom-left.
    Rect SafeArea() const {
        return {static_cast<float>(insets.left), static_cast<float>(insets.bottom),
                static_cast<float>(width - insets.left - insets.right),
                static_cast<float>(height - insets.top - insets.bottom)};
    }
};

// What the Application facade answers and records: the platform, the data folder, the addresses
// opened and a request to quit.
struct ApplicationState {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::filesystem::path dataPath;
    std::function<void(const std::string&)> urlOpener;  // the desktop's opener, when there is one
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
};

// The game's content: the build settings, its images and scenes, and what failed to build.
struct Content {
    nlohmann::json settings = nlohmann::json::object();  // content/build.json
    std::unique_ptr<Resources> resources;
    std::unique_ptr<SceneProvider> scenes;
    // Scenes that failed to build when loaded during play (the game went on without them).
    std::vector<std::string> errors;
};

class Engine final : private SceneHost {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that the facades reach: the most recently constructed one that still lives.
    // Inline: the facades ask for it at every call.
    static Engine& Current() {
        if (!current_) NoEngineRunning();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    Log log;
    TimeState timeState;
    InputState input;
    ScreenSize screen;
    ApplicationState application;
    Content content;
    std::unique_ptr<PrefsStore> prefs;
    Services services;
    Scheduler scheduler{log, timeState};

    // Scenes.
    Scene* activeScene() const { return scene_.get(); }
    // Requests `name` for the end of this frame; an unknown name is logged and ignored.
    void LoadScene(const std::string& name);
    const std::optional<std::string>& pendingScene() const { return pendingScene_; }
    // Replaces the current scene at once (the host's first scene, and the end of a frame).
    void OpenScene(const std::string& name);
    // Takes an already-built scene (tests); Awake and OnEnable run as for a loaded scene.
    void OpenScene(std::unique_ptr<Scene> scene);

    // A new empty object in the active scene, made live at once.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // Brings objects added to the live scene at run time to life: Awake and OnEnable.
    void MakeLive(GameObject& object);
    // Removes the object with its children at the end of the frame.
    void Destroy(GameObject& object);

    // For the services in front of the game, in their BeginFrame. What the game is given of
    // this frame's input instead of the host's (a press on a banner is the banner's); the host's
    // input comes back at the end of the frame, so that its fingers move on as usual.
    void ReplaceGameInput(InputState gameInput);
    // Holds the whole game for this frame: no game time passes and the game sees no input but
    // where the pointer is (an upright screen, a full-screen ad).
    void HoldGame();

    // The steps of one frame; host/frame_loop.cpp calls them in order.
    void BeginFrame(float frameSeconds);
    void StartPass();
    void FixedSteps();
    void UpdatePass();
    void RunScheduled();
    void LateUpdatePass();
    void RenderPass();
    void EndOfFrame();

    // Calls `visit` on every component in scene order that should receive a callback now.
    void ForEachActive(const std::function<void(Component&)>& visit);

  private:
    [[noreturn]] static void NoEngineRunning();
    static inline Engine* current_ = nullptr;  // the newest engine alive

    void ObjectActivated(GameObject& object) override;
    void ObjectDeactivated(GameObject& object) override;
    Scheduler& calls() override { return scheduler; }
    void TearDownScene();
    void DestroyPending();

    static bool ReceivesCallbacks(const Component& c);
    // Calls `visit` on each of `components` (a copy) that should receive a callback now.
    template <class Visit>
    void VisitActive(const std::vector<Component*>& components, const Visit& visit);
    template <class Visit>
    void ForEachActive(Callback callback, const Visit& visit);

    std::unique_ptr<Scene> scene_;
    // The scene's change mark after a start pass in which nothing changed: until the mark
    // moves, no component can have become ready to start.
    std::uint64_t startPassClean_ = 0;
    std::optional<std::string> pendingScene_;
    std::vector<GameObject*> pendingDestroy_;
    std::optional<InputState> hostInput_;  // while the game is given other input this frame
};

}  // namespace platform
