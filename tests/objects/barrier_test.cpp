/*
 * Plays a small gate scene and follows its cycle of rising, waiting, lowering and waiting again,
 * through the state name, the waiting flag and the angle of the animated bar. Timing is checked to
 * the frame, because a wait that ends in one frame changes the state only in the next. Other tests
 * change the timers, end the level, stop game time or take the bar away, and look at what still
 * runs.
 */
#include <gtest/gtest.h>

#include "level/level_manager.h"
#include "objects/barrier.h"
#include "platform/render/animation.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// A gate whose bar turns up by 80 degrees over 2 s and back down over 2 s.
const json kGate = json::parse(R"({"objects": [
  {"name": "Gate", "components": [{"type": "Barrier", "barrierTube": "#Gate/Tube"}],
   "children": [{"name": "Tube", "components": [{"type": "Animation", "clips": [
     {"name": "BarrierUp", "tracks": [{"property": "localEulerAngles", "keys": [[0, 0, 0, 0], [2, 0, 0, 80]]}]},
     {"name": "BarrierDown", "tracks": [{"property": "localEulerAngles", "keys": [[0, 0, 0, 80], [2, 0, 0, 0]]}]}
   ]}]}]}
]})");

class BarrierTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kGate);
    }
    objects::Barrier& Gate() { return *Object("Gate").GetComponent<objects::Barrier>(); }
    Animation& Tube() { return *Object("Gate/Tube").GetComponent<Animation>(); }
    float BarAngle() { return Object("Gate/Tube").transform().localEulerAngles().z; }
    // Plays frames up to the first one at game time `t` or later.
    void Until(double t) {
        while (Time::timeAsDouble() + kTimeEpsilon < t) Frames(1);
    }
};

TEST_F(BarrierTest, RisesAtOnceThenLowersAndRisesOnItsTimers) {
    Frames(1);
    EXPECT_EQ(Gate().barrierState, "up");
    EXPECT_TRUE(Gate().waiting);
    EXPECT_TRUE(Tube().IsPlaying("BarrierUp"));

    Seconds(1);
    // One second is half of the 2 s stroke, so the bar has turned half of its 80 degrees.
    EXPECT_NEAR(BarAngle(), 40, 1);
    // The wait started in the first frame and ends 5 s later, after that frame's update; the
    // next frame lowers the bar.
    Until(5 + 1 / 60.0);
    EXPECT_EQ(Gate().barrierState, "up");
    EXPECT_FALSE(Gate().waiting);
    Frames(1);
    EXPECT_EQ(Gate().barrierState, "down");
    EXPECT_TRUE(Tube().IsPlaying("BarrierDown"));
    EXPECT_NEAR(BarAngle(), 80, 0.5);

    // The second wait began in the frame at 5 + 2/60 s, when the bar started down, and runs 5 s
    // from there.
    Until(5 + 2 / 60.0 + 5);
    EXPECT_EQ(Gate().barrierState, "down");
    Frames(1);
    EXPECT_EQ(Gate().barrierState, "up");
    EXPECT_TRUE(Tube().IsPlaying("BarrierUp"));
    EXPECT_NEAR(BarAngle(), 0, 0.5);
    EXPECT_EQ(testing_support::SoundStarts(engine(), "barrier"), 3) << "the motor runs each stroke";
}

TEST_F(BarrierTest, TimersComeFromTheScene) {
    Frames(1);
    // Changed after the first frame, when the first wait is already running.
    Gate().timeDown = 1;
    Gate().timeUp = 2;
    Seconds(4.9);
    EXPECT_EQ(Gate().barrierState, "up") << "the first wait keeps the time it started with";
    Seconds(0.2);
    EXPECT_EQ(Gate().barrierState, "down");
    // The bar went down near 5.03 s and this brings the clock to about 6.1 s, so it is timeDown (1
    // s) that ends the low phase; a wait of timeUp (2 s) would still be holding it.
    Seconds(1);
    EXPECT_EQ(Gate().barrierState, "up");
}

TEST_F(BarrierTest, LevelEndFreezesTheBarHalfRaised) {
    Seconds(1);
    level::LevelManager::gameEnded = true;
    Frames(1);
    float frozen = BarAngle();
    EXPECT_NEAR(frozen, 40, 1);
    EXPECT_FALSE(Tube().isPlaying());
    // Long enough for the 5 s wait to run out and for two more phases, had they been allowed to
    // start.
    Seconds(12);
    EXPECT_EQ(BarAngle(), frozen);
    EXPECT_EQ(Gate().barrierState, "up") << "no new phase starts";
    EXPECT_FALSE(Gate().waiting) << "the running wait still finishes";
}

TEST_F(BarrierTest, PausedGameHoldsTheGate) {
    Seconds(1);
    float angle = BarAngle();
    // Scale 0 stops game time, which both the animation and the wait follow, so twenty seconds of
    // frames, well past the 5 s wait, change nothing.
    Time::SetTimeScale(0);
    Seconds(20);
    EXPECT_EQ(BarAngle(), angle);
    EXPECT_EQ(Gate().barrierState, "up");
    EXPECT_TRUE(Gate().waiting);
}

TEST_F(BarrierTest, AGateWithoutItsBarStillKeepsTime) {
    json gate = kGate;
    // Edits a copy of kGate, then opens it in place of the scene that SetUp opened.
    gate["objects"][0]["components"][0].erase("barrierTube");
    OpenDocument(gate);
    Seconds(5.1);
    EXPECT_EQ(Gate().barrierState, "down");
    // No check follows: the frame only has to get through the level's end with no bar to stop.
    level::LevelManager::gameEnded = true;
    Frames(1);
}

}  // namespace
