#pragma once
// The font that the game's texts are drawn in: DejaVu Sans from the system's fonts (Debian's
// fonts-dejavu-core), or the file that ROADHAULER_FONT names.
#include <filesystem>
#include <span>

namespace platform {

std::filesystem::path DefaultFontPath();

// The bytes of that font file, read once for the whole game and shared by all that lay out or
// draw texts (the text sizes, the renderer's atlases, the GUI's); empty when it cannot be read.
std::span<const unsigned char> GameFontFile();

}  // namespace platform
