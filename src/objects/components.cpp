#include "objects/components.h"

#include "objects/Barrier.h"
#include "objects/Rotate.h"
#include "objects/SetScrollSpeed.h"
#include "objects/animate_uv.h"
#include "objects/arabacarpma.h"
#include "objects/enganche.h"
#include "objects/k_yeredustu.h"
#include "objects/pernorey.h"
#include "platform/scene/registry.h"

namespace objects {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<Barrier>("Barrier");
    registry.Add<Rotate>("Rotate");
    registry.Add<SetScrollSpeed>("SetScrollSpeed");
    registry.Add<animate_uv>("animate_uv");
    registry.Add<arabacarpma>("arabacarpma");
    registry.Add<enganche>("enganche");
    registry.Add<k_yeredustu>("k_yeredustu");
    registry.Add<pernorey>("pernorey");
}

}  // namespace objects
