#pragma once
// The sound service: clips from the content's sounds folder (name.wav) played by name through
// the engine's mixer, as one-shots or as looping voices that a component holds and changes
// every frame. The backend takes the mixed signal to a device (SDL on the desktop) or, headless,
// only plays it in time so that the state shows what is playing.
//
// The game's sounds stand still while game time does (time scale 0: the pause menu); everything
// stands still while something holds the whole game (a full-screen ad). The player's volume and
// mute are kept in the saved progress.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/mixer.h"
#include "platform/core/engine.h"
#include "platform/math/math.h"

namespace platform {

class AudioService;

// Where the mixed signal goes.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // Once per frame on the main thread, with the frame's real seconds. A backend without a
    // device of its own plays them through the mixer here.
    virtual void Frame(Mixer& /*mixer*/, float /*seconds*/) {}
};

// No device: the mixer plays in the frame's time, so one-shots end as they would on a speaker.
std::unique_ptr<AudioBackend> MakeRecordingAudioBackend();

// Preference keys of the player's sound settings.
inline constexpr const char* kSoundVolumeKey = "soundVolume";  // 0 to 100, 80 when unset
inline constexpr const char* kSoundMuteKey = "soundMute";      // 1 muted, 0 or unset sounding
inline constexpr int kDefaultSoundVolume = 80;

class AudioService : public Subsystem, public SimulatorHooks {
  public:
    // Where sounds placed in the world are heard from, asked at each such sound; with none (or
    // no answer) they play at their full volume.
    using Listener = std::function<std::optional<Vector3>()>;

    AudioService(Engine& engine, std::filesystem::path soundsDir, Listener listener = {});
    ~AudioService() override;

    // Replaces the backend (the desktop's device); null keeps the one there is.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    const AudioBackend& backend() const { return *backend_; }
    Mixer& mixer() { return mixer_; }

    // The clip of that name, loaded once; null (logged once) when there is none or it is bad.
    std::shared_ptr<const SoundClip> Clip(const std::string& name);
    int Play(const std::string& clip, SoundGroup group, bool loop, float volume, float pitch);
    std::optional<Vector3> ListenerPosition() const;

    void BeginFrame() override;
    void DumpState(nlohmann::json& state) const override;

    static constexpr int kSampleRate = 22050;  // of the recording backend's clock

  private:
    void ApplySettings();

    Engine& engine_;
    std::filesystem::path soundsDir_;
    Mixer mixer_;  // before the backend: a device's thread reads it until the backend goes
    std::unique_ptr<AudioBackend> backend_;
    Listener listener_;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> clips_;
    std::map<std::string, int, std::less<>> started_;  // how often each clip began
    int musicVoice_ = 0;
    std::string music_;
    int musicClaims_ = 0;
    friend class MusicClaim;
};

// The running engine's service, or null.
AudioService* CurrentAudioService();

// A looping voice held by a component: it plays while the handle lives (or until Stop).
class SoundVoice {
  public:
    SoundVoice() = default;
    SoundVoice(SoundVoice&& other) noexcept;
    SoundVoice& operator=(SoundVoice&& other) noexcept;
    ~SoundVoice();

    // Starts `clip` looping (stopping what this handle played before).
    void Loop(const std::string& clip, float volume, float pitch,
              SoundGroup group = SoundGroup::Game);
    void Set(float volume, float pitch);
    void Stop();
    bool playing() const;

  private:
    int id_ = 0;
};

// Menu music: the clip plays while at least one claim on it lives, and goes on unbroken from
// one scene to the next when both claim the same clip.
class MusicClaim {
  public:
    explicit MusicClaim(std::string clip);
    ~MusicClaim();
    MusicClaim(const MusicClaim&) = delete;
    MusicClaim& operator=(const MusicClaim&) = delete;
};

namespace Sound {
// Plays `clip` once; interface sounds (taps, stings over a paused game) go on while the game is
// paused.
void Play(std::string_view clip, float volume = 1, float pitch = 1,
          SoundGroup group = SoundGroup::Game);
// A button's tap ("tap"), heard over a paused game too.
void Tap();
// Plays `clip` once as heard from the service's listener (the game's: the camera that draws last,
// the one on screen): full within `nearDistance` metres, falling off with the distance beyond.
void PlayAt(std::string_view clip, Vector3 where, float volume = 1, float nearDistance = 10);
// The player's settings, written to the saved progress: volume in [0, 1].
float Volume();
void SetVolume(float volume);
bool Muted();
void SetMuted(bool muted);
}  // namespace Sound

}  // namespace platform
