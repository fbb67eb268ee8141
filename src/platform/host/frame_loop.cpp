/*
 * Drives the engine through one frame in a fixed order, starting newly activated objects before
 * LateUpdatePass runs.
 */
#include "platform/host/frame_loop.h"

namespace platform {

void RunFrame(Engine& engine, float frameSeconds) {
    engine.BeginFrame(frameSeconds);
    engine.StartPass();
    engine.FixedSteps();
    engine.UpdatePass();
    engine.RunScheduled();
    engine.StartPass();
    engine.LateUpdatePass();
    engine.RenderPass();
    engine.EndOfFrame();
}

}  // namespace platform
