// The simulator as a program: bad content, bad scripts and options, what needs the desktop's
// backends, its help.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/simulator.h"
#include "support/game_test.h"
#include "support/sim_run.h"

namespace {

namespace fs = std::filesystem;

using testing_support::Sim;
using testing_support::SimRun;

// Starts the simulator as a child process and judges it by its exit code, its output and whether a
// signal ended it. Scripts and scenes are written into a scratch directory named after this
// process's id.
class SimulatorProgram : public testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("roadhauler-sim-test-" + std::to_string(::getpid()));
        // Makes the parent directory as well, which the scripts are written straight into; scenes
        // is the folder passed with --scenes.
        fs::create_directories(dir / "scenes");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary and closes at the end of the statement, so the child reads a
    // complete file. Writing to the same name again replaces the old text.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    fs::path dir;
};

// Each case pairs a scene with a fragment its error must contain: an unknown component type, a
// misspelled field, a value of the wrong type, a "#X" with no such object in the scene, a document
// cut short, and 1e400, which is too large for a double and is reported as invalid JSON.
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
        // Checked apart from the exit code, so that a crash is told from a refusal.
        EXPECT_FALSE(run.signalled);
        EXPECT_EQ(run.exitCode, 2) << document;
        // One newline means one line of error, with no stack of follow-up messages after it.
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find((dir / "scenes/bad.json").string()), std::string::npos)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find(fragment), std::string::npos) << run.stderrText;
    }
}

// Scripts and plain options go through the same checks: no crash, exit code 2, and a single line
// holding the expected message. The scripts are first turned into --script arguments so that one
// loop can run them all.
TEST_F(SimulatorProgram, HostileScriptsAndOptionsAreRefusedWithOneClearLine) {
    // Covers wrong types, values out of range and steps that are invalid in themselves. 1e300 is a
    // valid number but no usable frame time. Step numbers in the messages count from 1, so the
    // lone load_scene is "step 1".
    const std::pair<std::string, const char*> scripts[] = {
        {R"({"dt": "x"})", "the script's \"dt\" takes a frame time"},
        {R"({"dt": null})", "the script's \"dt\" takes a frame time"},
        {R"({"dt": 1e300})", "the script's \"dt\" takes a frame time"},
        {R"({"platform": 5})", "the script's \"platform\" takes android"},
        {R"({"scene": 7})", "the script's \"scene\" takes a name"},
        {R"({"settings": []})", "the script's \"settings\" takes an object"},
        {R"({"insets": {"left": -1}})", "\"left\" takes a whole number from 0"},
        {R"({"insets": {"middle": 3}})", "insets have no side \"middle\""},
        {R"({"scene": "level_3", "steps": [{"time_scale": 1e30}, {"seconds": 1}]})",
         "\"time_scale\" takes a number from 0 to 100"},
        {R"({"scene": "level_3", "steps": [{"load_scene": 4}]})",
         "step 1: \"load_scene\": type must be string, but is number"},
        {R"({"scene": "level_3", "steps": [{"frames": 1, "tap": {"x": 1, "y": 1}}]})",
         "step 1: a step holds one verb, not 2 (frames, tap)"},
        {R"({"scene": "level_3", "steps": [{"touch_begin": {"id": 0, "x": 5, "y": 5}}, {"touch_end": {"id": 0}}]})",
         "step 2: finger 0 lifts in the frame it went down: play a frame first, or tap"},
    };
    std::vector<std::pair<std::string, const char*>> runs;
    for (const auto& [script, message] : scripts) {
        // runs grows by one each round, so its size numbers the files: script0.json, script1.json
        // and so on. The names must differ because the files are not read until the loop at the
        // end.
        const fs::path file = dir / ("script" + std::to_string(runs.size()) + ".json");
        Write(file, script);
        runs.push_back({"--script " + file.string(), message});
    }
    // From here on the fault is on the command line itself. "inf" may parse as a number, but it
    // lies outside the range of 0.0001 to 1.
    runs.push_back({"--frames -5", "--frames takes a count of 0 or more, not -5"});
    runs.push_back({"--dt inf", "--dt takes a frame time from 0.0001 to 1 seconds"});
    runs.push_back({"--dt 1e8", "--dt takes a frame time from 0.0001 to 1 seconds"});
    // Three values where four are needed; the next entry has four but a negative one. Both get the
    // same message.
    runs.push_back({"--insets 132,132,0", "--insets takes LEFT,RIGHT,TOP,BOTTOM"});
    runs.push_back({"--insets 132,-1,0,0", "--insets takes LEFT,RIGHT,TOP,BOTTOM"});
    // What the core alone cannot do; it touches no file and draws nothing.
    runs.push_back({"--screenshot " + (dir / "shot.png").string(),
                    "--render and --screenshot need OpenGL: roadhauler-sim-desktop does"});
    // The shared arguments below already hold "--prefs :memory:". This one comes after it and has
    // to win for the message to appear, so args must stay at the end of the command.
    runs.push_back({"--prefs " + (dir / "prefs.sqlite").string(),
                    "--prefs FILE needs the SQLite store: roadhauler-sim-desktop does"});
    runs.push_back({"--reach-internet", "--reach-internet needs a network"});
    for (const auto& [args, message] : runs) {
        SimRun run = Sim("--content " + testing_support::FixturePath("content") +
                         " --prefs :memory: --scene level_3 " + args);
        EXPECT_FALSE(run.signalled) << args;
        EXPECT_EQ(run.exitCode, 2) << args;
        EXPECT_EQ(std::count(run.stderrText.begin(), run.stderrText.end(), '\n'), 1)
            << run.stderrText;
        EXPECT_NE(run.stderrText.find(message), std::string::npos) << run.stderrText;
        // The JSON library puts this text in its own exception messages. Its absence shows that
        // the error was put into the simulator's words.
        EXPECT_EQ(run.stderrText.find("json.exception"), std::string::npos) << run.stderrText;
    }
}

// Tells the two kinds of failure apart: exit code 1 when the script ran but an expectation did not
// hold, 2 when a step could not be carried out.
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

    // The "#" marks a reference to an object and is not part of its name, so the message speaks of
    // 'Nowhere'.
    Write(dir / "bad.json", R"({"scene": "level_3", "steps": [{"tap": {"at": "#Nowhere"}}]})");
    SimRun bad = Sim("--content " + testing_support::FixturePath("content") +
                     " --prefs :memory: --script " + (dir / "bad.json").string());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.stderrText.find("step 1: no object 'Nowhere'"), std::string::npos)
        << bad.stderrText;
}

// Once the game quits no frame plays: a step that would play one is refused, not left to fail
// on what the missing frame did not do. The state goes to standard output for "--out -".
TEST_F(SimulatorProgram, StepsAfterAQuitAreRefusedAndDashOutIsStandardOutput) {
    // Left open on purpose: the steps array and the outer object are not closed, so each script
    // below can end it or add a step first. It holds three steps.
    const std::string quit = R"({"scene": "internetkontrol",
        "settings": {"probeUrl": "http://127.0.0.1:1/"}, "steps": [
        {"frames": 2}, {"gui_press": "EXIT"}, {"expect": {"state": "/quitRequested", "equals": true}})";
    Write(dir / "quit.json", quit + "]}");
    // Adds a fourth step after the quit, which is why the message below says "step 4".
    Write(dir / "after.json", quit + R"(, {"touch_begin": {"id": 0, "x": 5, "y": 5}}]})");
    // Uses the content two levels above the fixtures, not the fixture content the other tests run
    // on.
    const std::string content =
        "--content " + testing_support::FixturePath("../../content") + " --prefs :memory: ";
    SimRun quits = Sim(content + "--out - --script " + (dir / "quit.json").string());
    EXPECT_EQ(quits.exitCode, 0) << quits.stderrText;
    EXPECT_EQ(nlohmann::json::parse(quits.stdoutText)["quitRequested"], true);
    // If "-" were taken as a file name, a file called that would turn up in the working directory.
    EXPECT_FALSE(fs::exists("-"));
    SimRun after = Sim(content + "--script " + (dir / "after.json").string());
    EXPECT_EQ(after.exitCode, 2);
    EXPECT_NE(after.stderrText.find(
                  "step 4: \"touch_begin\" comes after the game quit; only expect, dump and "
                  "comment may"),
              std::string::npos)
        << after.stderrText;
}

TEST_F(SimulatorProgram, AScriptScreenIsAPositiveSizeAsOnTheCommandLine) {
    // 4294968576 is 2^32 + 1280. Cut down to 32 bits it would become 1280 and pass as a valid
    // width, so the size has to be checked before it is narrowed.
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

// The third case is 100000 arrays inside one another. Its brackets balance, so depth is its only
// fault; without the limit of 64, recursion that deep could exhaust the stack, which the check for
// a signal would show.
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
        // The message must follow the file's path and a colon directly, so this also fixes the
        // form of the line, not just its parts.
        EXPECT_NE(run.stderrText.find((dir / "script.json").string() + ": " + message),
                  std::string::npos)
            << run.stderrText;
    }
}

}  // namespace

namespace {

// The steps of --help as README rows: "| `usage` | what it does |".
std::vector<std::string> HelpRows(const std::string& help) {
    std::vector<std::string> rows;
    // Starts at the heading of the steps, so the options listed before it are not taken for steps.
    // If the heading is not found, substr throws and the test fails.
    std::istringstream in(help.substr(help.find("script steps")));
    std::string line, usage;
    // Drops the rest of the heading line.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // The indent tells the lines apart: 2 spaces start a step's usage, 6 its description. "
        // frames N" followed by "      plays N frames" gives "| `frames N` | plays N frames |". A
        // blank line gives npos and matches neither.
        const std::size_t text = line.find_first_not_of(' ');
        if (text == 2) usage = line.substr(2);
        // usage stays set until the next one, so each line indented by 6 becomes a row of its own.
        // A description wrapped over two lines would give two rows.
        if (text == 6) rows.push_back("| `" + usage + "` | " + line.substr(6) + " |");
    }
    return rows;
}

// The rows of the README's table of steps.
std::vector<std::string> ReadmeRows() {
    // The README is looked for beside the content directory. If it can't be opened, the result is
    // empty and the comparison with the help fails.
    std::ifstream in(fs::path(ROADHAULER_CONTENT) / ".." / "README.md");
    std::vector<std::string> rows;
    std::string line;
    // The empty body only moves the stream to just after the table's header, which must match to
    // the letter, or to the end of the file.
    while (std::getline(in, line) && line != "| step | what it does |") {
    }
    std::getline(in, line);  // |---|---|
    while (std::getline(in, line) && line.starts_with("| ")) rows.push_back(line);
    return rows;
}

}  // namespace

// Whoever adds or rewords a step has to change the help and the README together, since the rows
// are compared as text.
TEST_F(SimulatorProgram, HelpListsEveryStepAsTheReadmeDoes) {
    SimRun run = Sim("--help");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    const std::vector<std::string> help = HelpRows(run.stdoutText);
    // The help shows one step more than BuiltInSteps() returns. This also fails if a step's
    // description takes up more than one row.
    EXPECT_EQ(help.size(), platform::Simulator::BuiltInSteps().size() + 1) << "and the autopilot";
    // Compares the order as well: the same rows in another sequence fail.
    EXPECT_EQ(help, ReadmeRows());
}
