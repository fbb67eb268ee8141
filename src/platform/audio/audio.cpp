/*
 * Plays named WAV clips through one mixer, and lets components hold looping voices and music by
 * handles that release them when destroyed. A name goes through the clip cache to the mixer, which
 * answers with a voice number; 0 means no voice. Once per frame the service applies the saved
 * volume and mute, decides which sound groups stand still, ends unclaimed music and then hands the
 * frame's real time to the backend. Handles and playing functions look the current service up at
 * each call and do nothing without one.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/prefs/prefs.h"

namespace platform {

namespace {

class RecordingAudioBackend : public AudioBackend {
  public:
    const char* name() const override { return "recording"; }
    void Frame(Mixer& mixer, float seconds) override {
        mixer.Advance(seconds, AudioService::kSampleRate);
    }
};

constexpr float kMusicVolume = 0.45f;

}  // namespace

std::unique_ptr<AudioBackend> MakeRecordingAudioBackend() {
    return std::make_unique<RecordingAudioBackend>();
}

AudioService::AudioService(Engine& engine, std::filesystem::path soundsDir, Listener listener)
    : engine_(engine),
      soundsDir_(std::move(soundsDir)),
      backend_(MakeRecordingAudioBackend()),
      listener_(std::move(listener)) {}

// Members are destroyed in reverse order of declaration, so without the explicit reset the clip
// cache and the listener would go before the backend.
AudioService::~AudioService() {
    backend_.reset();  // a device stops reading the mixer before the mixer goes
}

void AudioService::SetBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend) backend_ = std::move(backend);
}

std::shared_ptr<const SoundClip> AudioService::Clip(const std::string& name) {
    // A null entry counts as found too, so a name that failed is neither read nor logged again,
    // even if its file appears later.
    if (auto it = clips_.find(name); it != clips_.end()) return it->second;
    std::shared_ptr<const SoundClip> clip;
    // A name is a file in the sounds folder, never a path that leads out of it.
    const bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos &&
                       name != "." && name != "..";
    const std::filesystem::path file = soundsDir_ / (name + ".wav");
    std::ifstream in(file, std::ios::binary);
    if (!plain || !in) {
        engine_.log.Warning("Sound '" + name + "' not found in " + soundsDir_.string());
    } else {
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        try {
            clip = std::make_shared<SoundClip>(ReadWav(bytes, name));
        } catch (const std::exception& e) {
            engine_.log.Error(file.string() + ": " + e.what());
        }
    }
    clips_.emplace(name, clip);
    return clip;
}

int AudioService::Play(const std::string& clip, SoundGroup group, bool loop, float volume,
                       float pitch) {
    auto c = Clip(clip);
    if (!c) return 0;
    // Counted only once the clip is there, so a name that cannot be loaded never shows up among
    // the started counts.
    ++started_[clip];
    return mixer_.Play(std::move(c), group, loop, volume, pitch);
}

std::optional<Vector3> AudioService::ListenerPosition() const {
    return listener_ ? listener_() : std::nullopt;
}

void AudioService::ApplySettings() {
    const PrefsStore* prefs = engine_.prefs.get();
    const int volume =
        prefs ? prefs->GetInt(kSoundVolumeKey, kDefaultSoundVolume) : kDefaultSoundVolume;
    const bool muted = prefs && prefs->GetInt(kSoundMuteKey, 0) != 0;
    // A stored 80 gives 0.8 and a stored 130 counts as 100. Muting leaves the stored volume alone,
    // so unmuting restores the old level.
    mixer_.SetMasterVolume(muted ? 0.0f : static_cast<float>(std::clamp(volume, 0, 100)) / 100.0f);
}

void AudioService::BeginFrame() {
    ApplySettings();
    const TimeState& t = engine_.timeState;
    // Game time that stands although the time scale runs means something holds the whole game
    // (the ads service, before us in the frame, stops it behind a full-screen ad).
    const bool wholeGameHeld = t.unscaledDeltaTime > 0 && t.timeScale > 0 && t.deltaTime == 0;
    // With time scale 0 only the game group is held, so interface sounds and the music go on. With
    // scale 1, real time 0.016 and game time 0, both groups are held. A frame in which no real
    // time passed does not count as a hold.
    mixer_.SetGroupHeld(SoundGroup::Game, t.timeScale == 0 || wholeGameHeld);
    mixer_.SetGroupHeld(SoundGroup::Interface, wholeGameHeld);
    // Checked here and not when a claim ends, so that a scene change may drop the count to 0 and
    // raise it again before the next frame without a break in the music.
    if (musicClaims_ == 0 && musicVoice_) {
        mixer_.Stop(musicVoice_);
        musicVoice_ = 0;
        music_.clear();
    }
    // Comes last, so that this frame's volume, holds and music stop are in place before its time
    // is played.
    backend_->Frame(mixer_, t.unscaledDeltaTime);
}

void AudioService::DumpState(nlohmann::json& state) const {
    nlohmann::json playing = nlohmann::json::array();
    for (const VoiceState& v : mixer_.Voices()) {
        // Rounds to thousandths: a float 0.45 widens to about 0.44999999 and is written as 0.45.
        auto round = [](double x) { return std::round(x * 1000) / 1000; };
        playing.push_back({{"clip", v.clip},
                           {"group", SoundGroupName(v.group)},
                           {"loop", v.loop},
                           {"pitch", round(v.pitch)},
                           {"volume", round(v.volume)},
                           {"seconds", round(v.seconds)}});
    }
    state["sound"] = {{"backend", backend_->name()},
                      {"masterVolume", std::round(double(mixer_.masterVolume()) * 1000) / 1000},
                      {"held",
                       {{"game", mixer_.GroupHeld(SoundGroup::Game)},
                        {"interface", mixer_.GroupHeld(SoundGroup::Interface)}}},
                      {"music", music_},
                      {"playing", std::move(playing)},
                      {"started", started_}};
}

AudioService* CurrentAudioService() {
    return Engine::HasCurrent() ? Engine::Current().services.Get<AudioService>() : nullptr;
}

// The source is left with 0, so its destructor does not stop the voice that has moved here.
SoundVoice::SoundVoice(SoundVoice&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

SoundVoice& SoundVoice::operator=(SoundVoice&& other) noexcept {
    if (this != &other) {
        // The voice held so far must end before its number is overwritten, or it would loop on
        // with no handle to stop it.
        Stop();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

SoundVoice::~SoundVoice() {
    Stop();
}

void SoundVoice::Loop(const std::string& clip, float volume, float pitch, SoundGroup group) {
    Stop();
    if (AudioService* audio = CurrentAudioService())
        id_ = audio->Play(clip, group, true, volume, pitch);
}

void SoundVoice::Set(float volume, float pitch) {
    AudioService* audio = CurrentAudioService();
    // A false answer from the mixer drops the number, and later calls then do nothing.
    if (id_ && audio && !audio->mixer().Set(id_, volume, pitch)) id_ = 0;
}

void SoundVoice::Stop() {
    if (AudioService* audio = CurrentAudioService(); id_ && audio) audio->mixer().Stop(id_);
    id_ = 0;
}

bool SoundVoice::playing() const {
    AudioService* audio = CurrentAudioService();
    return id_ && audio && audio->mixer().Playing(id_);
}

MusicClaim::MusicClaim(std::string clip) {
    AudioService* audio = CurrentAudioService();
    if (!audio) return;
    ++audio->musicClaims_;
    if (audio->music_ == clip && audio->mixer().Playing(audio->musicVoice_)) return;
    // A different clip replaces the current one, even while older claims live. The newest clip
    // then stays until the count reaches 0; an older claim does not bring its own back.
    if (audio->musicVoice_) audio->mixer().Stop(audio->musicVoice_);
    audio->musicVoice_ = audio->Play(clip, SoundGroup::Interface, true, kMusicVolume, 1);
    audio->music_ = audio->musicVoice_ ? std::move(clip) : std::string();
}

// A claim made while there was no service was never counted; the check for a positive count keeps
// it from pushing the number below zero, where the test for 0 in BeginFrame would miss it.
MusicClaim::~MusicClaim() {
    // The music stops at the next frame if nothing claims it by then (a scene that has none).
    if (AudioService* audio = CurrentAudioService(); audio && audio->musicClaims_ > 0)
        --audio->musicClaims_;
}

namespace Sound {

void Play(std::string_view clip, float volume, float pitch, SoundGroup group) {
    if (AudioService* audio = CurrentAudioService())
        audio->Play(std::string(clip), group, false, volume, pitch);
}

void Tap() {
    Play("tap", 1, 1, SoundGroup::Interface);
}

void PlayAt(std::string_view clip, Vector3 where, float volume, float nearDistance) {
    const AudioService* audio = CurrentAudioService();
    if (const auto listener = audio ? audio->ListenerPosition() : std::nullopt) {
        const float distance = glm::distance(*listener, where);
        // With a near distance of 10, a sound 40 away plays at a quarter of its volume. This is
        // worked out once, at the start, and does not follow later movement.
        if (distance > nearDistance) volume *= nearDistance / distance;
    }
    Play(clip, volume);
}

float Volume() {
    return static_cast<float>(
               std::clamp(PlayerPrefs::GetInt(kSoundVolumeKey, kDefaultSoundVolume), 0, 100)) /
           100.0f;
}

void SetVolume(float volume) {
    // Rounded, not cut off: 0.456 is stored as 46. Values outside the range are clamped first, so
    // 1.2 becomes 100.
    PlayerPrefs::SetInt(kSoundVolumeKey,
                        static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * 100)));
}

bool Muted() {
    return PlayerPrefs::GetInt(kSoundMuteKey, 0) != 0;
}

void SetMuted(bool muted) {
    PlayerPrefs::SetInt(kSoundMuteKey, muted ? 1 : 0);
}

}  // namespace Sound

}  // namespace platform
