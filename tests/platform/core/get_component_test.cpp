// Components found by type: the answer stays right when the same components are asked about
// other types in turn, and for a class whose Component part does not start it.
#include <gtest/gtest.h>

#include "platform/core/scene.h"

namespace {

using namespace platform;

struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
// Listener first, so that the Component part of it sits further in.
class Ear : public Listener, public Component {};
class Plain : public Component {};

TEST(GetComponentTest, TypesAskedInTurnGetTheirOwnAnswers) {
    Scene scene("s");
    GameObject& root = scene.CreateObject("Root");
    GameObject& child = scene.CreateObject("Child", &root);
    Plain& plain = root.AddComponent<Plain>();
    Ear& ear = child.AddComponent<Ear>();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(child.GetComponent<Ear>(), &ear);
        EXPECT_EQ(child.GetComponent<Listener>(), static_cast<Listener*>(&ear));
        EXPECT_EQ(child.GetComponent<Plain>(), nullptr);
        EXPECT_EQ(root.GetComponent<Plain>(), &plain);
        EXPECT_EQ(root.GetComponent<Ear>(), nullptr);
        EXPECT_EQ(root.GetComponentsInChildren<Listener>(true),
                  std::vector<Listener*>{static_cast<Listener*>(&ear)});
        EXPECT_EQ(child.GetComponentInParent<Plain>(), &plain);
    }
}

}  // namespace
