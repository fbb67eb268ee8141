/*
 * Poses an object and its children from keyframed clips, and converts those clips to and from
 * JSON. Play finds a clip by name and applies its first pose; each Update then turns the elapsed
 * game time into a clip time by the wrap mode and hands it to the private Sample, which writes the
 * transforms. The shared state is the playing clip's name, empty when nothing plays, and its start
 * time. The JSON reader rejects keys that go back in time, an order that both sampling and clip
 * length rely on.
 */
#include "platform/render/animation.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace platform {

Vector3 AnimationTrack::Sample(float time) const {
    if (keys.empty()) return {0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // Here a.time <= time < b.time, so the divisor is never zero. Of two keys at the same time
        // the later one wins from that time on, which makes the value jump.
        if (time < b.time) return glm::mix(a.value, b.value, (time - a.time) / (b.time - a.time));
    }
    return keys.back().value;
}

float AnimationClip::length() const {
    float length = 0;
    for (auto& t : tracks)
        if (!t.keys.empty()) length = std::max(length, t.keys.back().time);
    return length;
}

// The first of several clips with the same name is found. The pointer leads into `clips`, so it
// must not be kept across a change of that list.
const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void Animation::Start() {
    if (playAutomatically && !clip.empty()) Play(clip);
}

bool Animation::Play(const std::string& name) {
    // An unknown name returns before any state changes, so a clip that is already playing goes on.
    const AnimationClip* c = GetClip(name);
    if (!c) {
        Debug::LogWarning("The animation state " + name +
                          " could not be played because it couldn't be found!");
        return false;
    }
    playing_ = name;
    startTime_ = Time::timeAsDouble();
    Sample(*c, 0);
    return true;
}

void Animation::Stop() {
    playing_.clear();
}

bool Animation::IsPlaying(const std::string& name) const {
    return !playing_.empty() && playing_ == name;
}

float Animation::playTime() const {
    // Subtracted as doubles and narrowed afterwards, so a long session costs no precision.
    return playing_.empty() ? 0.0f : static_cast<float>(Time::timeAsDouble() - startTime_);
}

void Animation::Update() {
    // Looked up anew each frame: if the clip was removed or renamed meanwhile, playback ends here.
    const AnimationClip* c = playing_.empty() ? nullptr : GetClip(playing_);
    if (!c) {
        playing_.clear();
        return;
    }
    float t = playTime();
    float length = c->length();
    switch (c->wrapMode) {
        case WrapMode::Once:
            // The tolerance ends the clip on a frame that lands just short of its length.
            if (t + kTimeEpsilon >= length) {
                // The last pose stays when a clip plays out.
                Sample(*c, length);
                playing_.clear();
                return;
            }
            break;
        case WrapMode::ClampForever:
            // The name stays set, so the clip counts as playing, and its last pose is written
            // every frame, until Stop or another Play.
            t = std::min(t, length);
            break;
        case WrapMode::Loop:
            // The check keeps fmod from dividing by zero, which would give NaN.
            t = length > 0 ? std::fmod(t, length) : 0;
            break;
        case WrapMode::PingPong:
            if (length > 0) {
                // One round trip takes twice the length: with length 1.5, t = 5 wraps to 2, past
                // the turn, and is mirrored to 1.
                t = std::fmod(t, 2 * length);
                if (t > length) t = 2 * length - t;
            } else {
                t = 0;
            }
            break;
    }
    Sample(*c, t);
}

// Tracks apply in list order, so of two that set the same property of one object the later wins.
void Animation::Sample(const AnimationClip& c, float time) {
    for (auto& track : c.tracks) {
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
        if (!target) continue;  // a track whose object is gone moves nothing
        Transform& t = target->transform();
        Vector3 v = track.Sample(time);
        switch (track.property) {
            case TrackProperty::LocalPosition:
                t.localPosition = v;
                break;
            case TrackProperty::LocalEulerAngles:
                t.SetLocalEulerAngles(v);
                break;
            case TrackProperty::LocalScale:
                t.localScale = v;
                break;
        }
    }
}

namespace {

using nlohmann::json;

void ReadTrack(const json& j, AnimationTrack& out, FieldContext& ctx) {
    if (!j.is_object()) ThrowWrongType("a track object", j);
    for (auto& [key, value] : j.items()) {
        if (key == "path")
            FieldCodec<std::string>::Read(value, out.path, ctx);
        else if (key == "property")
            FieldCodec<TrackProperty>::Read(value, out.property, ctx);
        else if (key == "keys") {
            std::vector<Vector4> keys;
            FieldCodec<std::vector<Vector4>>::Read(value, keys, ctx);
            for (Vector4 k : keys) {
                // Equal times pass, which allows a jump between two values.
                if (!out.keys.empty() && k.x < out.keys.back().time)
                    throw FieldError("keys must come in order of time");
                // [1.5, 0, 0, -85] becomes time 1.5 with value (0, 0, -85).
                out.keys.push_back({k.x, {k.y, k.z, k.w}});
            }
        } else {
            throw FieldError("unknown key '" + key + "' (a track has path, property and keys)");
        }
    }
}

}  // namespace

void FieldCodec<AnimationClip>::Read(const json& j, AnimationClip& out, FieldContext& ctx) {
    if (!j.is_object()) ThrowWrongType("a clip object", j);
    // Keys absent from the JSON thus get their defaults, not what `out` held before.
    out = {};
    for (auto& [key, value] : j.items()) {
        if (key == "name")
            FieldCodec<std::string>::Read(value, out.name, ctx);
        else if (key == "wrapMode")
            FieldCodec<WrapMode>::Read(value, out.wrapMode, ctx);
        else if (key == "tracks") {
            if (!value.is_array()) ThrowWrongType("an array of tracks", value);
            out.tracks.resize(value.size());
            for (std::size_t i = 0; i < value.size(); ++i) {
                try {
                    ReadTrack(value[i], out.tracks[i], ctx);
                } catch (const FieldError& e) {
                    // Adds the index, as in "track 2: keys must come in order of time".
                    throw FieldError("track " + std::to_string(i) + ": " + e.what());
                }
            }
        } else {
            throw FieldError("unknown key '" + key + "' (a clip has name, wrapMode and tracks)");
        }
    }
    // Checked after the loop, since the name may be missing altogether as well as empty.
    if (out.name.empty()) throw FieldError("every clip needs a name");
}

json FieldCodec<AnimationClip>::Write(const AnimationClip& clip) {
    json tracks = json::array();
    for (auto& t : clip.tracks) {
        json keys = json::array();
        for (auto& k : t.keys) keys.push_back({k.time, k.value.x, k.value.y, k.value.z});
        // Pairs that each start with a string become a JSON object, while the four bare numbers of
        // a key become an array, the form that Read expects.
        tracks.push_back({{"path", t.path},
                          {"property", FieldCodec<TrackProperty>::Write(t.property)},
                          {"keys", std::move(keys)}});
    }
    return {{"name", clip.name},
            {"wrapMode", FieldCodec<WrapMode>::Write(clip.wrapMode)},
            {"tracks", std::move(tracks)}};
}

void Animation::Describe(platform::ClassBuilder<Animation>& c) {
    c.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .method("Play", &Animation::Play)
        .method("PlayDefault", &Animation::PlayDefault)
        .method("Stop", &Animation::Stop)
        .dump([](const Animation& a, nlohmann::json& out) {
            out["playing"] =
                a.isPlaying() ? nlohmann::json(a.playingClip()) : nlohmann::json(nullptr);
            // playTime reads the game clock, so it is left out when no engine is current.
            if (Engine::HasCurrent()) out["playTime"] = a.playTime();
        });
}

}  // namespace platform
