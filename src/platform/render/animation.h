#pragma once
// Animation clips: keyframed tracks that move the transforms of an object and its children,
// played by name on game time (so they stand still while the time scale is 0). A clip is
// sampled when it starts and then in every frame's update; stopping it leaves the transforms
// where the last sample put them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

enum class WrapMode { Once, Loop, PingPong, ClampForever };
template <>
struct EnumNames<WrapMode> {
    static constexpr std::array names{"Once", "Loop", "PingPong", "ClampForever"};
};

enum class TrackProperty { LocalPosition, LocalEulerAngles, LocalScale };
template <>
struct EnumNames<TrackProperty> {
    static constexpr std::array names{"localPosition", "localEulerAngles", "localScale"};
};

struct Keyframe {
    float time = 0;
    Vector3 value{0, 0, 0};
};

struct AnimationTrack {
    std::string path;  // below the animated object; empty for the object itself
    TrackProperty property = TrackProperty::LocalPosition;
    std::vector<Keyframe> keys;  // by time; values between keys are interpolated linearly

    Vector3 Sample(float time) const;
};

struct AnimationClip {
    std::string name;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationTrack> tracks;

    // The time of the last key of any track.
    float length() const;
};

class Animation : public Component {
  public:
    std::vector<AnimationClip> clips;
    std::string clip;  // the clip that Play() without a name and playAutomatically start
    bool playAutomatically = true;

    void Start() override;
    void Update() override;

    // Starts the named clip from its beginning, stopping any other; false (with a warning in
    // the log) when there is no such clip.
    bool Play(const std::string& name);
    bool PlayDefault() { return Play(clip); }
    // Stops whatever plays; the transforms keep their current pose.
    void Stop();
    bool IsPlaying(const std::string& name) const;
    bool isPlaying() const { return !playing_.empty(); }
    const std::string& playingClip() const { return playing_; }
    const AnimationClip* GetClip(std::string_view name) const;
    // Seconds of game time into the playing clip (0 when none plays).
    float playTime() const;

  private:
    void Sample(const AnimationClip& clip, float time);
    std::string playing_;  // by name, so that a change of `clips` cannot leave it dangling
    double startTime_ = 0;

  public:
    static void Describe(platform::ClassBuilder<Animation>& c);
};

// A clip in a scene file:
//   {"name": "BarrierUp", "wrapMode": "Once",
//    "tracks": [{"path": "Bar", "property": "localEulerAngles",
//                "keys": [[0, 0, 0, 0], [1.5, 0, 0, -85]]}]}
// Each key is [time, x, y, z]; keys must come in order of time.
template <>
struct FieldCodec<AnimationClip> {
    static std::string TypeName() { return "AnimationClip"; }
    static void Read(const nlohmann::json& j, AnimationClip& out, FieldContext& ctx);
    static nlohmann::json Write(const AnimationClip& clip);
};

}  // namespace platform
