#pragma once
// The headless host: plays a scene frame by frame at a fixed frame time, with input from a
// script, and reports the game's state as JSON. The script format is documented in README.md.
#include <functional>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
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

class Simulator {
  public:
    Simulator(std::unique_ptr<Engine> engine, float frameSeconds = 1.0f / 60.0f);

    Engine& engine() { return *engine_; }
    float frameSeconds() const { return frameSeconds_; }

    // Opens the first scene; throws SceneError (or std::runtime_error) for bad content.
    void Open(const std::string& scene);
    void RunFrames(int frames);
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

  private:
    friend class Autopilot;
    void Frame();
    void Touch(const nlohmann::json& args, TouchPhase phase);
    // A finger down for one frame and up in the next; a mouse button likewise.
    void Tap(const nlohmann::json& args);
    void Click(const nlohmann::json& args);
    // Presses the GUI button of the last pass whose text or image name is `text`, at the
    // centre of its rectangle, by finger on a phone and by mouse elsewhere.
    void GuiPress(const std::string& text);
    // A step that a service plays (advertising loads, say); false when none knows `verb`.
    bool PlayServiceStep(const std::string& verb, const nlohmann::json& arg);
    void Expect(const nlohmann::json& args);
    nlohmann::json Select(const nlohmann::json& args, std::string& what) const;
    Vector2 PointOf(const nlohmann::json& args) const;
    GameObject& ObjectAt(const nlohmann::json& path) const;
    Component& ComponentOf(const nlohmann::json& args) const;
    void Trace();

    std::unique_ptr<Engine> engine_;
    float frameSeconds_;
    std::vector<nlohmann::json> snapshots_;
    std::vector<std::string> failures_;
    int checked_ = 0;
    int stepIndex_ = 0;
    nlohmann::json traced_;
    std::size_t tracedLogLines_ = 0;
};

}  // namespace platform
