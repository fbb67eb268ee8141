#include "cameras/components.h"

#include "cameras/GoalCamera.h"
#include "cameras/SmoothFollow2.h"
#include "cameras/SmoothFollow3.h"
#include "cameras/camera.h"
#include "cameras/camerakontrolondis.h"
#include "cameras/smootfolowcamera.h"
#include "cameras/touchlook.h"
#include "platform/scene/registry.h"

namespace cameras {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<GoalCamera>("GoalCamera");
    registry.Add<CameraFraming>("CameraFraming");
    registry.Add<SmoothFollow2>("SmoothFollow2");
    registry.Add<SmoothFollow3>("SmoothFollow3");
    registry.Add<camera>("camera");
    registry.Add<camerakontrolondis>("camerakontrolondis");
    registry.Add<smootfolowcamera>("smootfolowcamera");
    registry.Add<touchlook>("touchlook");
}

}  // namespace cameras
