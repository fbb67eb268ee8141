// The mixer (rate by pitch, loops, held groups, master volume), WAV files, and the sound
// service's part of the frame: clips by name, pausing with game time, the player's settings
// and menu music carried from scene to scene.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/prefs/prefs.h"
#include "support/temp_files.h"

namespace {

using namespace platform;

// A flat signal makes levels easy to predict: 16384 is half of the 16-bit full scale, so a voice
// at volume 1 mixes to 0.5 wherever it stands in the clip.
std::shared_ptr<const SoundClip> Constant(std::size_t samples, std::int16_t value = 16384,
                                          std::string name = "clip") {
    return std::make_shared<SoundClip>(
        SoundClip{std::move(name), 22050, std::vector<std::int16_t>(samples, value)});
}

TEST(WavTest, WrittenClipsReadBackAndBadFilesAreRefusedByWhat) {
    // The samples include both ends of the 16-bit range, where a conversion would be most likely
    // to overflow.
    SoundClip clip{"c", 11025, {0, 1000, -1000, 32767, -32768}};
    auto bytes = WriteWav(clip);
    SoundClip back = ReadWav(bytes, "c");
    EXPECT_EQ(back.sampleRate, 11025);
    EXPECT_EQ(back.samples, clip.samples);

    // Returns a copy with one byte changed, so each case damages a single header field. The fields
    // are little-endian and the offsets hit their low bytes: the data size of five samples, 10
    // bytes, becomes 255.
    auto with = [&](std::size_t at, std::uint8_t value) {
        auto b = bytes;
        b[at] = value;
        return b;
    };
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a RIFF WAVE file"},
        {with(20, 3), "only PCM"},              // format tag: IEEE float
        {with(34, 8), "only 16-bit"},           // bits per sample
        {with(40, 0xff), "runs past the end"},  // the data chunk's size
        {with(22, 6), "only mono and stereo"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(message);
        try {
            ReadWav(file, "bad.wav");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
            // The error must also name the file, not only what is wrong with it.
            EXPECT_NE(std::string(e.what()).find("bad.wav"), std::string::npos);
        }
    }
}

TEST(MixerTest, PitchIsThePlaybackRate) {
    // 1000 samples at pitch 2 last 500 output samples at the clip's own rate; at 0.5, 2000.
    for (float pitch : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(pitch);
        Mixer mixer;
        mixer.Play(Constant(1000), SoundGroup::Game, false, 1, pitch);
        // Two samples short of the end, so the voice must still be there. At pitch 2 that is 498
        // of 500; the four samples mixed next carry it past the end.
        std::vector<float> out(static_cast<std::size_t>(1000 / pitch) - 2);
        mixer.Mix(out, 22050);
        EXPECT_EQ(mixer.Voices().size(), 1u) << "ended early";
        EXPECT_NEAR(out.back(), 0.5f, 1e-3);
        std::vector<float> rest(4);
        mixer.Mix(rest, 22050);
        EXPECT_TRUE(mixer.Voices().empty()) << "a one-shot goes once it has played";
        EXPECT_EQ(rest.back(), 0.0f);
    }
}

TEST(MixerTest, LoopsPlayOnUntilStoppedAndHeldGroupsKeepTheirPlace) {
    Mixer mixer;
    const int loop = mixer.Play(Constant(100), SoundGroup::Game, true, 1, 1);
    const int ui = mixer.Play(Constant(22050), SoundGroup::Interface, false, 1, 1);
    // One second is exactly the length of the interface clip, so it ends, while the loop of 100
    // samples has wrapped many times.
    mixer.Advance(1.0, 22050);
    EXPECT_TRUE(mixer.Playing(loop));
    EXPECT_FALSE(mixer.Playing(ui));

    const int tap = mixer.Play(Constant(22050), SoundGroup::Interface, false, 1, 1);
    mixer.SetGroupHeld(SoundGroup::Game, true);
    // Voices are listed in the order they were started: the front is the held loop and the back is
    // the new tap.
    const double before = mixer.Voices().front().seconds;
    mixer.Advance(0.5, 22050);
    EXPECT_DOUBLE_EQ(mixer.Voices().front().seconds, before);
    EXPECT_NEAR(mixer.Voices().back().seconds, 0.5, 1e-3) << "the other group goes on";
    std::vector<float> out(64);
    // With the tap gone only the held loop is left, so any sound in the mix would have to come
    // from it.
    mixer.Stop(tap);
    mixer.Mix(out, 22050);
    EXPECT_EQ(out.back(), 0.0f) << "a held voice is silent";

    mixer.SetGroupHeld(SoundGroup::Game, false);
    mixer.Stop(loop);
    EXPECT_FALSE(mixer.Playing(loop));
    // Set reports false for a voice that has been stopped, so an old id does no harm.
    EXPECT_FALSE(mixer.Set(loop, 1, 1));
}

TEST(MixerTest, AdvanceMovesVoicesExactlyAsAMixOfTheSameLengthDoes) {
    // An odd pitch, so that positions carry rounding; a loop that wraps and a one-shot that
    // ends within the stretch.
    auto start = [](Mixer& m) {
        m.Play(Constant(1000), SoundGroup::Game, true, 0.5f, 1.37f);
        m.Play(Constant(3000), SoundGroup::Interface, false, 1, 0.71f);
        m.Play(Constant(30000), SoundGroup::Game, false, 1, 0.93f);
    };
    Mixer heard, unheard;
    start(heard);
    start(unheard);
    // 4410 samples at 22050 per second are the same 0.2 s that Advance is given.
    std::vector<float> out(4410);
    for (int frame = 0; frame < 3; ++frame) {
        heard.Mix(out, 22050);
        unheard.Advance(0.2, 22050);
        const auto a = heard.Voices(), b = unheard.Voices();
        ASSERT_EQ(a.size(), b.size()) << "frame " << frame;
        // Compared without tolerance: both paths must round positions in the same way, or they
        // would drift apart over many frames.
        for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].seconds, b[i].seconds);
    }
    // The clip of 3000 samples at pitch 0.71 lasts about 4225 output samples, less than one buffer
    // of 4410. The one of 30000 at 0.93 needs about 32258 and outlasts the three buffers.
    EXPECT_EQ(unheard.Voices().size(), 2u) << "the short one-shot ended";
}

TEST(MixerTest, VolumesScaleSumAndClip) {
    Mixer mixer;
    const int a = mixer.Play(Constant(4000), SoundGroup::Game, true, 0.5f, 1);
    std::vector<float> out(256);
    mixer.Mix(out, 22050);
    // Half scale times volume 0.5 gives 0.25; the master volume then halves that to 0.125. The
    // last sample is read because a change of volume has settled by the end of the buffer.
    EXPECT_NEAR(out.back(), 0.25f, 1e-3);
    mixer.SetMasterVolume(0.5f);
    mixer.Mix(out, 22050);
    EXPECT_NEAR(out.back(), 0.125f, 1e-3);
    // A change eases in over one buffer rather than jumping (no click), then holds.
    mixer.Set(a, 1, 1);
    mixer.Mix(out, 22050);
    EXPECT_LT(out.front(), 0.13f);
    EXPECT_NEAR(out.back(), 0.25f, 5e-3);
    mixer.SetMasterVolume(1);
    // Three one-shots and the loop, each at 0.5, would sum to 2.0.
    for (int i = 0; i < 3; ++i) mixer.Play(Constant(4000), SoundGroup::Game, false, 1, 1);
    mixer.Mix(out, 22050);
    EXPECT_EQ(out.back(), 1.0f) << "the sum is clipped to full scale";
    // Out-of-range settings are brought into range.
    mixer.Set(a, 3, 100);
    EXPECT_EQ(mixer.Voices().front().volume, 1.0f);
    EXPECT_EQ(mixer.Voices().front().pitch, Mixer::kMaxPitch);
}

class AudioServiceTest : public ::testing::Test {
  protected:
    // Writes three one-second clips and one file that is not a sound, before the service is given
    // the folder.
    void SetUp() override {
        for (const char* name : {"engine", "music", "tap"}) {
            std::ofstream out(folder.path() / (std::string(name) + ".wav"), std::ios::binary);
            auto bytes = WriteWav(SoundClip{name, 22050, std::vector<std::int16_t>(22050, 1000)});
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        std::ofstream(folder.path() / "broken.wav") << "not a sound";
        engine.services.Add(ServiceSlot::Audio,
                            std::make_unique<AudioService>(engine, folder.path()));
        audio = engine.services.Get<AudioService>();
    }
    nlohmann::json State() {
        nlohmann::json state;
        audio->DumpState(state);
        return state["sound"];
    }
    void Frame(float seconds = 1.0f / 60) { engine.BeginFrame(seconds); }

    // Declared before the engine and so destroyed after it: the folder outlasts the audio service
    // that reads from it.
    testing_support::TempFolder folder{"audio"};
    Engine engine;
    // Not owned; the engine's services hold it.
    AudioService* audio = nullptr;
};

TEST_F(AudioServiceTest, ClipsComeByNameFromTheSoundsFolderOnly) {
    EXPECT_NE(audio->Clip("engine"), nullptr);
    for (const char* bad : {"missing", "broken", "../sounds/engine", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(audio->Clip(bad), nullptr);
    }
    // The loop above has already asked for the missing clip, so playing it now must add no further
    // line.
    const auto lines = engine.log.Lines().size();
    Sound::Play("missing");
    EXPECT_EQ(engine.log.Lines().size(), lines) << "a missing clip is reported once";
    Sound::Play("tap");
    Sound::Play("tap");
    // Only sounds that really started are counted: the missing clip has no entry, and neither has
    // engine, which was fetched but not played.
    EXPECT_EQ(State()["started"], (nlohmann::json{{"tap", 2}}));
}

TEST_F(AudioServiceTest, GameSoundsStandStillWithGameTimeAndEverythingBehindAnAd) {
    SoundVoice engineNote;
    engineNote.Loop("engine", 1, 1);
    Sound::Tap();
    struct Case {
        float timeScale;
        bool gameTimeStopped;  // as the ads service stops it behind a full-screen ad
        bool gameHeld, interfaceHeld;
    };
    // The last row is the telling one. The time scale is 1 but the frame's delta is 0, which means
    // that something other than the game's own pause stopped time, so interface sounds are held
    // too.
    for (Case c :
         {Case{1, false, false, false}, Case{0, false, true, false}, Case{1, true, true, true}}) {
        SCOPED_TRACE(c.timeScale);
        engine.timeState.timeScale = c.timeScale;
        engine.timeState.unscaledDeltaTime = 1.0f / 60;
        engine.timeState.deltaTime =
            c.gameTimeStopped ? 0 : engine.timeState.unscaledDeltaTime * c.timeScale;
        // Called directly on the service because the time values are set by hand here.
        audio->BeginFrame();
        EXPECT_EQ(State()["held"]["game"], c.gameHeld);
        EXPECT_EQ(State()["held"]["interface"], c.interfaceHeld);
    }
}

TEST_F(AudioServiceTest, VolumeAndMuteComeFromTheSavedProgress) {
    Frame();
    EXPECT_EQ(State()["masterVolume"], kDefaultSoundVolume / 100.0);
    Sound::SetVolume(0.3f);
    Frame();
    // The volume is stored as a whole percentage, so 0.3 becomes 30.
    EXPECT_EQ(engine.prefs->GetInt(kSoundVolumeKey, -1), 30);
    EXPECT_EQ(State()["masterVolume"], 0.3);
    Sound::SetMuted(true);
    Frame();
    EXPECT_EQ(State()["masterVolume"], 0.0);
    EXPECT_FLOAT_EQ(Sound::Volume(), 0.3f) << "muting keeps the volume for later";
    // Unmuted first, since the master volume would otherwise stay at 0 and hide how 250 is brought
    // down to full volume.
    engine.prefs->SetInt(kSoundMuteKey, 0);
    engine.prefs->SetInt(kSoundVolumeKey, 250);  // a hand-edited store
    Frame();
    EXPECT_EQ(State()["masterVolume"], 1.0);
}

TEST_F(AudioServiceTest, MusicPlaysOnWhileTheNextSceneClaimsItAndStopsWhenNoneDoes) {
    // A claim says that the current scene wants this music. The service acts on claims when a
    // frame begins, so a gap between two claims within one frame goes unnoticed.
    auto first = std::make_unique<MusicClaim>("music");
    Frame(0.5f);
    first.reset();  // the old scene goes...
    auto second =
        std::make_unique<MusicClaim>("music");  // ...the new one claims it before the next frame
    Frame(0.5f);
    auto playing = State()["playing"];
    ASSERT_EQ(playing.size(), 1u);
    // Two frames of 0.5 s add up to 1.0; a restart at the change of scene would show 0.5.
    EXPECT_NEAR(playing[0]["seconds"].get<double>(), 1.0, 1e-3) << "not started over";
    EXPECT_EQ(State()["started"]["music"], 1);
    second.reset();  // a scene without music
    Frame();
    EXPECT_EQ(State()["music"], "");
    EXPECT_TRUE(State()["playing"].empty());
}

TEST_F(AudioServiceTest, AHeldVoiceStopsWithItsHandle) {
    {
        SoundVoice v;
        v.Loop("engine", 0.5f, 1.5f);
        v.Set(0.7f, 2);
        EXPECT_TRUE(v.playing());
        auto voice = State()["playing"][0];
        EXPECT_EQ(voice["pitch"], 2.0);
        EXPECT_EQ(voice["volume"], 0.7);
        // Moving hands the voice over: the old handle no longer plays anything, and the voice ends
        // when the new one leaves the block.
        SoundVoice moved = std::move(v);
        EXPECT_FALSE(v.playing());
        EXPECT_TRUE(moved.playing());
    }
    EXPECT_TRUE(State()["playing"].empty());
}

}  // namespace
