#pragma once
// Floats as text and back, never through the locale: the shortest text that reads back as the
// same float, and a reader that takes a whole text or nothing ("1.5", "-2", "inf"; not " 1",
// "+1" or "1x").
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string FloatText(float value);
std::optional<float> ParseFloat(std::string_view text);

}  // namespace platform
