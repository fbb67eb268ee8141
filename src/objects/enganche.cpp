/*
 * Declares the name and field of enganche through an object built during static initialisation.
 */
#include "objects/enganche.h"

#include "platform/scene/registry.h"

namespace objects {

namespace {
const platform::Registration<enganche> kRegistration("enganche", [](auto& c) {
    c.field("acoplado", &enganche::acoplado);
});
}  // namespace

}  // namespace objects
