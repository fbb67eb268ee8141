#include "platform/math/number_text.h"

#include <charconv>
#include <version>

#ifndef __cpp_lib_to_chars
#include <cstdio>
#include <cstdlib>
#endif

namespace platform {

#ifdef __cpp_lib_to_chars

std::string FloatText(float value) {
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : "0";
}

std::optional<float> ParseFloat(std::string_view text) {
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

#else
// Emscripten's C++ library has no float to_chars or from_chars yet. Its C library has only
// the "C" locale, so printf and strtof read and write the same text here.

std::string FloatText(float value) {
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}

std::optional<float> ParseFloat(std::string_view text) {
    // strtof also takes leading blanks, a plus sign and hexadecimal, which from_chars does not.
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t' ||
        text.find_first_of("xX") != std::string_view::npos)
        return std::nullopt;
    std::string whole(text);
    char* end = nullptr;
    float value = std::strtof(whole.c_str(), &end);
    if (end != whole.c_str() + whole.size()) return std::nullopt;
    return value;
}

#endif

}  // namespace platform
