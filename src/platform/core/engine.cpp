#include "platform/core/engine.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "platform/core/registry.h"
#include "platform/math/random.h"
#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"

namespace platform {

namespace {
// Engines alive, oldest first; the facades reach the newest.
std::vector<Engine*>& LiveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}
}  // namespace

Engine::Engine() : prefs(MakeMemoryPrefs()) {
    LiveEngines().push_back(this);
    current_ = this;
    // Every game starts the same random sequence, so a second run in one process replays the first.
    Random::InitState(Random::kDefaultSeed);
}

Engine::~Engine() {
    TearDownScene();
    // Routines and services go while the engine they use is still whole.
    scheduler.CancelAll();
    services.Clear();
    std::erase(LiveEngines(), this);
    current_ = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::NoEngineRunning() {
    throw std::logic_error("no engine is running");
}

void Engine::ObjectActivated(GameObject& object) {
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

void Engine::ObjectDeactivated(GameObject& object) {
    for (auto& c : object.components()) {
        if (c->enableDelivered_) {
            c->enableDelivered_ = false;
            c->OnDisable();
        }
        scheduler.StopRoutines(*c);
    }
}

void Engine::MakeLive(GameObject& object) {
    if (object.activeInHierarchy()) ObjectActivated(object);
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
            ObjectDeactivated(*o);
            for (auto& c : o->components()) {
                if (c->awoken_) c->OnDestroy();
                scheduler.CancelInvokes(*c);
            }
            for (auto& s : services) s->OnObjectDestroyed(*o);
        }
    }
    scheduler.Sweep();
    scene_->RemoveDestroyed();
}

void Engine::TearDownScene() {
    if (!scene_) return;
    Scene& old = *scene_;
    old.ForEachObject([this](GameObject& o) {
        if (o.activeInHierarchy()) ObjectDeactivated(o);
    });
    old.ForEachObject([](GameObject& o) {
        for (auto& c : o.components())
            if (c->awoken_) c->OnDestroy();
    });
    for (auto& s : services) s->OnSceneUnloading(old);
    scheduler.CancelAll();
    pendingDestroy_.clear();
    scene_.reset();
}

void Engine::OpenScene(std::unique_ptr<Scene> scene) {
    TearDownScene();
    scene_ = std::move(scene);
    scene_->host_ = this;
    for (auto& s : services) s->OnSceneLoaded(*scene_);
    std::vector<GameObject*> roots = scene_->roots();
    for (GameObject* root : roots) MakeLive(*root);
}

void Engine::OpenScene(const std::string& name) {
    if (!content.scenes || !content.scenes->Has(name))
        throw std::runtime_error("scene '" + name + "' is not in the build");
    auto scene = std::make_unique<Scene>(name);
    content.scenes->Build(name, *scene);
    OpenScene(std::move(scene));
}

void Engine::LoadScene(const std::string& name) {
    if (!content.scenes || !content.scenes->Has(name)) {
        log.Error("Scene '" + name + "' couldn't be loaded: it is not in the build");
        return;
    }
    pendingScene_ = name;
}

bool Engine::ReceivesCallbacks(const Component& c) {
    return c.started_ && c.isActiveAndEnabled() && !c.gameObject().destroyed();
}

template <class Visit>
void Engine::VisitActive(const std::vector<Component*>& components, const Visit& visit) {
    // A copy, so that components added or objects activated by a callback do not disturb
    // the walk; destruction waits for the end of the frame, so the pointers stay valid. The
    // copies are kept from pass to pass, one for each walk within a walk, so that a pass
    // allocates nothing.
    static thread_local std::deque<std::vector<Component*>> copies;
    static thread_local std::size_t walking = 0;
    if (copies.size() == walking) copies.emplace_back();
    std::vector<Component*>& order = copies[walking];
    order = components;
    struct Walk {
        std::size_t& depth;
        explicit Walk(std::size_t& d) : depth(++d) {}
        ~Walk() { --depth; }
    } walk(walking);
    for (Component* c : order)
        if (ReceivesCallbacks(*c)) visit(*c);
}

template <class Visit>
void Engine::ForEachActive(Callback callback, const Visit& visit) {
    if (scene_) VisitActive(scene_->ComponentsWith(callback), visit);
}

void Engine::ForEachActive(const std::function<void(Component&)>& visit) {
    if (scene_) VisitActive(scene_->ComponentsInOrder(), visit);
}

void Engine::BeginFrame(float frameSeconds) {
    TimeState& t = timeState;
    ++t.frameCount;
    t.unscaledDeltaTime = frameSeconds;
    t.unscaledTime += frameSeconds;
    t.deltaTime = frameSeconds * t.timeScale;
    if (prefs) prefs->Poll(t.unscaledTime);
    for (auto& s : services) s->BeginFrame();  // an ad covering the game holds it
    // Before the start pass, so that Start sees this frame's time as every later callback does.
    t.time += t.deltaTime;
}

void Engine::StartPass() {
    if (!scene_) return;
    const std::uint64_t before = scene_->changes();
    // A component becomes ready to start only by a change that moves the mark.
    if (before == startPassClean_) return;
    // By index: Start may add objects, which then start in this same pass.
    for (std::size_t i = 0; i < scene_->ComponentsInOrder().size(); ++i) {
        Component* c = scene_->ComponentsInOrder()[i];
        if (c->started_ || !c->isActiveAndEnabled() || c->gameObject().destroyed()) continue;
        c->started_ = true;
        c->Start();
    }
    // A change during the pass may have readied one that the walk had already passed.
    if (scene_->changes() == before) startPassClean_ = before;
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
        ForEachActive(Callback::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
        for (auto& s : services) s->PhysicsStep(t.fixedDeltaTime);
        t.inFixedStep = false;
    }
    if (t.fixedAccumulator < 0) t.fixedAccumulator = 0;
}

void Engine::UpdatePass() {
    ForEachActive(Callback::Update, [](Component& c) { c.Update(); });
}

void Engine::RunScheduled() {
    scheduler.RunInvokes();
    scheduler.RunRoutines(WaitPhase::Routines);
}

void Engine::LateUpdatePass() {
    ForEachActive(Callback::LateUpdate, [](Component& c) { c.LateUpdate(); });
}

void Engine::RenderPass() {
    for (auto& s : services) s->Render();
    for (auto& s : services) s->BeginGuiPass();
    const Component* lastDrawn = nullptr;
    ForEachActive(Callback::OnGUI, [&](Component& c) {
        for (auto& s : services) s->BeforeComponentGui(c);
        c.OnGUI();
        lastDrawn = &c;
    });
    // The services prepare for every component, drawing or not, so the pass ends as prepared
    // for the last one when that one draws nothing.
    if (scene_) {
        const auto& order = scene_->ComponentsInOrder();
        for (auto it = order.rbegin(); it != order.rend() && *it != lastDrawn; ++it)
            if (ReceivesCallbacks(**it)) {
                for (auto& s : services) s->BeforeComponentGui(**it);
                break;
            }
    }
    for (auto& s : services) s->EndGuiPass();
}

void Engine::ReplaceGameInput(InputState gameInput) {
    InputState host = std::exchange(input, std::move(gameInput));
    if (!hostInput_) hostInput_ = std::move(host);
}

void Engine::HoldGame() {
    InputState none;
    none.mousePosition = input.mousePosition;
    ReplaceGameInput(std::move(none));
    timeState.deltaTime = 0;
}

void Engine::EndOfFrame() {
    if (hostInput_) {
        input = std::move(*hostInput_);
        hostInput_.reset();
    }
    scheduler.RunRoutines(WaitPhase::EndOfFrame);
    DestroyPending();
    if (pendingScene_) {
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        auto next = std::make_unique<Scene>(name);
        try {
            content.scenes->Build(name, *next);
        } catch (const std::exception& e) {
            // The old scene stays; bad content is reported, not played.
            log.Error(e.what());
            content.errors.push_back(e.what());
            return;
        }
        OpenScene(std::move(next));
    }
}

}  // namespace platform
