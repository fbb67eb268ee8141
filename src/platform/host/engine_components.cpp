/*
 * Fills a registry with component classes, pairing each C++ type with the text name that a lookup
 * uses to find it. Nothing is created here: the templated Add ties name and type together, and
 * components of these types come into being elsewhere.
 */
#include "platform/host/engine_components.h"

#include "platform/core/registry.h"
#include "platform/physics/joints.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animation.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/screen/screen_elements.h"
#include "platform/screen/screen_placement.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/drivetrain.h"

namespace platform {

// The strings belong to the data format, since scene files name components by them. Renaming a C++
// type is harmless while its string stays as it is; changing a string leaves files that use the
// old name without a match.
void RegisterComponents(platform::Registry& registry) {
    registry.Add<Rigidbody>("Rigidbody");
    registry.Add<BoxCollider>("BoxCollider");
    registry.Add<SphereCollider>("SphereCollider");
    registry.Add<CapsuleCollider>("CapsuleCollider");
    registry.Add<MeshCollider>("MeshCollider");
    registry.Add<WheelCollider>("WheelCollider");
    registry.Add<FixedJoint>("FixedJoint");
    registry.Add<HingeJoint>("HingeJoint");
    registry.Add<ConfigurableJoint>("ConfigurableJoint");
    registry.Add<Animation>("Animation");
    registry.Add<Camera>("Camera");
    registry.Add<Light>("Light");
    registry.Add<MeshFilter>("MeshFilter");
    registry.Add<MeshRenderer>("MeshRenderer");
    registry.Add<ScreenTexture>("ScreenTexture");
    registry.Add<ScreenText>("ScreenText");
    registry.Add<TextMesh>("TextMesh");
    registry.Add<ScreenPlacement>("ScreenPlacement");
    registry.Add<HideWhilePaused>("HideWhilePaused");
    registry.Add<AxisCarController>("AxisCarController");
    registry.Add<MouseCarController>("MouseCarController");
    registry.Add<VehicleSetup>("VehicleSetup");
    registry.Add<Drivetrain>("Drivetrain");
}

}  // namespace platform
