// Services found by type, as the list of services changes.
#include "platform/core/services.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Two empty classes are enough, as a lookup goes by type alone.
class Sound : public Subsystem {};
class Physics : public Subsystem {};

// A remembered answer, even "none", must not outlast a change to the list.
TEST(ServicesTest, ALookupFollowsTheListAsServicesComeAndGo) {
    Services services;
    EXPECT_EQ(services.Get<Sound>(), nullptr);
    Sound& sound = services.Add(ServiceSlot::Audio, std::make_unique<Sound>());
    EXPECT_EQ(services.Get<Sound>(), &sound) << "added after a lookup that found none";
    EXPECT_EQ(services.Get<Physics>(), nullptr);
    // Destroys the service, so the reference sound must not be used after this.
    services.Remove<Sound>();
    EXPECT_EQ(services.Get<Sound>(), nullptr) << "removed";

    Services other;
    Sound& second = other.Add(ServiceSlot::Audio, std::make_unique<Sound>());
    // Same type and slot in both lists, so only the list itself can tell them apart.
    services.Add(ServiceSlot::Audio, std::make_unique<Sound>());
    EXPECT_EQ(other.Get<Sound>(), &second) << "each list answers for itself";
    EXPECT_NE(services.Get<Sound>(), &second);
    other.Clear();
    EXPECT_EQ(other.Get<Sound>(), nullptr);
}

}  // namespace
