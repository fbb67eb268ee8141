#pragma once
// One table of names per enumeration, by value from 0, read both ways: scene files, the
// simulator's scripts and dumps, the log. Specialise with
//   template <> struct EnumNames<PanelAction> { static constexpr std::array names{"menu", ...}; };
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::names;
};

// The member's name; the number itself for a value beyond the table.
template <NamedEnum E>
std::string EnumName(E value) {
    const auto i = static_cast<std::size_t>(value);
    const auto& names = EnumNames<E>::names;
    return i < names.size() ? std::string(names[i]) : std::to_string(static_cast<long long>(value));
}

// The member of that name, exactly as the table spells it.
template <NamedEnum E>
std::optional<E> EnumFromName(std::string_view name) {
    const auto& names = EnumNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == names[i]) return static_cast<E>(i);
    return std::nullopt;
}

// Sets `out` to the member of that name; false, leaving `out` as it was, for any other text.
template <NamedEnum E>
bool ParseEnum(std::string_view name, E& out) {
    const std::optional<E> e = EnumFromName<E>(name);
    if (e) out = *e;
    return e.has_value();
}

// "a, b, c": the names a value may take, for messages.
template <NamedEnum E>
std::string EnumNameList() {
    std::string all;
    for (std::string_view n : EnumNames<E>::names) {
        if (!all.empty()) all += ", ";
        all += n;
    }
    return all;
}

}  // namespace platform
