/*
 * Binds the driving component classes to the names under which scenes refer to them. A new
 * component of this folder needs its header included here and a line in the function below.
 */
#include "driving/components.h"

#include "driving/cargo_load.h"
#include "driving/dashboard.h"
#include "driving/dashboard_layout.h"
#include "driving/handbrake_display.h"
#include "driving/impact_meter.h"
#include "driving/mobile_car_controller.h"
#include "driving/parking_aid.h"
#include "driving/reversing_guide.h"
#include "driving/steering_wheel.h"
#include "driving/truck_sounds.h"
#include "driving/wheel_model.h"
#include "platform/core/registry.h"

namespace driving {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<DashBoard>("DashBoard");
    registry.Add<DashBoardLayout>("DashBoardLayout");
    registry.Add<MobileCarController>("MobileCarController");
    registry.Add<TruckSounds>("TruckSounds");
    // Names such as this one are spelled as the scene files have them, so respelling one means
    // changing the scenes as well.
    registry.Add<elfreni>("elfreni");
    registry.Add<kontrolmobile>("kontrolmobile");
    registry.Add<wheelnew>("wheelnew");
    registry.Add<CargoLoad>("CargoLoad");
    registry.Add<ImpactMeter>("ImpactMeter");
    registry.Add<ReversingGuide>("ReversingGuide");
    registry.Add<ParkingAid>("ParkingAid");
}

}  // namespace driving
