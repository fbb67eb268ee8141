#include "platform/audio/audio_sdl.h"

#include <span>
#include <string>

#include <SDL2/SDL.h>

#include "platform/base/log.h"

namespace platform {

namespace {

constexpr int kOutputRate = 44100;
// About 23 ms at 44.1 kHz: short enough for a tap to sound at once, long enough not to starve.
constexpr Uint16 kBufferFrames = 1024;

class SdlAudioBackend : public AudioBackend {
  public:
    explicit SdlAudioBackend(Mixer& mixer) : mixer_(mixer) {}
    ~SdlAudioBackend() override {
        if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* name() const override { return "sdl"; }

    // Empty when the device is open, else what went wrong.
    std::string Open() {
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_F32SYS;
        want.channels = 1;  // SDL spreads mono over the device's channels
        want.samples = kBufferFrames;
        want.callback = &SdlAudioBackend::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) return SDL_GetError();
        rate_ = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return {};
    }
    int rate() const { return rate_; }

  private:
    static void Callback(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlAudioBackend*>(self);
        backend->mixer_.Mix(std::span<float>(reinterpret_cast<float*>(stream),
                                             static_cast<std::size_t>(bytes) / sizeof(float)),
                            backend->rate_);
    }

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
    int rate_ = kOutputRate;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(Mixer& mixer, Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.Warning(std::string("Sound: no audio (") + SDL_GetError() + "); playing silently");
        return nullptr;
    }
    auto backend = std::make_unique<SdlAudioBackend>(mixer);
    if (std::string error = backend->Open(); !error.empty()) {
        log.Warning("Sound: no audio device (" + error + "); playing silently");
        return nullptr;  // the backend quits the subsystem it started
    }
    log.Info("Sound: " + std::string(SDL_GetCurrentAudioDriver()) + ", " +
             std::to_string(backend->rate()) + " Hz");
    return backend;
}

}  // namespace platform
