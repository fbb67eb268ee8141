#pragma once
// How each field type is read from and written to scene JSON. A new field type (a record,
// a style) adds a specialisation of FieldCodec next to its own declaration.
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/enum_names.h"
#include "platform/core/object.h"
#include "platform/math/math.h"

namespace platform {

struct Image;
class Resources;
struct Template;

// A value that does not fit its field; the loader adds the file, object and field names.
class FieldError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The numbers a field accepts; a value outside them is refused with the range, so that content
// cannot load a body of no mass or a wheel of no radius.
struct FieldRange {
    double min;
    double max;
    bool minIncluded = true;  // false: min itself is refused (a mass of 0)
};
// Throws FieldError naming the range when `value` (each component of a vector) is outside it.
void CheckRange(double value, const FieldRange& range);
void CheckRange(Vector3 value, const FieldRange& range);

// Positions and rotations of the world: far beyond any level, still exact in a float.
inline constexpr FieldRange kCoordinateRange{-1e6, 1e6};
// A collider's size or radius in metres: at least 0.0001 across, as a scale is on each side (one
// thinner drives the physics to NaN), and at most 10 km.
inline constexpr FieldRange kSizeRange{1e-4, 1e4};

// What reading a field may need besides its JSON value.
struct FieldContext {
    Scene* scene = nullptr;      // absolute references ("#Panel/NextButton")
    GameObject* self = nullptr;  // relative references ("#./Star", "#.")
    Resources* resources = nullptr;
    const std::map<std::string, Template, std::less<>>* templates = nullptr;

    // The object a reference names; throws FieldError when it leads nowhere.
    GameObject& Resolve(const nlohmann::json& value) const;
};

std::string JsonTypeName(const nlohmann::json& value);
// The whole number `value` holds when it lies in [low, high]; nothing for any other value, so
// that 4294967297 never wraps around to 1.
std::optional<std::int64_t> WholeNumberIn(const nlohmann::json& value, std::int64_t low,
                                          std::int64_t high);
// The float `value` holds; nothing for a value that is no number or lies beyond the float
// range (1e39), which would turn to infinity.
std::optional<float> FloatIn(const nlohmann::json& value);
// FloatIn, or a FieldError saying which of the two it is.
float ReadFloat(const nlohmann::json& value, const char* expected);
[[noreturn]] void ThrowWrongType(const char* expected, const nlohmann::json& value);

// Each codec reads and writes one C++ type and names it for people (TypeName: "float",
// "list of string").
template <class T, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static std::string TypeName() { return "bool"; }
    static void Read(const nlohmann::json& j, bool& out, FieldContext&) {
        if (!j.is_boolean()) ThrowWrongType("a boolean", j);
        out = j.get<bool>();
    }
    static nlohmann::json Write(bool v) { return v; }
};

template <>
struct FieldCodec<std::int32_t> {
    static std::string TypeName() { return "int"; }
    static void Read(const nlohmann::json& j, std::int32_t& out, FieldContext&);
    static nlohmann::json Write(std::int32_t v) { return v; }
};

template <>
struct FieldCodec<float> {
    static std::string TypeName() { return "float"; }
    static void Read(const nlohmann::json& j, float& out, FieldContext&) {
        out = ReadFloat(j, "a number");
    }
    static nlohmann::json Write(float v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string TypeName() { return "string"; }
    static void Read(const nlohmann::json& j, std::string& out, FieldContext&) {
        if (!j.is_string()) ThrowWrongType("a string", j);
        out = j.get<std::string>();
    }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <std::size_t N>
void ReadFloats(const nlohmann::json& j, float (&out)[N]) {
    if (!j.is_array() || j.size() != N)
        ThrowWrongType(N == 2   ? "an array of 2 numbers"
                       : N == 3 ? "an array of 3 numbers"
                                : "an array of 4 numbers",
                       j);
    for (std::size_t i = 0; i < N; ++i) {
        if (!j[i].is_number()) ThrowWrongType("an array of numbers", j);
        out[i] = ReadFloat(j[i], "an array of numbers");
    }
}

template <>
struct FieldCodec<Vector2> {
    static std::string TypeName() { return "Vector2"; }
    static void Read(const nlohmann::json& j, Vector2& out, FieldContext&) {
        float v[2];
        ReadFloats(j, v);
        out = {v[0], v[1]};
    }
    static nlohmann::json Write(Vector2 v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<Vector3> {
    static std::string TypeName() { return "Vector3"; }
    static void Read(const nlohmann::json& j, Vector3& out, FieldContext&) {
        float v[3];
        ReadFloats(j, v);
        out = {v[0], v[1], v[2]};
    }
    static nlohmann::json Write(Vector3 v) { return {v.x, v.y, v.z}; }
};

template <>
struct FieldCodec<Vector4> {
    static std::string TypeName() { return "Vector4"; }
    static void Read(const nlohmann::json& j, Vector4& out, FieldContext&) {
        float v[4];
        ReadFloats(j, v);
        out = {v[0], v[1], v[2], v[3]};
    }
    static nlohmann::json Write(Vector4 v) { return {v.x, v.y, v.z, v.w}; }
};

// Colours are [r, g, b, a] in 0 to 1.
template <>
struct FieldCodec<Color> {
    static std::string TypeName() { return "Color"; }
    static void Read(const nlohmann::json& j, Color& out, FieldContext&) {
        float v[4];
        ReadFloats(j, v);
        out = {v[0], v[1], v[2], v[3]};
    }
    static nlohmann::json Write(Color c) { return {c.r, c.g, c.b, c.a}; }
};

// Rectangles are [x, y, width, height].
template <>
struct FieldCodec<Rect> {
    static std::string TypeName() { return "Rect"; }
    static void Read(const nlohmann::json& j, Rect& out, FieldContext&) {
        float v[4];
        ReadFloats(j, v);
        out = {v[0], v[1], v[2], v[3]};
    }
    static nlohmann::json Write(Rect r) { return {r.x, r.y, r.width, r.height}; }
};

// Enumerations are written by member name; a number in range is accepted too.
template <NamedEnum E>
struct FieldCodec<E> {
    static std::string TypeName() { return "one of " + EnumNameList<E>(); }
    static void Read(const nlohmann::json& j, E& out, FieldContext&) {
        const auto& names = EnumNames<E>::names;
        if (j.is_string()) {
            if (auto e = EnumFromName<E>(j.get<std::string>())) {
                out = *e;
                return;
            }
            throw FieldError("'" + j.get<std::string>() + "' is not one of " + EnumNameList<E>());
        }
        if (j.is_number_integer()) {
            const auto i = WholeNumberIn(j, 0, std::int64_t(names.size()) - 1);
            if (!i)
                throw FieldError("number " + j.dump() + " is not one of 0 to " +
                                 std::to_string(names.size() - 1));
            out = static_cast<E>(*i);
            return;
        }
        ThrowWrongType("a member name", j);
    }
    static nlohmann::json Write(E v) {
        auto i = static_cast<std::size_t>(v);
        const auto& names = EnumNames<E>::names;
        if (i < names.size()) return names[i];
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string TypeName() { return "list of " + FieldCodec<T>::TypeName(); }
    static void Read(const nlohmann::json& j, std::vector<T>& out, FieldContext& ctx) {
        if (!j.is_array()) ThrowWrongType("an array", j);
        out.assign(j.size(), T{});
        for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], out[i], ctx);
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e));
        return out;
    }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static std::string TypeName() { return std::to_string(N) + " of " + FieldCodec<T>::TypeName(); }
    static void Read(const nlohmann::json& j, std::array<T, N>& out, FieldContext& ctx) {
        if (!j.is_array() || j.size() != N)
            throw FieldError("expected an array of " + std::to_string(N) + " values, got " +
                             JsonTypeName(j));
        for (std::size_t i = 0; i < N; ++i) FieldCodec<T>::Read(j[i], out[i], ctx);
    }
    static nlohmann::json Write(const std::array<T, N>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<T>::Write(e));
        return out;
    }
};

nlohmann::json WriteReference(const GameObject* object);

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string TypeName() { return "object"; }
    static void Read(const nlohmann::json& j, Ref<GameObject>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        out = ctx.Resolve(j).ref();
    }
    static nlohmann::json Write(const Ref<GameObject>& r) { return WriteReference(r.get()); }
};

template <>
struct FieldCodec<Ref<Transform>> {
    static std::string TypeName() { return "transform"; }
    static void Read(const nlohmann::json& j, Ref<Transform>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        GameObject& o = ctx.Resolve(j);
        out = Ref<Transform>(&o.transform(), o.lifetime());
    }
    static nlohmann::json Write(const Ref<Transform>& r) {
        return WriteReference(r ? &r->gameObject() : nullptr);
    }
};

// A reference to a component: the path names its object, whose first component of the
// field's type is taken.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string TypeName() { return "component"; }
    static void Read(const nlohmann::json& j, Ref<T>& out, FieldContext& ctx) {
        if (j.is_null()) {
            out = {};
            return;
        }
        GameObject& o = ctx.Resolve(j);
        T* c = o.GetComponent<T>();
        if (!c) throw FieldError("object '" + o.Path() + "' has no component of the field's type");
        out = c->template ref<T>();
    }
    static nlohmann::json Write(const Ref<T>& r) {
        return WriteReference(r ? &r->gameObject() : nullptr);
    }
};

// Images are named as in content/images; a missing image reads as none.
template <>
struct FieldCodec<const Image*> {
    static std::string TypeName() { return "image"; }
    static void Read(const nlohmann::json& j, const Image*& out, FieldContext& ctx);
    static nlohmann::json Write(const Image* image);
};

template <>
struct FieldCodec<const Template*> {
    static std::string TypeName() { return "template"; }
    static void Read(const nlohmann::json& j, const Template*& out, FieldContext& ctx);
    static nlohmann::json Write(const Template* t);
};

}  // namespace platform
