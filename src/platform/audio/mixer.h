#pragma once
// The game's own small software mixer: clips (16-bit PCM, mono) played as voices, each with a
// pitch (playback rate) and a volume, one-shots that end by themselves and loops that play until
// they are stopped. Voices belong to a group (the game's sounds, the interface's) that can be
// held as a whole, keeping each voice where it was. A backend pulls the mixed signal, from the
// audio device's thread where there is one, so every call locks.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct SoundClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<std::int16_t> samples;  // mono

    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0; }
};

// Reads a RIFF WAVE file of 16-bit PCM (stereo is mixed down to mono). Throws
// std::runtime_error naming what is wrong with it.
SoundClip ReadWav(std::span<const std::uint8_t> bytes, std::string name);
// The bytes of a mono 16-bit PCM RIFF WAVE file.
std::vector<std::uint8_t> WriteWav(const SoundClip& clip);

enum class SoundGroup { Game, Interface };
const char* SoundGroupName(SoundGroup group);

struct VoiceState {
    int id = 0;
    std::string clip;
    SoundGroup group = SoundGroup::Game;
    bool loop = false;
    float pitch = 1;
    float volume = 1;
    double seconds = 0;  // how far into the clip
};

class Mixer {
  public:
    // Starts a voice; returns its id, or 0 for an empty clip. Pitch is clamped to
    // [kMinPitch, kMaxPitch], volume to [0, 1].
    int Play(std::shared_ptr<const SoundClip> clip, SoundGroup group, bool loop, float volume,
             float pitch);
    // Changes a voice while it plays; false once it has ended or was stopped.
    bool Set(int id, float volume, float pitch);
    void Stop(int id);
    void StopAll();
    bool Playing(int id) const;

    void SetGroupHeld(SoundGroup group, bool held);
    bool GroupHeld(SoundGroup group) const;
    // The master gain in [0, 1], applied to everything.
    void SetMasterVolume(float volume);
    float masterVolume() const;

    // Mixes the next `out.size()` samples at `sampleRate` into `out` (replacing it), in [-1, 1].
    void Mix(std::span<float> out, int sampleRate);
    // Plays `seconds` without output: voices move on and one-shots end as they would.
    void Advance(double seconds, int sampleRate);

    std::vector<VoiceState> Voices() const;

    static constexpr float kMinPitch = 0.1f;
    static constexpr float kMaxPitch = 4.0f;

  private:
    struct Voice {
        int id;
        std::shared_ptr<const SoundClip> clip;
        SoundGroup group;
        bool loop;
        float volume, pitch;
        float gain;       // what is applied, eased toward volume within a buffer (no clicks)
        double position;  // in the clip's samples
    };
    // Adds `samples` of the voices to `out` (unless unheard) and moves them on.
    template <bool kHeard>
    void MixLocked(float* out, std::size_t samples, int sampleRate);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    int nextId_ = 1;
    bool held_[2] = {false, false};
    float master_ = 1;
};

}  // namespace platform
