#pragma once
// The font that the game's texts are drawn in: DejaVu Sans from the system's fonts (Debian's
// fonts-dejavu-core), or the file that ROADHAULER_FONT names.
#include <filesystem>

namespace platform {

std::filesystem::path DefaultFontPath();

}  // namespace platform
