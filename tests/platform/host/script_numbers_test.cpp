// Numbers in script steps: a count outside what the step can take is refused, never wrapped
// around into another count.
#include <gtest/gtest.h>

#include "platform/prefs/prefs.h"
#include "support/game_test.h"

namespace {

using nlohmann::json;

// Plays one JSON step per case in an open level and checks both whether it is refused and how many
// frames passed. A refused step must throw ScriptError and leave the frame count, the stored
// values and the touches as they were. The cases are a table, so a new limit needs only a new row.
struct StepCase {
    const char* name;
    const char* step;
    bool refused;
    int framesPlayed;
};

class ScriptNumbers : public testing_support::GameTest,
                      public testing::WithParamInterface<StepCase> {};

TEST_P(ScriptNumbers, AreTakenAsWrittenOrRefused) {
    Open("level_3");
    // Taken after Open, so frames spent on loading the level are not counted as the step's.
    const auto before = engine().timeState.frameCount;
    const json step = json::parse(GetParam().step);
    if (GetParam().refused)
        EXPECT_THROW(sim().Play(step), platform::ScriptError);
    else
        EXPECT_NO_THROW(sim().Play(step));
    EXPECT_EQ(engine().timeState.frameCount - before, GetParam().framesPlayed);
    // Holds for the accepted steps too, as none of them stores anything.
    EXPECT_EQ(engine().prefs->Dump(), json::object()) << "nothing refused reaches the store";
    EXPECT_TRUE(engine().input.touches.empty());
}

// The large numbers are chosen to look valid if cut to 32 bits: 4294967299 would become 3,
// 4294967298 would become 2, 4294968576 would become 1280, and 4294967296 would become 0. The
// accepted 0.05 seconds is 3 frames at 60 a second, while 1e10 seconds would be 6e11 frames, more
// than 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Simulator, ScriptNumbers,
    testing::Values(StepCase{"Frames", R"({"frames": 3})", false, 3},
                    StepCase{"FramesBeyond32Bits", R"({"frames": 4294967299})", true, 0},
                    StepCase{"NegativeFrames", R"({"frames": -1})", true, 0},
                    StepCase{"FractionOfAFrame", R"({"frames": 1.5})", true, 0},
                    StepCase{"Seconds", R"({"seconds": 0.05})", false, 3},
                    StepCase{"SecondsBeyondAnyFrameCount", R"({"seconds": 1e10})", true, 0},
                    StepCase{"FingerBeyond32Bits",
                             R"({"touch_begin": {"id": 4294967296, "x": 1, "y": 2}})", true, 0},
                    StepCase{"ButtonBeyond32Bits",
                             R"({"click": {"x": 1, "y": 2, "button": 4294967296}})", true, 0},
                    StepCase{"StoredNumberBeyond32Bits",
                             R"({"set_pref": {"key": "carpmak", "int": 4294967298}})", true, 0},
                    StepCase{"EmptyScreen", R"({"screen": {"width": 0, "height": 480}})", true, 0},
                    StepCase{"ScreenBeyond32Bits",
                             R"({"screen": {"width": 4294968576, "height": 720}})", true, 0},
                    StepCase{"StoredNumberWithAFraction",
                             R"({"set_pref": {"key": "carpmak", "int": 2.5}})", true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
