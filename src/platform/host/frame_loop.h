#pragma once
#include "platform/core/engine.h"

namespace platform {

// One frame, in the engine's order:
//  1. input (already fixed by the host),  2. Start pass,  3. fixed physics steps,
//  4. Update,  5. repeated calls and routines,  6. Start pass for objects activated meanwhile,
//  7. LateUpdate,  8. rendering and the GUI pass,  9. end of frame (routines waiting for it,
//  destruction, scene change).
void RunFrame(Engine& engine, float frameSeconds);

}  // namespace platform
