/*
 * Ties the effect classes to the names by which scenes refer to them, so a renamed class must keep
 * its string. ImageEffectBase is absent because it serves as a base, and glow_effect.h supplies
 * three of the classes.
 */
#include "effects/components.h"

#include "effects/combine_children.h"
#include "effects/edge_flash.h"
#include "effects/effect_controller.h"
#include "effects/glow_effect.h"
#include "effects/motion_blur_edge.h"
#include "effects/screen_shot.h"
#include "platform/core/registry.h"

namespace effects {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<CombineChildren>("CombineChildren");
    registry.Add<EffectController>("EffectController");
    registry.Add<GlowEffect>("GlowEffect");
    registry.Add<ColorCorrectionEffect>("ColorCorrectionEffect");
    registry.Add<Generate2DReflection>("Generate2DReflection");
    registry.Add<MotionBlurEdge>("MotionBlurEdge");
    registry.Add<screen_shot>("screen_shot");
    registry.Add<EdgeFlash>("EdgeFlash");
}

}  // namespace effects
