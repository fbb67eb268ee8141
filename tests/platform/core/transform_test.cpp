// A transform's world pose after every kind of change along its chain of parents: the local
// values written directly, a parent moved, a parent changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/scene.h"

namespace {

using namespace platform;

// The world matrix worked out from scratch along the chain.
Matrix4 FromScratch(const Transform& t) {
    Matrix4 local = glm::translate(Matrix4(1), t.localPosition) * glm::mat4_cast(t.localRotation) *
                    glm::scale(Matrix4(1), t.localScale);
    return t.parent() ? FromScratch(*t.parent()) * local : local;
}

Quaternion RotationFromScratch(const Transform& t) {
    return t.parent() ? RotationFromScratch(*t.parent()) * t.localRotation : t.localRotation;
}

TEST(TransformTest, TheWorldPoseFollowsEveryChangeAlongTheChain) {
    Scene scene("s");
    GameObject& root = scene.CreateObject("Root");
    GameObject& middle = scene.CreateObject("Middle", &root);
    GameObject& leaf = scene.CreateObject("Leaf", &middle);
    GameObject& other = scene.CreateObject("Other");
    other.transform().localPosition = {-5, 0, 2};
    leaf.transform().localPosition = {0, 1, 0};
    Transform& t = leaf.transform();

    const std::pair<std::string, std::function<void()>> changes[] = {
        {"nothing yet", [] {}},
        {"the root's position",
         [&] {
             root.transform().localPosition = {3, 0, 0};
         }},
        {"the root's rotation",
         [&] {
             root.transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"the middle's scale",
         [&] {
             middle.transform().localScale = {2, 2, 2};
         }},
        {"the leaf's own rotation",
         [&] {
             t.localRotation = Euler({10, 0, 0});
         }},
        {"the leaf set in the world",
         [&] {
             t.SetPosition({1, 2, 3});
         }},
        {"a move to another parent", [&] { scene.SetParent(middle, &other); }},
        {"the new parent's position",
         [&] {
             other.transform().localPosition = {0, 7, 0};
         }},
        {"a move to the root", [&] { scene.SetParent(leaf, nullptr); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // Read before the change too, so that a stale answer would be there to be returned.
        (void)t.localToWorldMatrix();
        (void)t.worldToLocalMatrix();
        change();
        EXPECT_EQ(t.localToWorldMatrix(), FromScratch(t));
        EXPECT_EQ(t.worldToLocalMatrix(), glm::inverse(FromScratch(t)));
        EXPECT_EQ(t.rotation(), RotationFromScratch(t));
        EXPECT_EQ(t.position(),
                  t.parent() ? Vector3(FromScratch(*t.parent()) * Vector4(t.localPosition, 1))
                             : t.localPosition);
    }
}

}  // namespace
