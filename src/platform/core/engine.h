#pragma once
// The engine's state for one running game: time, input, the active scene, the scheduler of
// repeated calls and routines, the services, and the facades (Time, Screen, SceneManager,
// Application, PlayerPrefs) through which components reach them.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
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

// A service that takes part in the frame (physics, rendering, GUI, advertising).
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // At the start of each frame, once the frame's input is fixed.
    virtual void BeginFrame() {}
    virtual void OnSceneLoaded(Scene&) {}
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void PhysicsStep(float /*fixedDeltaTime*/) {}
    virtual void Render() {}
    virtual void BeginGuiPass() {}
    // Before each component's OnGUI in the pass.
    virtual void BeforeComponentGui(Component&) {}
    virtual void EndGuiPass() {}
    virtual void Overlay() {}
    // Adds what the service holds to the simulator's state dump (GUI calls, ad requests).
    virtual void DumpState(nlohmann::json& /*state*/) const {}
    // Plays a simulator script step of the service's own (true when `verb` is one); throws
    // std::invalid_argument for a bad argument.
    virtual bool PlayStep(const std::string& /*verb*/, const nlohmann::json& /*arg*/) {
        return false;
    }
};

struct TimeState {
    std::int64_t frameCount = 0;
    double time = 0;  // game time: scaled, stands still at time scale 0
    double unscaledTime = 0;
    float deltaTime = 0;  // this frame's time times the time scale
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = -1;  // -1: the platform's default
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

// Game-time comparisons allow for the rounding of summed frame times.
inline constexpr double kTimeEpsilon = 1e-6;

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that the facades reach: the most recently constructed one that still lives.
    static Engine& Current();
    static bool HasCurrent();

    Log log;
    TimeState timeState;
    InputState input;
    int screenWidth = 1280;
    int screenHeight = 720;
    RuntimePlatform platform = RuntimePlatform::Android;
    std::filesystem::path dataPath;
    std::vector<std::string> openedUrls;
    std::function<void(const std::string&)> urlOpener;  // the desktop's opener, when there is one
    bool quitRequested = false;
    // Scenes that failed to build when loaded during play (the game went on without them).
    std::vector<std::string> contentErrors;

    nlohmann::json settings = nlohmann::json::object();  // the build settings
    std::unique_ptr<PrefsStore> prefs;
    std::unique_ptr<Resources> resources;
    std::unique_ptr<SceneProvider> sceneProvider;
    std::vector<std::unique_ptr<Subsystem>> subsystems;
    template <class T>
    T* GetSubsystem() const {
        for (auto& s : subsystems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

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

    // The steps of one frame; host/frame_loop.cpp calls them in order.
    void BeginFrame(float frameSeconds);
    void StartPass();
    void FixedSteps();
    void UpdatePass();
    void RunScheduled();
    void LateUpdatePass();
    void RenderPass();
    void EndOfFrame();

    // Repeated calls by method name.
    void ScheduleInvoke(Component& c, std::string_view method, double delay, double period);
    void CancelInvoke(Component& c, std::string_view method);
    bool IsInvoking(const Component& c, std::string_view method) const;

    // Routines: runs `routine` at once up to its first wait, then resumes it on its waits.
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutines(Component& owner);
    void StopRoutine(const RoutineHandle& handle);
    std::size_t routineCount() const { return routines_.size(); }

    // Calls `visit` on every component in scene order that should receive a callback now.
    void ForEachActive(const std::function<void(Component&)>& visit);

    // Called by objects when their state changes.
    void NotifyActivated(GameObject& object);
    void NotifyDeactivated(GameObject& object);

  private:
    struct InvokeEntry {
        Component* component;
        LifetimeToken life;
        std::string method;
        double due;
        double period;  // < 0: once
        bool cancelled = false;
    };
    struct RoutineEntry {
        Component* owner;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;
        bool cancelled = false;
        std::uint64_t resumedInPass = 0;
    };
    void ResumeRoutine(RoutineEntry& entry);
    void RunRoutines(WaitPhase phase);
    void SweepRoutines();
    void DestroyNow(GameObject& object);
    void TearDownScene();
    void DestroyPending();

    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<InvokeEntry> invokes_;
    std::list<RoutineEntry> routines_;  // stable while routines start others
    std::uint64_t resumePass_ = 0;
    int routineDepth_ = 0;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();
double timeAsDouble();
float unscaledTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
std::int64_t frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time

namespace Screen {
int width();
int height();
}  // namespace Screen

namespace SceneManager {
void LoadScene(const std::string& name);
// The active scene's name ("" before any scene is open).
const std::string& activeSceneName();
}  // namespace SceneManager

namespace Application {
RuntimePlatform platform();
void Quit();
void OpenURL(const std::string& url);
const std::filesystem::path& persistentDataPath();
}  // namespace Application

namespace PlayerPrefs {
const std::string& GetString(std::string_view key);
int GetInt(std::string_view key, int defaultValue = 0);
bool HasKey(std::string_view key);
void SetString(std::string_view key, std::string_view value);
void SetInt(std::string_view key, int value);
}  // namespace PlayerPrefs

// The build's settings (the "settings" object of content/build.json): store identifiers, web
// addresses, time-outs. A missing or mistyped setting is logged as an error and reads empty
// (or as the fallback), so the game goes on without it.
namespace Settings {
const std::string& GetString(std::string_view key);
float GetFloat(std::string_view key, float fallback);
}  // namespace Settings

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

}  // namespace platform
