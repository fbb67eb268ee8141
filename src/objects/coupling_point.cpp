/*
 * Holds state only: publishes the coupled flag and runs nothing each frame.
 */
#include "objects/coupling_point.h"

#include "platform/core/registry.h"

namespace objects {

void enganche::Describe(platform::ClassBuilder<enganche>& c) {
    c.field("acoplado", &enganche::acoplado);
}

}  // namespace objects
