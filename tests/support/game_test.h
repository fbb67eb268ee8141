#pragma once
// A small engine for component tests: memory store, the fixture scenes, and the game's
// shared values back at their program-start state.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/host/simulator.h"

namespace testing_support {

// Puts every value the game shares for the life of the program back to its initial state.
void ResetSharedValues();

std::string FixturePath(const std::string& relative);

// The game's level scenes, in the order of the autopilot's routes (tests/levels/routes.json).
std::vector<std::string> LevelNames();

// The game's own content with a level open, its first frame played: store in memory, shared
// values reset, Android, `width` x `height`.
std::unique_ptr<platform::Simulator> OpenGameLevel(const std::string& level, int width = 1280,
                                                   int height = 720);

// An engine on the fixture content (tests/fixtures), store in memory, 1280 x 720, Android.
std::unique_ptr<platform::Engine> MakeEngine(int width = 1280, int height = 720);

// How often the engine's sound service began the clip `name` (0 when never).
int SoundStarts(const platform::Engine& engine, const std::string& name);

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    // The simulator's fixed frame time; a test may set it before SetUp runs.
    float frameSeconds = 1.0f / 60.0f;
    platform::Simulator& sim() { return *sim_; }
    platform::Engine& engine() { return sim_->engine(); }
    void Open(const std::string& scene) { sim_->Open(scene); }
    // Opens the fixture scene `file` under another name (level_16 built from level_3.json).
    void OpenAs(const std::string& file, const std::string& name);
    // Opens a scene written in the test itself.
    void OpenDocument(const nlohmann::json& document, const std::string& name = "level_1");
    void Frames(int n) { sim_->RunFrames(n); }
    void Seconds(double s) { sim_->Play({{"seconds", s}}); }
    platform::GameObject& Object(const std::string& path);

  private:
    std::unique_ptr<platform::Simulator> sim_;
};

}  // namespace testing_support
