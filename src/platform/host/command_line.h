#pragma once
// Option values shared by the game's programs.
#include <charconv>
#include <optional>
#include <string_view>
#include <utility>

namespace platform {

// A whole-text number, or nothing.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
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
