/*
 * Checks the order in which the engine calls components, and how game time, routines, scene
 * changes and input behave from frame to frame. Recorder components append every callback to one
 * global list; a test builds a scene from a function, plays frames of chosen length with Frame,
 * and compares what Take returns. Take also empties the list, so a test calls it once before the
 * frame it is interested in. Frames are counted from 1, and a fixed step is due for every 0.02 s
 * of game time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/host/frame_loop.h"
#include "support/test_components.h"

namespace {

using namespace platform;

std::vector<std::string> gCalls;

// Records every callback it receives as "<object>.<callback>".
class Recorder : public Component {
  public:
    // Read at each call and not stored, because the object and its name are known only once the
    // component is attached.
    std::string Tag() const { return gameObject().name + "."; }
    void Awake() override { gCalls.push_back(Tag() + "Awake"); }
    void OnEnable() override { gCalls.push_back(Tag() + "OnEnable"); }
    void Start() override {
        gCalls.push_back(Tag() + "Start");
        // The hook runs after the callback is recorded, so whatever the hook sets off stands
        // behind this entry in the list. onUpdate works the same way.
        if (onStart) onStart();
    }
    void FixedUpdate() override { gCalls.push_back(Tag() + "FixedUpdate"); }
    void Update() override {
        gCalls.push_back(Tag() + "Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { gCalls.push_back(Tag() + "LateUpdate"); }
    void OnGUI() override { gCalls.push_back(Tag() + "OnGUI"); }
    void OnDisable() override { gCalls.push_back(Tag() + "OnDisable"); }
    void OnDestroy() override { gCalls.push_back(Tag() + "OnDestroy"); }
    // Carries the frame number, so that a test can tell in which frame a repeated call came and
    // not only how often.
    void Tick() { gCalls.push_back(Tag() + "Tick@" + std::to_string(Time::frameCount())); }
    std::function<void()> onUpdate;
    std::function<void()> onStart;
};

// Repeated calls find their method by name, so Tick has to be registered here before
// InvokeRepeating can use it.
void DescribeRecorder(ClassBuilder<Recorder>& c) {
    c.method("Tick", &Recorder::Tick);
}

// A scene provider that builds named scenes from functions.
class ScriptedScenes : public SceneProvider {
  public:
    std::map<std::string, std::function<void(Scene&)>> scenes;
    // The engine's answer to an unknown name rests on this. Build uses at(), which throws for a
    // name that is not in the map.
    bool Has(const std::string& name) const override { return scenes.count(name) > 0; }
    void Build(const std::string& name, Scene& scene) override { scenes.at(name)(scene); }
};

Recorder& AddRecorder(GameObject& o) {
    // The cast holds because the class made under this name is the one whose builder describes a
    // Recorder.
    return static_cast<Recorder&>(
        o.AddComponent(testing_support::MakeTestComponent("test.Recorder", &DescribeRecorder)));
}

class FrameOrderTest : public testing::Test {
  protected:
    void SetUp() override {
        gCalls.clear();
        auto provider = std::make_unique<ScriptedScenes>();
        // The raw pointer is taken before the provider moves into the engine, which owns it from
        // then on. Tests add their scenes through it.
        scenes = provider.get();
        engine.content.scenes = std::move(provider);
    }
    void Frame(float seconds = 1.0f / 60.0f) { RunFrame(engine, seconds); }
    // Hands over the calls since the last Take and leaves the list empty.
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }

    Engine engine;
    ScriptedScenes* scenes = nullptr;
};

TEST_F(FrameOrderTest, CallbacksOfTheFirstFramesComeInTheEngineOrder) {
    scenes->scenes["a"] = [](Scene& s) {
        AddRecorder(s.CreateObject("A"));
        GameObject& hidden = s.CreateObject("Hidden");
        hidden.SetActive(false);
        AddRecorder(hidden);
    };
    engine.OpenScene("a");
    // Opening a scene wakes and enables its active objects at once; Start waits for the first
    // frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}))
        << "an inactive object is not woken";
    // A frame of 0.02 s makes exactly one fixed step due, and Start comes before it. The 0.01 s of
    // the next frame are only half a step.
    Frame(0.02f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update",
                                                "A.LateUpdate", "A.OnGUI"}));
    Frame(0.01f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.OnGUI"}))
        << "no fixed step is due after 0.01 s";
}

TEST_F(FrameOrderTest, ObjectActivatedInUpdateStartsBeforeTheSceneChangeOfThatFrame) {
    scenes->scenes["next"] = [](Scene& s) { AddRecorder(s.CreateObject("N")); };
    scenes->scenes["a"] = [](Scene& s) {
        Recorder& a = AddRecorder(s.CreateObject("A"));
        GameObject& b = s.CreateObject("B");
        b.SetActive(false);
        AddRecorder(b);
        a.onUpdate = [&b] {
            // Frame 1 has to pass first, so that A's own Start is out of the way and frame 2 shows
            // only what this activation causes.
            if (Time::frameCount() != 2) return;
            b.SetActive(true);
            SceneManager::LoadScene("next");
        };
    };
    engine.OpenScene("a");
    // Frames of a millisecond keep fixed steps out of the compared list.
    Frame(0.001f);
    Take();
    Frame(0.001f);
    // B wakes inside A's Update, at the call of SetActive, and starts before the LateUpdate pass.
    // It has no Update in this frame but joins the later passes. The scene changes only after
    // OnGUI: all old components are disabled first, then all are destroyed, and the new scene
    // wakes in the same frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "A.Update", "B.Awake", "B.OnEnable", "B.Start", "A.LateUpdate",
                          "B.LateUpdate", "A.OnGUI", "B.OnGUI", "A.OnDisable", "B.OnDisable",
                          "A.OnDestroy", "B.OnDestroy", "N.Awake", "N.OnEnable"}));
    EXPECT_EQ(engine.activeScene()->name(), "next");
    Frame(0.001f);
    // The new scene's Start belongs to the frame after the change.
    EXPECT_EQ(Take().front(), "N.Start");
}

TEST_F(FrameOrderTest, DestroyedObjectsGetOnDisableAndOnDestroyAtTheEndOfTheFrame) {
    scenes->scenes["a"] = [](Scene& s) {
        Recorder& a = AddRecorder(s.CreateObject("A"));
        GameObject& b = s.CreateObject("B");
        AddRecorder(b);
        // C is a child of B, so destroying B must take C with it although nobody names C.
        AddRecorder(s.CreateObject("C", &b));
        a.onUpdate = [&b] {
            if (Time::frameCount() == 2) Engine::Current().Destroy(b);
        };
    };
    engine.OpenScene("a");
    Frame();
    Take();
    Frame();
    std::vector<std::string> ends;
    for (const std::string& call : Take())
        if (call.ends_with("OnDisable") || call.ends_with("OnDestroy")) ends.push_back(call);
    // Here each object is finished before the next begins, parent before child. In a scene change
    // all OnDisable calls come before the first OnDestroy.
    EXPECT_EQ(ends, (std::vector<std::string>{"B.OnDisable", "B.OnDestroy", "C.OnDisable",
                                              "C.OnDestroy"}));
    EXPECT_EQ(engine.activeScene()->Find("B"), nullptr);
    Frame();
    for (const std::string& call : Take()) EXPECT_TRUE(call.starts_with("A.")) << call;
}

// A long frame (a stall) runs ten physics steps at most, so that the game does not fall ever
// further behind.
TEST_F(FrameOrderTest, ALongFrameRunsTenPhysicsStepsAtMost) {
    scenes->scenes["a"] = [](Scene& s) { AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    Frame();
    Take();
    engine.timeState.fixedDeltaTime = 0.02f;
    Frame(1.0f);  // fifty steps' worth
    const std::vector<std::string> calls = Take();
    // One second holds fifty steps of 0.02 s, of which the cap lets ten run.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 10);
}

TEST_F(FrameOrderTest, ANegativeTimeScaleStopsTimeInsteadOfRunningItBack) {
    scenes->scenes["a"] = [](Scene& s) { AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    Frame();
    // Taken after a normal frame, so the time compared below is above zero and a step backwards
    // would show.
    const double before = Time::time();
    Time::SetTimeScale(-1);
    // The scale is clamped when it is set, so no later reader of it meets a negative value.
    EXPECT_EQ(Time::timeScale(), 0);
    Frame();
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_EQ(Time::time(), before);
}

// A frame far longer than the step cap runs the capped steps and drops the rest, so that
// neither this frame nor the next spins through the time left over.
TEST_F(FrameOrderTest, TheTimeThatTheStepCapLeavesOverIsDropped) {
    scenes->scenes["s"] = [](Scene& s) { AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("s");
    // Even 0.5 s is 25 steps, more than the cap. Infinity is the hard case: taking 0.02 from it
    // leaves infinity, so a loop that only counted the time down would never end.
    for (float seconds : {0.5f, 1e8f, 1e30f, std::numeric_limits<float>::infinity()}) {
        Take();
        Frame(seconds);
        const auto calls = Take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 10) << seconds;
        // What stays behind is less than one step, so the next frame does not have to catch up on
        // dropped time.
        EXPECT_LT(engine.timeState.fixedAccumulator, engine.timeState.fixedDeltaTime) << seconds;
    }
    // The game's own time scale stays within what a frame can play.
    Time::SetTimeScale(1e30f);
    EXPECT_EQ(Time::timeScale(), float(kLargestTimeScale));
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    // NaN compares false with every bound, so a plain clamp could let it through. It has to end as
    // a stopped clock.
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(FrameOrderTest, UnknownSceneIsLoggedAndIgnored) {
    scenes->scenes["a"] = [](Scene& s) { s.CreateObject("A"); };
    engine.OpenScene("a");
    // The load is only asked for here and settled in a frame. A name the provider does not have
    // leaves the current scene running.
    engine.LoadScene("nowhere");
    Frame();
    EXPECT_EQ(engine.activeScene()->name(), "a");
    EXPECT_TRUE(engine.log.Contains("'nowhere'"));
}

TEST_F(FrameOrderTest, RepeatedCallsRunOnGameTimeAndStopWhilePaused) {
    Recorder* r = nullptr;
    scenes->scenes["a"] = [&r](Scene& s) { r = &AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    Frame(0.5f);
    Take();
    r->InvokeRepeating("Tick", 1, 1);  // scheduled at game time 0.5
    // Frames 2 to 5 reach 1.0, 1.5, 2.0 and 2.5 s. The first call is due at 0.5 + 1 = 1.5 s, in
    // frame 3, and the second a second later, in frame 5.
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    std::vector<std::string> ticks;
    for (auto& c : Take())
        if (c.find("Tick") != std::string::npos) ticks.push_back(c);
    EXPECT_EQ(ticks, (std::vector<std::string>{"A.Tick@3", "A.Tick@5"}));

    Time::SetTimeScale(0);
    for (int i = 0; i < 10; ++i) Frame(0.5f);
    // Ten frames with three callbacks each. No FixedUpdate is among them, since fixed steps run on
    // game time too.
    EXPECT_EQ(Take().size(), 30u) << "Update, LateUpdate and OnGUI go on; no tick";
    Time::SetTimeScale(1);
    r->CancelInvoke("Tick");
    for (int i = 0; i < 4; ++i) Frame(0.5f);
    for (auto& c : Take()) EXPECT_EQ(c.find("Tick"), std::string::npos);

    // A name that was not registered is reported in the log and not thrown.
    r->InvokeRepeating("NoSuchMethod", 1, 1);
    EXPECT_TRUE(engine.log.Contains("NoSuchMethod"));
}

// Start, like every other callback of its frame, sees that frame's time, so a call repeated
// from Start every second first comes a whole second after the start frame.
class Timed : public Component {
  public:
    // -1 means not seen yet. Each value is written once, so later frames cannot overwrite the
    // first one.
    double startedAt = -1, updatedAt = -1;
    std::int64_t firstTick = -1;
    void Start() override {
        startedAt = Time::time();
        InvokeRepeating("Tick", 1, 1);
    }
    void Update() override {
        if (updatedAt < 0) updatedAt = Time::time();
    }
    void Tick() {
        if (firstTick < 0) firstTick = Time::frameCount();
    }
};
void DescribeTimed(ClassBuilder<Timed>& c) {
    c.method("Tick", &Timed::Tick);
}

TEST_F(FrameOrderTest, StartSeesItsFramesTime) {
    Timed* timed = nullptr;
    scenes->scenes["a"] = [&timed](Scene& s) {
        timed = &static_cast<Timed&>(s.CreateObject("A").AddComponent(
            testing_support::MakeTestComponent("test.Timed", &DescribeTimed)));
    };
    engine.OpenScene("a");
    Frame();
    EXPECT_FLOAT_EQ(timed->startedAt, 1.0f / 60);
    // Compared exactly, because both callbacks must read the same clock value and not merely close
    // ones.
    EXPECT_EQ(timed->startedAt, timed->updatedAt);
    for (int i = 0; i < 60; ++i) Frame();
    // Start runs in frame 1 at 1/60 s, so the call is due at 61/60 s, which is frame 61. A Start
    // that saw the time before its frame would get its call one frame early.
    EXPECT_EQ(timed->firstTick, 61) << "60 frames after the start frame";
}

// A routine that records each step it reaches.
Routine Steps(std::vector<std::string>& out) {
    // The routine keeps a reference to the vector, which therefore has to outlive it.
    out.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    out.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{1};
    out.push_back("second@" + std::to_string(Time::frameCount()));
    co_await WaitForEndOfFrame{};
    out.push_back("end-of-frame@" + std::to_string(Time::frameCount()));
}

TEST_F(FrameOrderTest, RoutinesResumeOnTheirWaits) {
    Recorder* r = nullptr;
    scenes->scenes["a"] = [&r](Scene& s) { r = &AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    Frame(0.25f);
    std::vector<std::string> steps;
    RoutineHandle h = r->StartCoroutine(Steps(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"begin@1"})) << "runs at once to its first wait";
    // Time is now 0.5 s, so the wait of one second ends at 1.5 s. Frames 3 to 10 add nothing to
    // it, and frames 11 to 14 add 0.25 s each.
    Frame(0.25f);  // 2: next frame; wait until 1.5
    Time::SetTimeScale(0);
    for (int i = 0; i < 8; ++i) Frame(0.25f);  // game time stands still
    Time::SetTimeScale(1);
    for (int i = 0; i < 4; ++i) Frame(0.25f);  // frame 14 reaches 1.5 s
    // The wait for the end of the frame finishes within frame 14 itself, not in the next one.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"begin@1", "next@2", "second@14", "end-of-frame@14"}));
    EXPECT_TRUE(h.IsDone());
    // A finished routine must also leave the scheduler, or every one ever started would stay in
    // its list.
    EXPECT_EQ(engine.scheduler.routineCount(), 0u);
}

TEST_F(FrameOrderTest, RoutinesEndWhenTheirObjectIsDeactivatedOrDestroyed) {
    Recorder* r = nullptr;
    scenes->scenes["a"] = [&r](Scene& s) { r = &AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    Frame();
    std::vector<std::string> steps;
    RoutineHandle h = r->StartCoroutine(Steps(steps));
    r->gameObject().SetActive(false);
    // The routine ends at the moment of deactivation, with no frame in between.
    EXPECT_TRUE(h.IsDone());
    r->gameObject().SetActive(true);
    Frame();
    // Activating the object again does not bring the routine back: only its first step was ever
    // recorded.
    EXPECT_EQ(steps.size(), 1u);

    h = r->StartCoroutine(Steps(steps));
    // The reference turns empty once the object is gone, so it can be tested safely where the raw
    // pointer r no longer can.
    Ref<GameObject> ref = r->gameObject().ref();
    engine.Destroy(r->gameObject());
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(h.IsDone());
    EXPECT_EQ(engine.scheduler.routineCount(), 0u);
}

Routine CountSteps(int& steps) {
    for (;;) {
        // The loop has no end of its own. It stops only when its object is deactivated or
        // destroyed, which is what the test below relies on.
        co_await NextFrame{};
        ++steps;
        co_await WaitForSeconds{0.01f};
    }
}

// With two games in one process, an object reaches the engine that runs its scene, not the
// newest one.
TEST_F(FrameOrderTest, ObjectsReachTheEngineOfTheirOwnScene) {
    Recorder* r = nullptr;
    scenes->scenes["a"] = [&r](Scene& s) { r = &AddRecorder(s.CreateObject("A")); };
    engine.OpenScene("a");
    int steps = 0;
    RoutineHandle h = r->StartCoroutine(CountSteps(steps));
    // Made last, so anything that simply asked for the newest engine would get this one.
    Engine newer;
    // Has to end the routine in the scheduler of the first engine. If it went to the newer one,
    // the routine would go on counting in the frames below.
    r->gameObject().SetActive(false);
    for (int i = 0; i < 5; ++i) {
        RunFrame(newer, 1.0f / 60);
        Frame();
    }
    EXPECT_EQ(steps, 0) << "deactivating the object ended its routine";
    EXPECT_TRUE(h.IsDone());

    r->gameObject().SetActive(true);
    r->StartCoroutine(CountSteps(steps));
    EXPECT_EQ(engine.scheduler.routineCount(), 1u);
    EXPECT_EQ(newer.scheduler.routineCount(), 0u);
    // Its waits count the frames and game time of its own engine, which alone plays on.
    for (int i = 0; i < 4; ++i) Frame();
    // Frame 1 counts 1 and starts the wait; frame 2, 1/60 s later, is past the hundredth and waits
    // for the next frame; frame 3 counts 2; frame 4 only ends the second wait.
    EXPECT_EQ(steps, 2) << "a frame, then a hundredth of a second, then a frame";
}

// A service in front of the game: in its BeginFrame it holds the game, or takes the touches.
class InFront : public Subsystem {
  public:
    InFront(Engine& engine, bool holds) : engine_(engine), holds_(holds) {}
    void BeginFrame() override {
        if (holds_) return engine_.HoldGame();
        // A copy is changed and passed on for the game to see. The engine's own input belongs to
        // the host, and changing it would lose a finger that is still down.
        InputState game = engine_.input;
        game.touches.clear();
        engine_.ReplaceGameInput(std::move(game));
    }

  private:
    Engine& engine_;
    bool holds_;
};

TEST_F(FrameOrderTest, TheGameIsHeldForAFrameAndTheHostGetsItsInputBack) {
    struct Case {
        const char* what;
        std::vector<bool> holds;  // the services in front, first to last
        bool timePasses;
        int touchesSeen;
        bool keySeen;
    };
    // A held game sees no touches, no keys and no passing time. In the third case the second
    // service replaces the input after the first has held the game, and this must not undo the
    // hold: the key stays unseen.
    const Case cases[] = {
        {"held", {true}, false, 0, false},
        {"the touches taken", {false}, true, 0, true},
        {"held, then the touches taken", {true, false}, false, 0, false},
        {"nothing in front", {}, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine game;
        for (bool holds : c.holds)
            game.services.Add(ServiceSlot::Other, std::make_unique<InFront>(game, holds));
        auto scene = std::make_unique<Scene>("s");
        Recorder& r = AddRecorder(scene->CreateObject("A"));
        // These start at values that no frame gives, so an Update that was not called shows up as
        // a wrong touch count. Update is expected in held frames too.
        float deltaSeen = -1;
        int touchesSeen = -1;
        bool keySeen = false;
        Vector3 mouseSeen;
        r.onUpdate = [&] {
            deltaSeen = Time::deltaTime();
            touchesSeen = Input::touchCount();
            keySeen = Input::GetKey(KeyCode::Space);
            mouseSeen = Input::mousePosition();
        };
        game.OpenScene(std::move(scene));
        game.input.touches.push_back({0, {10, 20}, {0, 0}, TouchPhase::Began});
        game.input.keyHeld[static_cast<int>(KeyCode::Space)] = true;
        game.input.mousePosition = {10, 20};
        RunFrame(game, 0.02f);
        EXPECT_EQ(deltaSeen > 0, c.timePasses);
        EXPECT_EQ(touchesSeen, c.touchesSeen);
        EXPECT_EQ(keySeen, c.keySeen);
        EXPECT_EQ(mouseSeen, Vector3(10, 20, 0)) << "the pointer stays where it is";
        // Checked after the frame: whatever the services did to the game's view, the host finds
        // its own touch and key as it left them.
        EXPECT_EQ(game.input.touches.size(), 1u) << "the host's finger moves on";
        EXPECT_TRUE(game.input.keyHeld[static_cast<int>(KeyCode::Space)]);
    }
}

TEST_F(FrameOrderTest, SetActiveWakesOnceAndPairsEnableWithDisable) {
    scenes->scenes["a"] = [](Scene& s) {
        GameObject& parent = s.CreateObject("P");
        parent.SetActive(false);
        // The child is active itself but sits under an inactive parent, so it is neither woken nor
        // enabled until the parent is activated.
        AddRecorder(s.CreateObject("C", &parent));
    };
    engine.OpenScene("a");
    GameObject& parent = *engine.activeScene()->Find("P");
    GameObject& child = *engine.activeScene()->Find("P/C");
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    parent.SetActive(false);
    parent.SetActive(true);
    // Awake comes once, with the first activation. After it every activation brings OnEnable and
    // every deactivation OnDisable.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.OnDisable", "C.OnEnable"}));
    child.components()[0]->SetEnabled(false);
    Frame();
    // Disabled before its first frame, the component does not even get its Start.
    EXPECT_EQ(Take(), (std::vector<std::string>{"C.OnDisable"}))
        << "a disabled component gets no callbacks";
}

TEST_F(FrameOrderTest, ComponentsReadiedInAQuietSceneStartInTheNextFrame) {
    // Each frame some quiet frames pass first, so that nothing is left to start when the
    // component is readied.
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& hidden)> ready;
    };
    // Three ways for a component to become ready in a running scene: enabled itself, its object
    // activated, or newly added. The last adds a second recorder to Holder, whose first one stays
    // disabled.
    const Case cases[] = {
        {"enabled",
         [](GameObject& holder, GameObject&) { holder.components()[0]->SetEnabled(true); }},
        {"its object activated", [](GameObject&, GameObject& hidden) { hidden.SetActive(true); }},
        {"added", [](GameObject& holder, GameObject&) { AddRecorder(holder); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenes->scenes["a"] = [](Scene& s) {
            AddRecorder(s.CreateObject("Holder")).SetEnabled(false);
            GameObject& hidden = s.CreateObject("Hidden");
            hidden.SetActive(false);
            AddRecorder(hidden);
        };
        engine.OpenScene("a");
        // Enough frames for the engine to find that nothing is waiting to start. A component
        // readied later has to announce itself, or its Start would never come.
        for (int i = 0; i < 3; ++i) Frame();
        Take();
        c.ready(*engine.activeScene()->Find("Holder"), *engine.activeScene()->Find("Hidden"));
        Frame();
        const auto calls = Take();
        // Exactly one: the component just readied starts, and the one that is still disabled or
        // hidden does not.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string& s) { return s.ends_with(".Start"); }),
                  1);
    }
}

TEST_F(FrameOrderTest, AnObjectThatAStartActivatesBehindItStartsInTheSameFrame) {
    scenes->scenes["a"] = [](Scene& s) {
        // Early is created before Late, so a single walk through the objects in order has already
        // passed it when Late's Start activates it. The engine has to look again before the frame
        // goes on.
        GameObject& early = s.CreateObject("Early");
        early.SetActive(false);
        AddRecorder(early);
        AddRecorder(s.CreateObject("Late")).onStart = [&early] { early.SetActive(true); };
    };
    engine.OpenScene("a");
    Frame(0.001f);
    const auto calls = Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Early.Start"), calls.end());
}

// Overrides Update only, in a base that the registered class does not repeat.
class Updating : public Component {
  public:
    void Update() override { gCalls.push_back(gameObject().name + ".Update"); }
};
// Declares no Update of its own, so a check that looked at this class alone would wrongly leave it
// out of the Update pass.
class InheritsUpdate : public Updating {};
void DescribeInheritsUpdate(ClassBuilder<InheritsUpdate>&) {}

// Records which component the services last prepared the GUI for, at the end of the pass.
class GuiPreparation : public Subsystem {
  public:
    // Overwritten for each component the pass prepares, so at the end it holds the last one, which
    // EndGuiPass keeps for the test to read after the frame.
    void BeforeComponentGui(Component& c) override { prepared = &c; }
    void EndGuiPass() override { atEnd = prepared; }
    Component* prepared = nullptr;
    Component* atEnd = nullptr;
};

TEST_F(FrameOrderTest, PassesSkipOnlyWhatAClassDoesNotOverride) {
    auto& gui = engine.services.Add(ServiceSlot::Other, std::make_unique<GuiPreparation>());
    Component* silent = nullptr;
    scenes->scenes["a"] = [&silent](Scene& s) {
        AddRecorder(s.CreateObject("A"));
        GameObject& b = s.CreateObject("B");
        // The component of B is the last one in the scene and draws no GUI, which makes it the one
        // a careless skip would lose.
        silent = &b.AddComponent(
            testing_support::MakeTestComponent("test.InheritsUpdate", &DescribeInheritsUpdate));
    };
    engine.OpenScene("a");
    Frame(0.01f);
    Take();
    Frame(0.001f);  // no fixed step due
    EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate", "A.OnGUI"}))
        << "an override in a base class counts";
    EXPECT_EQ(gui.atEnd, silent) << "the pass ends prepared for the last component, drawing or not";
    silent->SetEnabled(false);
    Frame(0.001f);
    // A disabled component is not prepared for, so the pass now ends with another one.
    EXPECT_NE(gui.atEnd, silent);
}

}  // namespace
