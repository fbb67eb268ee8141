/*
 * Plays the clips of a small door scene and checks the pose they leave on its transforms. A test
 * starts a clip, lets game time pass with Seconds, then compares the transform with a value worked
 * out from the keys. The last test needs no running game: it builds a scene from a faulty document
 * and checks the error text.
 */
#include <gtest/gtest.h>

#include "platform/render/animation.h"
#include "platform/scene/loader.h"
#include "support/game_test.h"

namespace {

using namespace platform;
using nlohmann::json;

// A door whose leaf swings open over 2 s; "Shake" loops and "Bob" swings to and fro.
const json kDoor = json::parse(R"({"objects": [
  {"name": "Door", "components": [{"type": "Animation", "playAutomatically": false, "clips": [
    {"name": "Open", "tracks": [
      {"path": "Leaf", "property": "localEulerAngles", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]]},
      {"path": "Leaf", "property": "localPosition", "keys": [[0, 0, 0, 0], [1, 0, 1, 0], [2, 0, 1, 0]]}]},
    {"name": "Shake", "wrapMode": "Loop", "tracks": [
      {"property": "localPosition", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]},
    {"name": "Bob", "wrapMode": "PingPong", "tracks": [
      {"property": "localScale", "keys": [[0, 1, 1, 1], [1, 2, 1, 1]]}]}]}],
   "children": [{"name": "Leaf"}]}
]})");

class AnimationTest : public testing_support::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        OpenDocument(kDoor);
        Frames(1);
    }
    // Looked up anew on each call, so it also finds the new door after a test opens another
    // document.
    Animation& Door() { return *Object("Door").GetComponent<Animation>(); }
    Transform& Leaf() { return Object("Door/Leaf").transform(); }
};

TEST_F(AnimationTest, PlaysOnGameTimeAndKeepsItsLastPose) {
    ASSERT_TRUE(Door().Play("Open"));
    EXPECT_TRUE(Door().IsPlaying("Open"));
    Seconds(0.5);
    // A quarter of the 2 s has passed: 90 * 0.5 / 2 = 22.5. The position track has its second key
    // at 1 s, so it is already halfway.
    EXPECT_NEAR(Leaf().localEulerAngles().y, 22.5f, 0.01f);
    EXPECT_NEAR(Leaf().localPosition.y, 0.5f, 0.01f);

    Time::SetTimeScale(0);
    Seconds(3);
    EXPECT_NEAR(Leaf().localEulerAngles().y, 22.5f, 0.01f) << "a paused game stands still";
    EXPECT_TRUE(Door().isPlaying());
    Time::SetTimeScale(1);

    // Together with the first 0.5 s this passes the clip's end at 2 s.
    Seconds(2);
    EXPECT_FALSE(Door().isPlaying()) << "a clip that plays once ends";
    EXPECT_NEAR(Leaf().localEulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(Leaf().localPosition.y, 1, 1e-5f);

    // Playing again starts from the beginning at once.
    Door().Play("Open");
    // No frame has run since Play, so Play itself must apply the first pose.
    EXPECT_NEAR(Leaf().localEulerAngles().y, 0, 0.01f);
}

TEST_F(AnimationTest, StopLeavesThePoseWhereItWas) {
    Door().Play("Open");
    Seconds(1);
    Door().Stop();
    Seconds(1);
    // Stopped at 1 of 2 s, so half of 90; the second after Stop adds nothing.
    EXPECT_NEAR(Leaf().localEulerAngles().y, 45, 0.01f);
    EXPECT_FALSE(Door().isPlaying());
}

TEST_F(AnimationTest, WrapModesRepeat) {
    Door().Play("Shake");
    // The clip lasts 1 s, so 1.25 s is 0.25 into the second round.
    Seconds(1.25);
    EXPECT_NEAR(Object("Door").transform().localPosition.x, 0.25f, 0.02f);
    EXPECT_TRUE(Door().IsPlaying("Shake"));

    Door().Play("Bob");
    EXPECT_FALSE(Door().IsPlaying("Shake")) << "one clip plays at a time";
    // Bob turns back after 1 s, so at 1.5 s it is at 0.5 on the way down, between scale 1 and 2.
    Seconds(1.5);
    EXPECT_NEAR(Object("Door").transform().localScale.x, 1.5f, 0.02f);
}

TEST_F(AnimationTest, AnUnknownClipIsReportedAndNothingPlays) {
    EXPECT_FALSE(Door().Play("Slam"));
    EXPECT_FALSE(Door().isPlaying());
    EXPECT_EQ(engine().log.Lines().back().text,
              "The animation state Slam could not be played because it couldn't be found!");
}

TEST_F(AnimationTest, PlaysItsClipAutomaticallyWhenAsked) {
    // A copy, so the shared document stays as it is for the other tests.
    json door = kDoor;
    door["objects"][0]["components"][0]["playAutomatically"] = true;
    door["objects"][0]["components"][0]["clip"] = "Shake";
    OpenDocument(door);
    Frames(1);
    EXPECT_TRUE(Door().IsPlaying("Shake"));
    EXPECT_EQ(DumpComponent(Door())["playing"], "Shake");
}

TEST(AnimationClipFile, KeysOutOfOrderAreRefused) {
    Engine engine;
    Scene scene("s");
    json doc = json::parse(R"({"objects": [{"name": "Door", "components": [{"type": "Animation",
      "clips": [{"name": "Open", "tracks": [{"keys": [[1, 0, 0, 0], [0, 1, 1, 1]]}]}]}]}]})");
    try {
        BuildScene(doc, "s.json", scene, nullptr);
        // Reached only when the document is accepted, with its key at 1 s before the one at 0 s.
        FAIL();
    } catch (const SceneError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "s.json: object 'Door', component 'Animation', field 'clips': track 0: keys must "
                  "come in order of time");
    }
}

}  // namespace
