/*
 * Enters eight camera components in the registry under their class names, plus one alias that
 * gives the chase camera a second name.
 */
#include "cameras/components.h"

#include "cameras/camera_button.h"
#include "cameras/camera_shake.h"
#include "cameras/chase_camera.h"
#include "cameras/follow_camera.h"
#include "cameras/goal_camera.h"
#include "cameras/orbit_camera.h"
#include "cameras/touch_look.h"
#include "platform/core/registry.h"

namespace cameras {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<GoalCamera>("GoalCamera");
    registry.Add<CameraFraming>("CameraFraming");
    registry.Add<SmoothFollow3>("SmoothFollow3");
    registry.Add<camera>("camera");
    registry.Add<camerakontrolondis>("camerakontrolondis");
    // The alias below refers to this entry by its string, so the two must change together. Scenes
    // that say SmoothFollow2 get a smootfolowcamera; the class named SmoothFollow2 is not
    // registered here.
    registry.Add<smootfolowcamera>("smootfolowcamera");
    // The same chase camera, under the name some scenes use.
    registry.Alias("SmoothFollow2", "smootfolowcamera");
    registry.Add<touchlook>("touchlook");
    registry.Add<CameraShake>("CameraShake");
}

}  // namespace cameras
