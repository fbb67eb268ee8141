/*
 * An unset or empty ROADHAULER_FONT gives the system path; neither path is tested for existence.
 */
#include "platform/screen/font_file.h"

#include <cstdlib>

namespace platform {

std::filesystem::path DefaultFontPath() {
    if (const char* font = std::getenv("ROADHAULER_FONT"); font && *font) return font;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

}  // namespace platform
