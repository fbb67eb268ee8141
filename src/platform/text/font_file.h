#pragma once
// The font that the game's texts are drawn in: DejaVu Sans from the system's fonts (Debian's
// fonts-dejavu-core), or the file that ROADHAULER_FONT names.
#include <array>
#include <filesystem>
#include <span>

namespace platform {

std::filesystem::path DefaultFontPath();

// The code points that the game's texts are drawn in: Basic Latin, Latin-1 (German), Latin
// Extended-A (Turkish ğ ş ı İ), Cyrillic, and the general punctuation of typographic quotes,
// dashes and the ellipsis. Any other shows as kFallbackCodePoint, and is measured as one. The
// browser's packed font holds these glyphs alone (scripts/web-build).
struct CodeRange {
    int first;
    int count;
};
inline constexpr std::array<CodeRange, 5> kDrawnCodeRanges{
    {{32, 95}, {160, 96}, {256, 128}, {1024, 96}, {0x2010, 0x18}}};
inline constexpr int kFallbackCodePoint = '?';

constexpr bool IsDrawnCodePoint(int cp) {
    for (const CodeRange& r : kDrawnCodeRanges)
        if (cp >= r.first && cp < r.first + r.count) return true;
    return false;
}

// The bytes of that font file, read once for the whole game and shared by all that lay out or
// draw texts (the text sizes, the renderer's atlases, the GUI's); empty when it cannot be read.
std::span<const unsigned char> GameFontFile();

}  // namespace platform
