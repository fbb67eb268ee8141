#pragma once
// The headless host: plays a scene frame by frame at a fixed frame time, with input from a
// script, and reports the game's state as JSON. The script format is documented in README.md.
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/engine.h"

namespace platform {

// A script step that cannot be played (bad shape, unknown object or key).
class ScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a script; throws ScriptError for text that is not JSON or that nests without end.
nlohmann::json ParseScript(std::istream& in);

// What a script says besides its steps; absent keys stay empty.
struct ScriptHead {
    std::optional<std::string> scene;
    std::optional<std::pair<int, int>> screen;
    std::optional<ScreenInsets> insets;
    std::optional<RuntimePlatform> platform;
    std::optional<std::string> ads;
    std::optional<float> dt;
    nlohmann::json settings = nlohmann::json::object();  // build settings to override
};
// Throws ScriptError naming the key that is unknown or holds the wrong kind of value.
ScriptHead ReadScriptHead(const nlohmann::json& script);
// {"left": 132, "right": 132, "top": 0, "bottom": 0}, each side optional and at least 0;
// throws ScriptError otherwise.
ScreenInsets ReadInsets(const nlohmann::json& insets);

// A json library message without its "[json.exception...]" tag.
std::string PlainJsonMessage(const nlohmann::json::exception& e);

class Simulator;

// One verb of a script: the key that names it, how a script writes it, what it does, and the
// function that plays its argument (throwing ScriptError when it cannot).
struct ScriptStep {
    std::string verb;
    std::string usage;
    std::string what;
    std::function<void(Simulator&, const nlohmann::json&)> play;
};

class Simulator {
  public:
    Simulator(std::unique_ptr<Engine> engine, float frameSeconds = 1.0f / 60.0f);

    Engine& engine() { return *engine_; }
    float frameSeconds() const { return frameSeconds_; }

    // Opens the first scene; throws SceneError (or std::runtime_error) for bad content.
    void Open(const std::string& scene);
    void RunFrames(int frames);
    // The frames that `seconds` of the simulator's clock take; throws ScriptError, naming
    // `what`, for a count that is negative, not a number or beyond what can be played.
    int FramesIn(const nlohmann::json& seconds, const std::string& what) const;
    // Plays one script step; throws ScriptError for a step it cannot play.
    void Play(const nlohmann::json& step);
    // Plays every step of a script's "steps" array, naming the step in errors.
    void PlayAll(const nlohmann::json& steps);

    nlohmann::json State() const;
    const std::vector<nlohmann::json>& snapshots() const { return snapshots_; }
    const std::vector<std::string>& failures() const { return failures_; }
    int expectationsChecked() const { return checked_; }

    // Called with a line for each visible change after a frame (the demo's narration).
    std::function<void(const std::string&)> trace;

    // The simulator's own verbs, in the order the README lists them.
    static const std::vector<ScriptStep>& BuiltInSteps();
    // A step of a program's own (the autopilot), played after the built-in verbs.
    void AddStep(ScriptStep step);
    // The steps' usage lines, as --help prints them.
    static std::string StepsHelp(const std::vector<ScriptStep>& steps);

    // For the steps a program adds: one frame, a finger, the object at a path and the value
    // an expectation selects.
    void Frame();
    void Touch(const nlohmann::json& args, TouchPhase phase);
    GameObject& ObjectAt(const nlohmann::json& path) const;
    nlohmann::json Select(const nlohmann::json& args, std::string& what) const;

  private:
    struct Steps;  // the built-in verbs' players
    static const std::vector<ScriptStep> kBuiltInSteps;

    // A finger down for one frame and up in the next; a mouse button likewise.
    void Tap(const nlohmann::json& args);
    void Click(const nlohmann::json& args);
    // Presses the GUI button of the last pass whose text or image name is `text`, at the
    // centre of its rectangle, by finger on a phone and by mouse elsewhere.
    void GuiPress(const std::string& text);
    // A step that a service plays (advertising loads, say); false when none knows `verb`.
    bool PlayServiceStep(const std::string& verb, const nlohmann::json& arg);
    void Expect(const nlohmann::json& args);
    Vector2 PointOf(const nlohmann::json& args) const;
    Component& ComponentOf(const nlohmann::json& args) const;
    // Prints what changed on screen and in the store since the last frame, and the new log lines.
    void Trace();
    nlohmann::json Noticeable() const;
    void TraceChanges(const nlohmann::json& now, const std::string& when) const;

    std::unique_ptr<Engine> engine_;
    float frameSeconds_;
    std::vector<nlohmann::json> snapshots_;
    std::vector<std::string> failures_;
    int checked_ = 0;
    int stepIndex_ = 0;
    std::string playingVerb_;
    nlohmann::json traced_;
    std::vector<ScriptStep> steps_ = kBuiltInSteps;
    std::size_t tracedLogLines_ = 0;
};

}  // namespace platform
