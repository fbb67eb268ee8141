#include "driving/components.h"

#include "driving/DashBoard.h"
#include "driving/DashBoardLayout.h"
#include "driving/MobileCarController.h"
#include "driving/TruckSounds.h"
#include "driving/elfreni.h"
#include "driving/kontrolmobile.h"
#include "driving/wheelnew.h"
#include "platform/scene/registry.h"

namespace driving {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<DashBoard>("DashBoard");
    registry.Add<DashBoardLayout>("DashBoardLayout");
    registry.Add<MobileCarController>("MobileCarController");
    registry.Add<TruckSounds>("TruckSounds");
    registry.Add<elfreni>("elfreni");
    registry.Add<kontrolmobile>("kontrolmobile");
    registry.Add<wheelnew>("wheelnew");
}

}  // namespace driving
