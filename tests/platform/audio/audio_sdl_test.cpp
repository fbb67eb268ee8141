// SDL's audio device as the desktop's backend: it pulls the mixer from its own thread, and
// without a device the game goes on silently after one line in the log.
#include "platform/audio/audio_sdl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/base/log.h"
#include "support/temp_files.h"

namespace {

using namespace platform;

struct AudioDriver {
    explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
    ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

// Waits (up to a few seconds) for the device's thread to play the voice to its end.
bool PlayedOut(const Mixer& mixer, int voice) {
    for (int i = 0; i < 500 && mixer.Playing(voice); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !mixer.Playing(voice);
}

TEST(SdlAudioTest, TheDevicePullsTheMixIntoItsOutput) {
    testing_support::TempFolder folder("audio-sdl");
    const auto file = folder.path() / "mix.raw";
    AudioDriver driver("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Log log;
    Mixer mixer;
    {
        auto backend = MakeSdlAudioBackend(mixer, log);
        ASSERT_NE(backend, nullptr);
        EXPECT_STREQ(backend->name(), "sdl");
        auto clip = std::make_shared<SoundClip>(
            SoundClip{"half", 22050, std::vector<std::int16_t>(2205, 16384)});
        const int voice = mixer.Play(clip, SoundGroup::Game, false, 1, 1);
        EXPECT_TRUE(PlayedOut(mixer, voice));
    }
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const auto* samples = reinterpret_cast<const float*>(bytes.data());
    float peak = 0;
    for (std::size_t i = 0; i < bytes.size() / sizeof(float); ++i)
        peak = std::max(peak, samples[i]);
    EXPECT_NEAR(peak, 0.5f, 0.01f) << "the clip at full volume, as mixed";
}

TEST(SdlAudioTest, WithoutADeviceTheGamePlaysSilentlyAfterOneLine) {
    AudioDriver driver("no-such-driver");
    Log log;
    Mixer mixer;
    EXPECT_EQ(MakeSdlAudioBackend(mixer, log), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("playing silently"), std::string::npos);
}

TEST(SdlAudioTest, TheDummyDriverIsADevice) {
    AudioDriver driver("dummy");
    Log log;
    Mixer mixer;
    auto backend = MakeSdlAudioBackend(mixer, log);
    ASSERT_NE(backend, nullptr);
    const int voice = mixer.Play(std::make_shared<SoundClip>(SoundClip{"c", 22050, {1, 2, 3}}),
                                 SoundGroup::Interface, false, 1, 1);
    EXPECT_TRUE(PlayedOut(mixer, voice));
}

}  // namespace
