/*
 * Turns JSON values into field values and back, refusing whatever does not fit by throwing a
 * FieldError whose text names what was expected and what came. Numbers pass through helpers that
 * test the range before narrowing, and references pass through FieldContext::Resolve, which walks
 * the object tree from the scene or from the object being read. The image and template codecs hand
 * out pointers found through the context and own nothing. JSON null stands for an empty reference,
 * image or template in both directions.
 */
#include "platform/core/field_codec.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/scene.h"
#include "platform/resources/resources.h"

namespace platform {

// The words are meant to follow "got" in an error text, hence the articles. Signed and unsigned
// whole numbers both land in the default case.
std::string JsonTypeName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a number with a fraction";
        default:
            return "a number";
    }
}

// With the 32-bit limits, 3000000000 is held unsigned and stops at the first test, while
// -3000000000 is held signed and stops at the last one.
std::optional<std::int64_t> WholeNumberIn(const nlohmann::json& value, std::int64_t low,
                                          std::int64_t high) {
    // Parsed numbers from 0 up are unsigned, and above 2^63 they would read as negative ones.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(high))
        return std::nullopt;
    // A number written as 2.0 is stored as floating point, so it is refused here even though its
    // value is whole.
    if (!value.is_number_integer()) return std::nullopt;
    const auto v = value.get<std::int64_t>();
    if (v < low || v > high) return std::nullopt;
    return v;
}

std::optional<float> FloatIn(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    // The comparison is made in double, before the cast could overflow, and is negated so that NaN
    // fails it as well.
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
}

float ReadFloat(const nlohmann::json& value, const char* expected) {
    // With the type settled first, an empty result from FloatIn can only mean a number beyond the
    // float range.
    if (!value.is_number()) ThrowWrongType(expected, value);
    const std::optional<float> v = FloatIn(value);
    if (!v) throw FieldError("number " + value.dump() + " is out of the float range");
    return *v;
}

void CheckRange(double value, const FieldRange& range) {
    // With min 0 not included, a value of 0 fails 0 > 0 and the text reads "takes a number above 0
    // up to ...". The maximum itself is accepted in either case.
    const bool aboveMin = range.minIncluded ? value >= range.min : value > range.min;
    if (aboveMin && value <= range.max) return;  // false for NaN too
    std::ostringstream text;
    text << "takes a number " << (range.minIncluded ? "from " : "above ") << range.min
         << (range.minIncluded ? " to " : " up to ") << range.max << ", got " << value;
    throw FieldError(text.str());
}

void CheckRange(Vector3 value, const FieldRange& range) {
    // The first component outside the range throws, so the message shows that component's value
    // alone.
    for (int i = 0; i < 3; ++i) CheckRange(double(value[i]), range);
}

void ThrowWrongType(const char* expected, const nlohmann::json& value) {
    throw FieldError(std::string("expected ") + expected + ", got " + JsonTypeName(value));
}

void FieldCodec<std::int32_t>::Read(const nlohmann::json& j, std::int32_t& out, FieldContext&) {
    if (!j.is_number_integer()) ThrowWrongType("a whole number", j);
    // The type was checked above, so nothing coming back means the number is too large or too
    // small, and the cast below loses no digits.
    const auto v = WholeNumberIn(j, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max());
    if (!v) throw FieldError("number " + j.dump() + " is out of the 32-bit range");
    out = static_cast<std::int32_t>(*v);
}

GameObject& FieldContext::Resolve(const nlohmann::json& value) const {
    if (!value.is_string()) ThrowWrongType("a reference such as \"#Path/To/Object\"", value);
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty() || text[0] != '#')
        throw FieldError("reference '" + text + "' must start with '#'");
    // A view into the JSON string, so it is good only while that value lives.
    std::string_view path = std::string_view(text).substr(1);
    GameObject* found = nullptr;
    if (path == ".") {
        found = self;
    } else if (path.starts_with("./")) {
        // For "#./Star" the two leading characters go and "Star" is looked up below self. "#./"
        // leaves an empty path, for which Find returns self.
        found = self ? self->Find(path.substr(2)) : nullptr;
    } else if (scene) {
        found = scene->Find(path);
    }
    // A context without the needed self or scene ends here too, with the same error as a path that
    // matches no object.
    if (!found) throw FieldError("reference '" + text + "' leads to no object");
    return *found;
}

nlohmann::json WriteReference(const GameObject* object) {
    if (!object) return nullptr;
    // The path written starts at the root, so a reference read as "#./Star" is written back in its
    // absolute form.
    return "#" + object->Path();
}

void FieldCodec<const Image*>::Read(const nlohmann::json& j, const Image*& out, FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ThrowWrongType("an image name", j);
    // Without resources in the context the name is dropped and the field reads as no image,
    // whereas a template name without templates is an error.
    out = ctx.resources ? ctx.resources->LoadImage(j.get_ref<const std::string&>()) : nullptr;
}

nlohmann::json FieldCodec<const Image*>::Write(const Image* image) {
    if (!image) return nullptr;
    return image->name;
}

void FieldCodec<const Template*>::Read(const nlohmann::json& j, const Template*& out,
                                       FieldContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (!j.is_string()) ThrowWrongType("a template name", j);
    const auto& name = j.get_ref<const std::string&>();
    if (!ctx.templates) throw FieldError("no templates to take '" + name + "' from");
    auto it = ctx.templates->find(name);
    if (it == ctx.templates->end()) throw FieldError("there is no template '" + name + "'");
    // Points into the map itself. Map entries keep their address when others are added, so the
    // pointer holds until this entry or the map goes.
    out = &it->second;
}

nlohmann::json FieldCodec<const Template*>::Write(const Template* t) {
    if (!t) return nullptr;
    return t->name;
}

}  // namespace platform
