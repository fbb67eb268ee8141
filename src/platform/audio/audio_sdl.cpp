#include "platform/audio/audio_sdl.h"

#include <cstring>
#include <semaphore>
#include <span>
#include <string>
#include <thread>

#include <SDL2/SDL.h>

#include "platform/base/log.h"

namespace platform {

namespace {

constexpr int kOutputRate = 44100;
// About 23 ms at 44.1 kHz: short enough for a tap to sound at once, long enough not to starve.
constexpr Uint16 kBufferFrames = 1024;

// Closing the device and quitting SDL's audio wait for their threads (the device's, and ALSA's
// hot-plug watch, which sleeps in steps of 100 ms), so they are done on a thread of their own
// and the game exits at once. Held while a device closes: a later one opens after it.
std::binary_semaphore closing{1};

// What the device's thread reads; it outlives the backend until the device is closed.
struct Feed {
    Mixer* mixer;  // null once the backend is gone: the device plays silence
    int rate = kOutputRate;
};

class SdlAudioBackend : public AudioBackend {
  public:
    explicit SdlAudioBackend(Mixer& mixer) : feed_(std::make_unique<Feed>(Feed{&mixer})) {}
    ~SdlAudioBackend() override {
        if (device_) {
            SDL_LockAudioDevice(device_);  // the callback is not running meanwhile
            feed_->mixer = nullptr;
            SDL_UnlockAudioDevice(device_);
        }
        closing.acquire();
        std::thread([device = device_, feed = std::move(feed_)] {
            if (device) SDL_CloseAudioDevice(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            closing.release();
        }).detach();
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
        want.userdata = feed_.get();
        SDL_AudioSpec have{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) return SDL_GetError();
        feed_->rate = have.freq;
        SDL_PauseAudioDevice(device_, 0);
        return {};
    }
    int rate() const { return feed_->rate; }

  private:
    static void Callback(void* data, Uint8* stream, int bytes) {
        const auto* feed = static_cast<const Feed*>(data);
        if (!feed->mixer) {
            std::memset(stream, 0, static_cast<std::size_t>(bytes));
            return;
        }
        feed->mixer->Mix(std::span<float>(reinterpret_cast<float*>(stream),
                                          static_cast<std::size_t>(bytes) / sizeof(float)),
                         feed->rate);
    }

    std::unique_ptr<Feed> feed_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeSdlAudioBackend(Mixer& mixer, Log& log) {
    closing.acquire();  // the device before this one is closed
    closing.release();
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
