#pragma once
// Option values shared by the game's programs.
#include <charconv>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/math/number_text.h"

namespace platform {

// A whole-text number, or nothing.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    // Emscripten's library reads no floating-point text with from_chars.
    if constexpr (std::is_floating_point_v<T>) {
        const std::optional<float> value = ParseFloat(text);
        if (!value) return std::nullopt;
        return static_cast<T>(*value);
    } else {
        T value{};
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
}

// "WIDTHxHEIGHT" with both positive, or nothing.
inline std::optional<std::pair<int, int>> ParseScreenSize(std::string_view text) {
    auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    auto w = ParseNumber<int>(text.substr(0, x)), h = ParseNumber<int>(text.substr(x + 1));
    if (!w || !h || *w <= 0 || *h <= 0) return std::nullopt;
    return std::pair{*w, *h};
}

}  // namespace platform
