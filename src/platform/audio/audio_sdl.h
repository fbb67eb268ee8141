#pragma once
// The desktop's sound: SDL's audio device, fed by the engine's mixer from SDL's audio thread.
#include <memory>

#include "platform/audio/audio.h"

namespace platform {

class Log;

// Opens the default output device. Without one (no sound card, SDL_AUDIODRIVER=dummy that
// cannot start, a server that refuses), logs one line and returns null: the game plays silently.
std::unique_ptr<AudioBackend> MakeSdlAudioBackend(Mixer& mixer, Log& log);

}  // namespace platform
