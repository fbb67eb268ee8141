#include "platform/audio/audio_sdl.h"

#include <cstdlib>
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

// Closing the device waits for its thread, so it is done on a thread of its own and the game
// exits at once. Held while a device closes: a later one opens after it.
std::binary_semaphore closing{1};

// SDL's audio, once started, stays up for the rest of the process: quitting it waits for ALSA's
// hot-plug watch, which sleeps in steps of 100 ms, and that wait would fall on the exit or on
// the next game's start. It starts again only for another driver (SDL_AUDIODRIVER). Both are
// touched only while `closing` is held.
bool audioUp = false;
std::string audioUpDriver;

// Empty when SDL's audio is up for the driver asked for now, else what went wrong.
std::string StartAudio() {
    const char* asked = std::getenv("SDL_AUDIODRIVER");
    const std::string driver = asked ? asked : "";
    if (audioUp && driver == audioUpDriver) return {};
    if (audioUp) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioUp = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    audioUpDriver = driver;
    return audioUp ? std::string() : std::string(SDL_GetError());
}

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
    const std::string error = StartAudio();
    closing.release();
    if (!error.empty()) {
        log.Warning("Sound: no audio (" + error + "); playing silently");
        return nullptr;
    }
    auto backend = std::make_unique<SdlAudioBackend>(mixer);
    if (std::string why = backend->Open(); !why.empty()) {
        log.Warning("Sound: no audio device (" + why + "); playing silently");
        return nullptr;
    }
    log.Info("Sound: " + std::string(SDL_GetCurrentAudioDriver()) + ", " +
             std::to_string(backend->rate()) + " Hz");
    return backend;
}

}  // namespace platform
