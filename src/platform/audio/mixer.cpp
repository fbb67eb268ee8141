/*
 * Converts between WAV bytes and clips, and mixes the playing voices into one mono stream. The
 * Mixer methods lock the mutex for their whole run, so a device's thread can mix while the game's
 * thread changes voices; MixLocked alone takes no lock and relies on its caller. Mix and Advance
 * share MixLocked: one adds up samples, the other only moves the positions. Finished one-shots are
 * dropped there, after which their ids are no longer found.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace platform {

namespace {

// Puts the value together from the low byte up, whatever the machine's own byte order: 44 AC 00 00
// gives 44100. The caller makes sure that four bytes are there.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | b[at + 1] << 8);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

}  // namespace

// Walks the chunks, keeps the format and the data, and skips other kinds. `fail` throws, so the
// code after each check relies on it having passed.
SoundClip ReadWav(std::span<const std::uint8_t> bytes, std::string name) {
    auto fail = [&](const std::string& why) { throw std::runtime_error(name + ": " + why); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        fail("not a RIFF WAVE file");
    int channels = 0, rate = 0, bits = 0;
    std::optional<std::span<const std::uint8_t>> data;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = U32(bytes, at + 4);
        std::size_t body = at + 8;
        // Written as a subtraction so that a huge size cannot wrap around; the loop condition
        // keeps `body` within the file.
        if (size > bytes.size() - body) fail("a chunk runs past the end of the file");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 15 of the chunk.
            if (size < 16) fail("its format chunk is too short");
            if (U16(bytes, body) != 1) fail("only PCM is read");
            channels = U16(bytes, body + 2);
            rate = static_cast<int>(U32(bytes, body + 4));
            bits = U16(bytes, body + 14);
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = bytes.subspan(body, size);
        }
        // A chunk of 5 bytes whose body starts at 20 is followed by the next one at 26.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    // Checked after the walk because the chunks may come in either order. It also turns away a
    // channel count of 0 before the divisions below.
    if (channels == 0 || !data) fail("needs a format and a data chunk");
    if (bits != 16) fail("only 16-bit samples are read");
    if (channels > 2) fail("only mono and stereo are read");
    // A rate too large for int turns negative in the cast and is refused here.
    if (rate < 1000 || rate > 192000) fail("sample rate out of range");
    SoundClip clip{std::move(name), rate, {}};
    // Whole frames only: 10 bytes of stereo make 2 frames, and the last 2 bytes are dropped.
    const std::size_t frames = data->size() / (2u * channels);
    clip.samples.reserve(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // Stereo is averaged to mono in an int, as the sum can exceed 16 bits: 30000 and 20000 add
        // up to 50000 and give 25000.
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += static_cast<std::int16_t>(U16(*data, (f * channels + c) * 2));
        clip.samples.push_back(static_cast<std::int16_t>(sum / channels));
    }
    return clip;
}

// Writes mono 16-bit PCM, which ReadWav accepts as long as the rate is within its limits.
std::vector<std::uint8_t> WriteWav(const SoundClip& clip) {
    std::vector<std::uint8_t> out;
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size counts what follows this field: 4 for WAVE, 24 for the format chunk, 8 for the data
    // header, then the samples. For 100 samples that is 236, in a file of 244 bytes.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, 1);
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate));
    Put32(out, static_cast<std::uint32_t>(clip.sampleRate * 2));
    Put16(out, 2);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (std::int16_t s : clip.samples) Put16(out, static_cast<std::uint16_t>(s));
    return out;
}

const char* SoundGroupName(SoundGroup group) {
    return group == SoundGroup::Game ? "game" : "interface";
}

int Mixer::Play(std::shared_ptr<const SoundClip> clip, SoundGroup group, bool loop, float volume,
                float pitch) {
    std::lock_guard lock(mutex_);
    // An empty clip gets no voice; looping it would take a remainder by zero in MixLocked.
    if (!clip || clip->samples.empty()) return 0;
    const int id = nextId_++;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // The gain starts at the target volume, so a new voice does not fade in.
    voices_.push_back({id, std::move(clip), group, loop, volume,
                       std::clamp(pitch, kMinPitch, kMaxPitch), volume, 0.0});
    return id;
}

bool Mixer::Set(int id, float volume, float pitch) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_)
        if (v.id == id) {
            // Only the target changes here; the next mix eases the gain towards it.
            v.volume = std::clamp(volume, 0.0f, 1.0f);
            v.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
            return true;
        }
    return false;
}

void Mixer::Stop(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

bool Mixer::Playing(int id) const {
    std::lock_guard lock(mutex_);
    return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

// A held voice keeps its place and goes on from there when released.
void Mixer::SetGroupHeld(SoundGroup group, bool held) {
    std::lock_guard lock(mutex_);
    held_[static_cast<int>(group)] = held;
}

bool Mixer::GroupHeld(SoundGroup group) const {
    std::lock_guard lock(mutex_);
    return held_[static_cast<int>(group)];
}

void Mixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.0f, 1.0f);
}

float Mixer::masterVolume() const {
    std::lock_guard lock(mutex_);
    return master_;
}

void Mixer::Mix(std::span<float> out, int sampleRate) {
    std::lock_guard lock(mutex_);
    // Cleared first because voices are added on top; with none playing the result is silence.
    std::fill(out.begin(), out.end(), 0.0f);
    if (out.empty()) return;
    MixLocked<true>(out.data(), out.size(), sampleRate);
    // Clamped after the sum: two voices at 0.8 make 1.6, which goes out as 1.
    for (float& x : out) x = std::clamp(x * master_, -1.0f, 1.0f);
}

void Mixer::Advance(double seconds, int sampleRate) {
    std::lock_guard lock(mutex_);
    const std::size_t samples =
        seconds > 0 ? static_cast<std::size_t>(std::lround(seconds * sampleRate)) : 0;
    // Unheard, the voices move on sample by sample as a mix moves them, in one stretch: where a
    // mix's buffers end changes only how the gain eases, and nothing is heard to ease.
    if (samples > 0) MixLocked<false>(nullptr, samples, sampleRate);
}

// The caller holds the mutex and passes at least one sample, since `ramp` divides by the count.
template <bool kHeard>
void Mixer::MixLocked(float* out, std::size_t samples, int sampleRate) {
    if (sampleRate <= 0) return;
    const float ramp = 1.0f / static_cast<float>(samples);
    for (Voice& v : voices_) {
        if (held_[static_cast<int>(v.group)]) continue;
        const auto& s = v.clip->samples;
        const double end = static_cast<double>(s.size());
        // Clip samples per output sample: a 22050 Hz clip mixed at 44100 Hz moves by 0.5 at pitch
        // 1 and by 1 at pitch 2.
        const double step = v.pitch * v.clip->sampleRate / static_cast<double>(sampleRate);
        // Spreads a volume change over the buffer to avoid a click. From 0 to 1 over four samples
        // the gains are 0, 0.25, 0.5 and 0.75.
        [[maybe_unused]] const float from = v.gain, delta = (v.volume - v.gain) * ramp;
        for (std::size_t i = 0; i < samples; ++i) {
            // Tested before the read, so `at` stays inside the clip.
            if (v.position >= end) {
                if (!v.loop) break;
                // Keeps the overshoot, so the loop stays in time: 100.5 in a clip of 100 becomes
                // 0.5. The remainder also copes with a step longer than the clip.
                v.position = std::fmod(v.position, end);
            }
            if constexpr (kHeard) {
                const auto at = static_cast<std::size_t>(v.position);
                const double frac = v.position - static_cast<double>(at);
                // A loop blends its last sample into its first; a one-shot repeats its last.
                const std::size_t next = at + 1 < s.size() ? at + 1 : (v.loop ? 0 : at);
                // At position 2.25, between samples of 100 and 200, this gives 125.
                const double sample = s[at] + (s[next] - s[at]) * frac;
                out[i] +=
                    static_cast<float>(sample / 32768.0) * (from + delta * static_cast<float>(i));
            }
            v.position += step;
        }
        // Set exactly, so that rounding in the ramp does not build up.
        v.gain = v.volume;
    }
    std::erase_if(voices_, [](const Voice& v) {
        return !v.loop && v.position >= static_cast<double>(v.clip->samples.size());
    });
}

// Returns copies, which stay valid after the lock is released.
std::vector<VoiceState> Mixer::Voices() const {
    std::lock_guard lock(mutex_);
    std::vector<VoiceState> all;
    // Seconds into the clip, not time since the start: position 11025 at 22050 Hz is 0.5 at any
    // pitch.
    for (const Voice& v : voices_)
        all.push_back({v.id, v.clip->name, v.group, v.loop, v.pitch, v.volume,
                       v.position / v.clip->sampleRate});
    return all;
}

}  // namespace platform
