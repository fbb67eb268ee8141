/*
 * Finds the font on disk and loads its bytes on first use into a static buffer, so that later
 * spans point at the same memory.
 */
#include "platform/text/font_file.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform {

std::filesystem::path DefaultFontPath() {
    if (const char* font = std::getenv("ROADHAULER_FONT"); font && *font) return font;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::span<const unsigned char> GameFontFile() {
    static const std::vector<unsigned char> bytes = [] {
        // Opened at its end, so that tellg() gives the size; a failed open or a short read ends in
        // an empty list.
        std::ifstream in(DefaultFontPath(), std::ios::binary | std::ios::ate);
        std::vector<unsigned char> file(in ? static_cast<std::size_t>(in.tellg()) : 0);
        in.seekg(0);
        in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!in) file.clear();
        return file;
    }();
    return bytes;
}

}  // namespace platform
