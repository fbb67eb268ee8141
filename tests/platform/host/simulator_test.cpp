// The simulator as a program: bad content, the store shared by two runs.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/game_test.h"

namespace {

namespace fs = std::filesystem;

struct SimRun {
    int exitCode;
    bool signalled;
    std::string stdoutText;
    std::string stderrText;
};

SimRun Sim(const std::string& args) {
    fs::path err = fs::temp_directory_path() / ("roadhauler-sim-err-" + std::to_string(::getpid()));
    std::string command = std::string(ROADHAULER_SIM) + " " + args + " 2>" + err.string();
    FILE* pipe = popen(command.c_str(), "r");
    SimRun run{};
    std::array<char, 4096> buffer;
    while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        run.stdoutText.append(buffer.data(), n);
    int status = pclose(pipe);
    run.signalled = WIFSIGNALED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    run.stderrText.assign(std::istreambuf_iterator<char>(in), {});
    fs::remove(err);
    return run;
}

class SimulatorProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("roadhauler-sim-test-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    fs::path dir;
};

TEST_F(SimulatorProgram, BadSceneExitsWithOneLineNamingFileObjectAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "component 'Nope', field 'type'"},
        {R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "tiem": 1}]}]})",
         "field 'tiem'"},
        {R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "time": true}]}]})",
         "field 'time'"},
        {R"({"objects": [{"name": "L", "components": [{"type": "LevelManager", "tpause": "#X"}]}]})",
         "field 'tpause'"},
        {R"({"objects": [{"name": "L", "components": [)", "not valid JSON"},
        {R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})", "not valid JSON"},
    };
    for (auto [document, fragment] : cases) {
        Write(dir / "scenes/bad.json", document);
        SimRun run = Sim("--content " + testing_support::FixturePath("content") + " --scenes " +
                         (dir / "scenes").string() + " --scene bad --prefs :memory: --frames 1");
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.exitCode, 2) << document;
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find((dir / "scenes/bad.json").string()), std::string::npos)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find(fragment), std::string::npos) << run.stderrText;
    }
}

TEST_F(SimulatorProgram, ASecondRunReadsWhatTheFirstStored) {
    fs::path prefs = dir / "prefs.sqlite";
    Write(dir / "win.json", R"({"scene": "level_3", "steps": [
        {"set": {"object": "LevelManager", "component": "LevelManager", "field": "time", "value": 13}},
        {"seconds": 1},
        {"call": {"object": "LevelManager", "component": "LevelManager", "method": "Win"}}]})");
    Write(dir / "read.json", R"({"scene": "level_3", "steps": [
        {"expect": {"pref": "level3star", "equals": "2"}},
        {"expect": {"pref": "level4", "equals": "unlocked"}}]})");
    std::string common =
        "--content " + testing_support::FixturePath("content") + " --prefs " + prefs.string();
    SimRun win = Sim(common + " --script " + (dir / "win.json").string() + " --out " +
                     (dir / "out.json").string());
    ASSERT_EQ(win.exitCode, 0) << win.stderrText;
    SimRun read = Sim(common + " --script " + (dir / "read.json").string() + " --out " +
                      (dir / "out2.json").string());
    EXPECT_EQ(read.exitCode, 0) << read.stderrText;
    EXPECT_NE(read.stderrText.find("2 passed, 0 failed"), std::string::npos) << read.stderrText;
}

TEST_F(SimulatorProgram, FailedExpectationsAndBadStepsAreReported) {
    Write(dir / "fail.json", R"({"scene": "level_3", "steps": [
        {"expect": {"scene": true, "equals": "main_menu"}}]})");
    SimRun failed =
        Sim("--content " + testing_support::FixturePath("content") + " --prefs :memory: --script " +
            (dir / "fail.json").string() + " --out " + (dir / "o.json").string());
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(
        failed.stderrText.find("expected the active scene to be \"main_menu\", got \"level_3\""),
        std::string::npos)
        << failed.stderrText;

    Write(dir / "bad.json", R"({"scene": "level_3", "steps": [{"tap": {"at": "#Nowhere"}}]})");
    SimRun bad = Sim("--content " + testing_support::FixturePath("content") +
                     " --prefs :memory: --script " + (dir / "bad.json").string());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("step 1: no object 'Nowhere'"), std::string::npos)
        << bad.stderrText;
}

TEST_F(SimulatorProgram, AScriptScreenIsAPositiveSizeAsOnTheCommandLine) {
    for (const char* screen : {"[0, 720]", "[4294968576, 720]", "[1280, -720]"}) {
        Write(dir / "screen.json",
              std::string(R"({"scene": "level_3", "screen": )") + screen + "}");
        SimRun run = Sim("--content " + testing_support::FixturePath("content") +
                         " --prefs :memory: --script " + (dir / "screen.json").string());
        EXPECT_EQ(run.exitCode, 2) << screen;
        EXPECT_NE(run.stderrText.find("takes a positive width and height"), std::string::npos)
            << run.stderrText;
    }
}

TEST_F(SimulatorProgram, AScriptThatIsNotJsonOrNestsWithoutEndIsRefusedWithOneLine) {
    const std::pair<std::string, const char*> cases[] = {
        {R"({"steps": [)", "not valid JSON"},
        {R"({"steps": [{"frames": 1e400}]})", "not valid JSON"},
        {R"({"steps": [{"dump": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         "nests deeper than 64 levels"},
    };
    for (const auto& [script, message] : cases) {
        Write(dir / "script.json", script);
        SimRun run = Sim("--content " + testing_support::FixturePath("content") +
                         " --prefs :memory: --script " + (dir / "script.json").string());
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find((dir / "script.json").string() + ": " + message),
                  std::string::npos)
            << run.stderrText;
    }
}

}  // namespace
