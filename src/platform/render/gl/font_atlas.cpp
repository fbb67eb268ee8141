#include "platform/render/gl/font_atlas.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/core/log.h"
#include "platform/render/gl/gl_program.h"

namespace platform {

namespace {

struct CodeRange {
    int first;
    int count;
};
// Basic Latin, Latin-1 (German), Latin Extended-A (Turkish ğ ş ı İ), Cyrillic, and the
// general punctuation of typographic quotes, dashes and the ellipsis.
constexpr std::array<CodeRange, 5> kRanges{
    {{32, 95}, {160, 96}, {256, 128}, {1024, 96}, {0x2010, 0x18}}};
constexpr int kFallback = '?';

// Decodes one UTF-8 code point, moving `i` past it; malformed bytes read as U+FFFD.
int NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    int cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if ((byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

}  // namespace

struct FontAtlas::Baked {
    GLuint texture = 0;
    int side = 0;
    float ascent = 0, lineHeight = 0;
    std::array<std::vector<stbtt_packedchar>, kRanges.size()> glyphs;

    const stbtt_packedchar* Find(int cp) const {
        for (std::size_t r = 0; r < kRanges.size(); ++r)
            if (cp >= kRanges[r].first && cp < kRanges[r].first + kRanges[r].count)
                return &glyphs[r][cp - kRanges[r].first];
        return nullptr;
    }
    ~Baked() {
        if (texture && GlContextCurrent()) glDeleteTextures(1, &texture);
    }
};

FontAtlas::FontAtlas(const std::filesystem::path& ttf, Log& log) {
    std::ifstream in(ttf, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    stbtt_fontinfo info;
    if (bytes.empty() ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        log.Error("Font '" + ttf.string() + "' could not be read; texts are not drawn");
        return;
    }
    ttf_ = std::move(bytes);
}

FontAtlas::~FontAtlas() = default;

FontAtlas::Baked& FontAtlas::BakedFor(int size) {
    auto& slot = sizes_[size];
    if (slot) return *slot;
    slot = std::make_unique<Baked>();
    Baked& b = *slot;
    std::vector<stbtt_pack_range> ranges(kRanges.size());
    for (std::size_t r = 0; r < kRanges.size(); ++r) {
        b.glyphs[r].resize(kRanges[r].count);
        ranges[r] = {};
        ranges[r].font_size = STBTT_POINT_SIZE(static_cast<float>(size));
        ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
        ranges[r].num_chars = kRanges[r].count;
        ranges[r].chardata_for_range = b.glyphs[r].data();
    }
    std::vector<std::uint8_t> pixels;
    // Grow the atlas until every glyph fits.
    for (b.side = 256;; b.side *= 2) {
        pixels.assign(static_cast<std::size_t>(b.side) * b.side, 0);
        stbtt_pack_context pack{};
        stbtt_PackBegin(&pack, pixels.data(), b.side, b.side, 0, 1, nullptr);
        bool fits = stbtt_PackFontRanges(&pack, ttf_.data(), 0, ranges.data(),
                                         static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (fits || b.side >= 8192) break;
    }
    stbtt_fontinfo info;
    stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(size));
    b.ascent = ascent * scale;
    b.lineHeight = (ascent - descent + gap) * scale;

    glGenTextures(1, &b.texture);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: the glyphs go up as white with their coverage as alpha.
    std::vector<unsigned char> rgba(pixels.size() * 4, 255);
    for (std::size_t i = 0; i < pixels.size(); ++i) rgba[i * 4 + 3] = pixels[i];
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.side, b.side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
#else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, b.side, b.side, 0, GL_RED, GL_UNSIGNED_BYTE,
                 pixels.data());
    // White glyphs whose coverage is their alpha, so one tinting shader draws text and images.
    const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return b;
}

GLuint FontAtlas::Layout(std::string_view text, int size, TextAnchor anchor, Vector2 at,
                         std::vector<GlyphQuad>& out) {
    out.clear();
    if (!loaded()) return 0;
    Baked& b = BakedFor(size > 0 ? size : kDefaultSize);

    // Lines, each laid out from x = 0 on a baseline at y = 0 (stb's y grows downward).
    struct Line {
        std::size_t first, count;
        float width;
    };
    std::vector<Line> lines{{0, 0, 0}};
    float x = 0, y = 0;
    for (std::size_t i = 0; i < text.size();) {
        int cp = NextCodePoint(text, i);
        if (cp == '\n') {
            lines.push_back({out.size(), 0, 0});
            x = 0;
            y += b.lineHeight;
            continue;
        }
        const stbtt_packedchar* g = b.Find(cp);
        if (!g) g = b.Find(kFallback);
        stbtt_aligned_quad q;
        float yCursor = y;
        stbtt_GetPackedQuad(g, b.side, b.side, 0, &x, &yCursor, &q, 0);
        out.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
        lines.back().count++;
        lines.back().width = x;
    }

    int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    float block = b.lineHeight * static_cast<float>(lines.size());
    // Screen y of the block's top edge for each vertical anchor.
    float top = row == 0 ? at.y : row == 1 ? at.y + block * 0.5f : at.y + block;
    for (auto& line : lines) {
        float left = column == 0   ? at.x
                     : column == 1 ? at.x - line.width * 0.5f
                                   : at.x - line.width;
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            GlyphQuad& q = out[k];
            // From stb's downward y below the first baseline to the screen's upward y.
            float y0 = top - b.ascent - q.y1, y1 = top - b.ascent - q.y0;
            q = {std::floor(left + q.x0 + 0.5f),
                 std::floor(y0 + 0.5f),
                 std::floor(left + q.x1 + 0.5f),
                 std::floor(y1 + 0.5f),
                 q.u0,
                 q.v1,
                 q.u1,
                 q.v0};
        }
    }
    return b.texture;
}

}  // namespace platform
