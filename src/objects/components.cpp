/*
 * Ties ten component classes to the names that scene files use for them. Each string equals the
 * class name, not the header's, and must stay as the scenes spell it even if a class is renamed.
 */
#include "objects/components.h"

#include "objects/animate_uv.h"
#include "objects/barrier.h"
#include "objects/cargo_crash_detector.h"
#include "objects/coupling_point.h"
#include "objects/driving_lessons.h"
#include "objects/goal_trigger.h"
#include "objects/king_pin.h"
#include "objects/rotate.h"
#include "objects/scroll_speed.h"
#include "objects/trailer_hints.h"
#include "platform/core/registry.h"

namespace objects {

// A new component needs its header and a line here; capitals sort before small letters.
void RegisterComponents(platform::Registry& registry) {
    registry.Add<Barrier>("Barrier");
    registry.Add<DrivingLessons>("DrivingLessons");
    registry.Add<Rotate>("Rotate");
    registry.Add<SetScrollSpeed>("SetScrollSpeed");
    registry.Add<TrailerHints>("TrailerHints");
    registry.Add<animate_uv>("animate_uv");
    registry.Add<arabacarpma>("arabacarpma");
    registry.Add<enganche>("enganche");
    registry.Add<k_yeredustu>("k_yeredustu");
    registry.Add<pernorey>("pernorey");
}

}  // namespace objects
