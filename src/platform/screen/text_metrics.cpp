// Text sizes from the font's own advances, so that a layout and the simulator's dump know how
// much of the screen a text covers without a renderer.
#include <algorithm>
#include <span>

#include "platform/screen/screen_elements.h"
#include "platform/text/font_file.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace platform {

namespace {

constexpr int kDefaultFontSize = 16;

struct Font {
    stbtt_fontinfo info{};
    bool loaded = false;
};

const Font& GameFont() {
    static const Font font = [] {
        Font f;
        const std::span<const unsigned char> file = GameFontFile();
        f.loaded =
            !file.empty() &&
            stbtt_InitFont(&f.info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0)) != 0;
        return f;
    }();
    return font;
}

// The next code point of UTF-8 text; a broken sequence reads as one unknown character.
int NextCodePoint(std::string_view text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char first = byte(i++);
    int extra = first >= 0xF0 ? 3 : first >= 0xE0 ? 2 : first >= 0xC0 ? 1 : 0;
    int cp = extra ? first & (0x3F >> extra) : first;
    for (; extra > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --extra)
        cp = (cp << 6) | (byte(i++) & 0x3F);
    return extra ? 0xFFFD : cp;
}

}  // namespace

Vector2 TextExtent(std::string_view text, int fontSize) {
    const float size = static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize);
    const Font& font = GameFont();
    float scale = 0, lineHeight = size * 1.17f;
    if (font.loaded) {
        scale = stbtt_ScaleForMappingEmToPixels(&font.info, size);
        int ascent, descent, gap;
        stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
        lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    }
    float widest = 0, line = 0;
    int lines = 1;
    for (std::size_t i = 0; i < text.size();) {
        int cp = NextCodePoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        int advance = 0, bearing = 0;
        if (!IsDrawnCodePoint(cp)) cp = kFallbackCodePoint;  // as the renderer draws it
        if (font.loaded) stbtt_GetCodepointHMetrics(&font.info, cp, &advance, &bearing);
        // Without the font, a wide letter's worth, so that an estimate never reads small.
        line += font.loaded ? static_cast<float>(advance) * scale : size * 0.8f;
    }
    return {std::max(widest, line), lineHeight * static_cast<float>(lines)};
}

}  // namespace platform
