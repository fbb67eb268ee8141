#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <stdexcept>

#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/scene/registry.h"

namespace platform {

namespace {
// Engines alive, oldest first; the facades reach the newest.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    double until = Time::timeAsDouble() + w.seconds;
    wait = {WaitPhase::Routines, [until] { return Time::timeAsDouble() + kTimeEpsilon >= until; }};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    std::int64_t frame = Time::frameCount();
    wait = {WaitPhase::Routines, [frame] { return Time::frameCount() > frame; }};
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
    wait = {WaitPhase::EndOfFrame, [] { return true; }};
    return {};
}

std::string FrameSecondsRange() {
    std::ostringstream text;
    text << "a frame time from " << kShortestFrameSeconds << " to " << kLongestFrameSeconds
         << " seconds";
    return text.str();
}

Engine::Engine() : prefs(MakeMemoryPrefs()) {
    LiveEngines().push_back(this);
    // Every game starts the same random sequence, so a second run in one process replays the first.
    Random::InitState(Random::kDefaultSeed);
}

Engine::~Engine() {
    TearDownScene();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    subsystems.clear();
    std::erase(LiveEngines(), this);
}

Engine& Engine::Current() {
    if (LiveEngines().empty()) throw std::logic_error("no engine is running");
    return *LiveEngines().back();
}

bool Engine::HasCurrent() {
    return !LiveEngines().empty();
}

void Engine::NotifyActivated(GameObject& object) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component* c = object.components()[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enableDelivered_ && object.activeInHierarchy()) {
            c->enableDelivered_ = true;
            c->OnEnable();
        }
    }
}

void Engine::NotifyDeactivated(GameObject& object) {
    for (auto& c : object.components()) {
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->OnDisable();
        }
        StopRoutines(*c);
    }
}

void Engine::MakeLive(GameObject& object) {
    if (object.activeInHierarchy()) NotifyActivated(object);
    // Children may change while their parent wakes, so walk by index.
    for (std::size_t i = 0; i < object.children().size(); ++i) MakeLive(*object.children()[i]);
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    if (!scene_) throw std::logic_error("no scene is open");
    GameObject& o = scene_->CreateObject(std::move(name), parent);
    MakeLive(o);
    return o;
}

void Engine::Destroy(GameObject& object) {
    if (object.destroyed()) return;
    pendingDestroy_.push_back(&object);
    object.destroyed_ = true;
    if (object.scene()) object.scene()->MarkChanged();
    std::vector<GameObject*> stack(object.children().begin(), object.children().end());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        stack.insert(stack.end(), o->children().begin(), o->children().end());
    }
}

void Engine::DestroyPending() {
    if (pendingDestroy_.empty() || !scene_) return;
    auto pending = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (GameObject* top : pending) {
        std::vector<GameObject*> subtree;
        std::vector<GameObject*> stack{top};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            subtree.push_back(o);
            stack.insert(stack.end(), o->children().begin(), o->children().end());
        }
        for (GameObject* o : subtree) {
            NotifyDeactivated(*o);
            for (auto& c : o->components()) {
                if (c->awoken_) c->OnDestroy();
                for (auto& inv : invokes_)
                    if (inv.component == c.get()) inv.cancelled = true;
            }
            for (auto& s : subsystems) s->OnObjectDestroyed(*o);
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
    SweepRoutines();
    scene_->RemoveDestroyed();
}

void Engine::TearDownScene() {
    if (!scene_) return;
    Scene& old = *scene_;
    old.ForEachObject([this](GameObject& o) {
        if (o.activeInHierarchy()) NotifyDeactivated(o);
    });
    old.ForEachObject([](GameObject& o) {
        for (auto& c : o.components())
            if (c->awoken_) c->OnDestroy();
    });
    for (auto& s : subsystems) s->OnSceneUnloading(old);
    for (auto& r : routines_) {
        r.cancelled = true;
        r.state->done = true;
    }
    invokes_.clear();
    pendingDestroy_.clear();
    SweepRoutines();
    scene_.reset();
}

void Engine::OpenScene(std::unique_ptr<Scene> scene) {
    TearDownScene();
    scene_ = std::move(scene);
    scene_->live_ = true;
    for (auto& s : subsystems) s->OnSceneLoaded(*scene_);
    std::vector<GameObject*> roots = scene_->roots();
    for (GameObject* root : roots) MakeLive(*root);
}

void Engine::OpenScene(const std::string& name) {
    if (!sceneProvider || !sceneProvider->Has(name))
        throw std::runtime_error("scene '" + name + "' is not in the build");
    auto scene = std::make_unique<Scene>(name);
    sceneProvider->Build(name, *scene);
    OpenScene(std::move(scene));
}

void Engine::LoadScene(const std::string& name) {
    if (!sceneProvider || !sceneProvider->Has(name)) {
        log.Error("Scene '" + name + "' couldn't be loaded: it is not in the build");
        return;
    }
    pendingScene_ = name;
}

void Engine::ForEachActive(const std::function<void(Component&)>& visit) {
    if (!scene_) return;
    // A copy, so that components added or objects activated by a callback do not disturb
    // the walk; destruction waits for the end of the frame, so the pointers stay valid. The
    // copies are kept from pass to pass, one for each walk within a walk, so that a pass
    // allocates nothing.
    static thread_local std::deque<std::vector<Component*>> copies;
    static thread_local std::size_t walking = 0;
    if (copies.size() == walking) copies.emplace_back();
    std::vector<Component*>& order = copies[walking];
    order = scene_->ComponentsInOrder();
    struct Walk {
        std::size_t& depth;
        explicit Walk(std::size_t& d) : depth(++d) {}
        ~Walk() { --depth; }
    } walk(walking);
    for (Component* c : order)
        if (c->started_ && c->isActiveAndEnabled() && !c->gameObject().destroyed()) visit(*c);
}

void Engine::BeginFrame(float frameSeconds) {
    TimeState& t = timeState;
    ++t.frameCount;
    t.unscaledDeltaTime = frameSeconds;
    t.unscaledTime += frameSeconds;
    t.deltaTime = frameSeconds * t.timeScale;
    if (prefs) prefs->Poll(t.unscaledTime);
    for (auto& s : subsystems) s->BeginFrame();  // an ad covering the game stops its time
    // Before the start pass, so that Start sees this frame's time as every later callback does.
    t.time += t.deltaTime;
}

void Engine::StartPass() {
    if (!scene_) return;
    // By index: Start may add objects, which then start in this same pass.
    for (std::size_t i = 0; i < scene_->ComponentsInOrder().size(); ++i) {
        Component* c = scene_->ComponentsInOrder()[i];
        if (c->started_ || !c->isActiveAndEnabled() || c->gameObject().destroyed()) continue;
        c->started_ = true;
        c->Start();
    }
}

void Engine::FixedSteps() {
    TimeState& t = timeState;
    t.fixedAccumulator += t.deltaTime;
    // A long frame runs a bounded number of steps rather than falling ever further behind.
    constexpr int kMaxStepsPerFrame = 10;
    for (int steps = 0; t.fixedAccumulator + kTimeEpsilon >= t.fixedDeltaTime; ++steps) {
        if (steps == kMaxStepsPerFrame) {
            // What the cap leaves over is dropped: kept, it would only grow.
            t.fixedAccumulator = std::isfinite(t.fixedAccumulator)
                                     ? std::fmod(t.fixedAccumulator, double(t.fixedDeltaTime))
                                     : 0;
            break;
        }
        t.fixedAccumulator -= t.fixedDeltaTime;
        t.inFixedStep = true;
        ForEachActive([](Component& c) { c.FixedUpdate(); });
        for (auto& s : subsystems) s->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
}

void Engine::UpdatePass() {
    ForEachActive([](Component& c) { c.Update(); });
}

void Engine::ScheduleInvoke(Component& c, std::string_view method, double delay, double period) {
    const ComponentClass* cls = c.componentClass();
    const MethodInfo* m = cls ? cls->FindMethod(method) : nullptr;
    if (!m || m->arity != 0) {
        log.Error("Trying to invoke method " + (cls ? cls->name : std::string("?")) + "." +
                  std::string(method) + " couldn't be called.");
        return;
    }
    invokes_.push_back({&c, c.lifetime(), std::string(method), timeState.time + delay,
                        period > 0 ? period : (period < 0 ? -1.0 : 0.0)});
}

void Engine::CancelInvoke(Component& c, std::string_view method) {
    for (auto& e : invokes_)
        if (e.component == &c && e.method == method) e.cancelled = true;
}

bool Engine::IsInvoking(const Component& c, std::string_view method) const {
    for (auto& e : invokes_)
        if (e.component == &c && e.method == method && !e.cancelled) return true;
    return false;
}

void Engine::RunScheduled() {
    const double now = timeState.time;
    // By index: a call may schedule or cancel others.
    for (std::size_t i = 0; i < invokes_.size(); ++i) {
        while (!invokes_[i].cancelled && invokes_[i].due <= now + kTimeEpsilon) {
            InvokeEntry& e = invokes_[i];
            if (e.life.use_count() == 0) break;
            Component* c = e.component;
            if (e.period < 0)
                e.cancelled = true;
            else
                e.due += e.period > 0 ? e.period : timeState.fixedDeltaTime;
            if (!c->gameObject().activeInHierarchy() || c->gameObject().destroyed()) continue;
            std::string method = e.method;  // the call may grow invokes_
            c->componentClass()->FindMethod(method)->call(*c, nlohmann::json::array());
        }
    }
    std::erase_if(invokes_,
                  [](const InvokeEntry& e) { return e.cancelled || e.life.use_count() == 0; });
    RunRoutines(WaitPhase::Routines);
}

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto state = h.promise().state;
    if (!owner.gameObject().activeInHierarchy()) {
        log.Warning("Coroutine couldn't be started because the game object '" +
                    owner.gameObject().name + "' is inactive!");
        h.destroy();
        state->done = true;
        return RoutineHandle(state);
    }
    routines_.push_back({&owner, h, state, false, resumePass_});
    ResumeRoutine(routines_.back());
    if (routineDepth_ == 0) SweepRoutines();
    return RoutineHandle(state);
}

void Engine::ResumeRoutine(RoutineEntry& entry) {
    ++routineDepth_;
    entry.handle.resume();
    --routineDepth_;
    entry.resumedInPass = resumePass_;
}

void Engine::RunRoutines(WaitPhase phase) {
    ++resumePass_;
    for (auto& entry : routines_) {
        if (entry.cancelled || entry.handle.done()) continue;
        if (entry.resumedInPass == resumePass_) continue;  // started during this very pass
        RoutineWait& wait = entry.handle.promise().wait;
        if (wait.phase != phase || !wait.ready()) continue;
        ResumeRoutine(entry);
    }
    SweepRoutines();
}

void Engine::StopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && !r.cancelled) {
            r.cancelled = true;
            r.state->done = true;
        }
    if (routineDepth_ == 0) SweepRoutines();
}

void Engine::StopRoutine(const RoutineHandle& handle) {
    for (auto& r : routines_)
        if (r.state == handle.state() && !r.cancelled) {
            r.cancelled = true;
            r.state->done = true;
        }
    if (routineDepth_ == 0) SweepRoutines();
}

void Engine::SweepRoutines() {
    // A routine may be stopped from inside itself; it is destroyed only once it is off the stack.
    if (routineDepth_ > 0) return;
    routines_.remove_if([](RoutineEntry& r) {
        if (!r.cancelled && !r.handle.done()) return false;
        r.state->done = true;
        r.handle.destroy();
        return true;
    });
}

void Engine::LateUpdatePass() {
    ForEachActive([](Component& c) { c.LateUpdate(); });
}

void Engine::RenderPass() {
    for (auto& s : subsystems) s->Render();
    for (auto& s : subsystems) s->BeginGuiPass();
    ForEachActive([this](Component& c) {
        for (auto& s : subsystems) s->BeforeComponentGui(c);
        c.OnGUI();
    });
    for (auto& s : subsystems) s->EndGuiPass();
    for (auto& s : subsystems) s->Overlay();
}

void Engine::EndOfFrame() {
    RunRoutines(WaitPhase::EndOfFrame);
    DestroyPending();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        auto next = std::make_unique<Scene>(name);
        try {
            sceneProvider->Build(name, *next);
        } catch (const std::exception& e) {
            // The old scene stays; bad content is reported, not played.
            log.Error(e.what());
            contentErrors.push_back(e.what());
            return;
        }
        OpenScene(std::move(next));
    }
}

namespace Time {
namespace {
TimeState& T() {
    return Engine::Current().timeState;
}
}  // namespace
float deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float unscaledDeltaTime() {
    return T().unscaledDeltaTime;
}
float time() {
    return static_cast<float>(T().time);
}
double timeAsDouble() {
    return T().time;
}
float unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float fixedDeltaTime() {
    return T().fixedDeltaTime;
}
float timeScale() {
    return T().timeScale;
}
void SetTimeScale(float scale) {
    // NaN counts as 0: the game stands still rather than running on a scale it cannot keep.
    T().timeScale = std::clamp(std::isnan(scale) ? 0.0f : scale, 0.0f, float(kLargestTimeScale));
}
std::int64_t frameCount() {
    return T().frameCount;
}
int targetFrameRate() {
    return T().targetFrameRate;
}
void SetTargetFrameRate(int fps) {
    T().targetFrameRate = fps;
}
}  // namespace Time

namespace Screen {
int width() {
    return Engine::Current().screen.width;
}
int height() {
    return Engine::Current().screen.height;
}
}  // namespace Screen

namespace SceneManager {
void LoadScene(const std::string& name) {
    Engine::Current().LoadScene(name);
}
const std::string& activeSceneName() {
    static const std::string none;
    Scene* s = Engine::Current().activeScene();
    return s ? s->name() : none;
}
}  // namespace SceneManager

namespace Application {
RuntimePlatform platform() {
    return Engine::Current().application.platform;
}
void Quit() {
    Engine::Current().application.quitRequested = true;
}
void OpenURL(const std::string& url) {
    Engine& e = Engine::Current();
    e.application.openedUrls.push_back(url);
    if (e.application.urlOpener) e.application.urlOpener(url);
}
const std::filesystem::path& persistentDataPath() {
    return Engine::Current().application.dataPath;
}
}  // namespace Application

namespace PlayerPrefs {
const std::string& GetString(std::string_view key) {
    return Engine::Current().prefs->GetString(key);
}
int GetInt(std::string_view key, int defaultValue) {
    return Engine::Current().prefs->GetInt(key, defaultValue);
}
bool HasKey(std::string_view key) {
    return Engine::Current().prefs->HasKey(key);
}
void SetString(std::string_view key, std::string_view value) {
    Engine::Current().prefs->SetString(key, value);
}
void SetInt(std::string_view key, int value) {
    Engine::Current().prefs->SetInt(key, value);
}
}  // namespace PlayerPrefs

namespace Settings {
namespace {
const nlohmann::json* Find(std::string_view key) {
    const nlohmann::json& all = Engine::Current().content.settings;
    auto group = all.find("settings");
    if (group == all.end() || !group->is_object()) return nullptr;
    auto it = group->find(key);
    return it == group->end() ? nullptr : &*it;
}
void Report(std::string_view key, const nlohmann::json* value, const char* kind) {
    Engine::Current().log.Error(
        "content/build.json: setting \"" + std::string(key) + "\" " +
        (value ? std::string("must be ") + kind : std::string("is missing")));
}
}  // namespace
const std::string& GetString(std::string_view key) {
    static const std::string none;
    const nlohmann::json* v = Find(key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    Report(key, v, "a string");
    return none;
}
float GetFloat(std::string_view key, float fallback) {
    const nlohmann::json* v = Find(key);
    if (!v) return fallback;
    if (std::optional<float> f = FloatIn(*v)) return *f;
    Report(key, v, "a number within the float range");
    return fallback;
}
}  // namespace Settings

namespace Debug {
void Log(std::string_view text) {
    Engine::Current().log.Info(text);
}
void LogWarning(std::string_view text) {
    Engine::Current().log.Warning(text);
}
void LogError(std::string_view text) {
    Engine::Current().log.Error(text);
}
}  // namespace Debug

}  // namespace platform
