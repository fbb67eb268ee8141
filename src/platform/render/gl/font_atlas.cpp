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

// A pixel size's atlas. Every glyph's place is packed at once, so the atlas's size and layout
// are fixed, but a glyph is drawn into it only when a text first shows it: drawing all of them
// cost a level's first frame some tens of milliseconds, for the few dozen its texts use.
struct FontAtlas::Baked {
    GLuint texture = 0;
    int width = 0, height = 0;
    float fontSize = 0, ascent = 0, lineHeight = 0;
    stbtt_fontinfo info{};
    stbtt_pack_context pack{};
    std::vector<std::uint8_t> coverage;  // width × height, what the glyphs drawn so far cover
    std::array<std::vector<stbtt_packedchar>, kRanges.size()> glyphs;
    std::array<std::size_t, kRanges.size()> firstBox{};  // each range's first place in `boxes`
    std::vector<stbrp_rect> boxes;
    std::vector<bool> drawn;

    // The glyph of a code point: its range and place in it, or false for one outside them.
    bool Find(int cp, std::size_t& range, int& k) const {
        for (range = 0; range < kRanges.size(); ++range)
            if (cp >= kRanges[range].first && cp < kRanges[range].first + kRanges[range].count) {
                k = cp - kRanges[range].first;
                return true;
            }
        return false;
    }
    // Draws a glyph into the atlas the first time it is asked for.
    const stbtt_packedchar& Glyph(std::size_t range, int k) {
        const std::size_t at = firstBox[range] + static_cast<std::size_t>(k);
        if (drawn[at]) return glyphs[range][k];
        drawn[at] = true;
        stbrp_rect box = boxes[at];
        if (!box.was_packed) return glyphs[range][k];  // an atlas too small for the font
        if (box.w == 0 || box.h == 0) {
            // A second glyph the font lacks: it shows the first one's placeholder.
            for (int other = 0; other < kRanges[range].count; ++other)
                if (other != k && boxes[firstBox[range] + other].w != 0 &&
                    stbtt_FindGlyphIndex(&info, kRanges[range].first + other) == 0)
                    return glyphs[range][k] = Glyph(range, other);
            return glyphs[range][k];
        }
        stbtt_pack_range one{};
        one.font_size = fontSize;
        one.first_unicode_codepoint_in_range = kRanges[range].first + k;
        one.num_chars = 1;
        one.chardata_for_range = &glyphs[range][k];
        one.h_oversample = one.v_oversample = 1;
        stbrp_rect drawnBox = box;
        stbtt_PackFontRangesRenderIntoRects(&pack, &info, &one, 1, &drawnBox);
        // White glyphs whose coverage is their alpha, in the same format as every screen
        // image, so that one shader, built once, draws texts, images and the GUI alike.
        std::vector<std::uint8_t> rgba(std::size_t(box.w) * std::size_t(box.h) * 4, 255);
        for (int y = 0; y < box.h; ++y)
            for (int x = 0; x < box.w; ++x)
                rgba[(std::size_t(y) * std::size_t(box.w) + std::size_t(x)) * 4 + 3] =
                    coverage[std::size_t(box.y + y) * std::size_t(width) + std::size_t(box.x + x)];
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, box.x, box.y, box.w, box.h, GL_RGBA, GL_UNSIGNED_BYTE,
                        rgba.data());
        return glyphs[range][k];
    }
    ~Baked() {
        stbtt_PackEnd(&pack);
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
    stbtt_InitFont(&b.info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
    b.fontSize = STBTT_POINT_SIZE(static_cast<float>(size));
    std::vector<stbtt_pack_range> ranges(kRanges.size());
    std::size_t boxCount = 0;
    for (std::size_t r = 0; r < kRanges.size(); ++r) {
        b.glyphs[r].resize(kRanges[r].count);
        ranges[r] = {};
        ranges[r].font_size = b.fontSize;
        ranges[r].first_unicode_codepoint_in_range = kRanges[r].first;
        ranges[r].num_chars = kRanges[r].count;
        ranges[r].chardata_for_range = b.glyphs[r].data();
        b.firstBox[r] = boxCount;
        boxCount += static_cast<std::size_t>(kRanges[r].count);
    }
    b.boxes.resize(boxCount);
    b.drawn.assign(boxCount, false);
    // Grow the atlas until every glyph's place fits, doubling its width and its height in
    // turn: it stays nearer the glyphs' area, less to clear and upload than a square.
    for (b.width = b.height = 256;; (b.width > b.height ? b.height : b.width) *= 2) {
        b.coverage.assign(static_cast<std::size_t>(b.width) * b.height, 0);
        stbtt_PackBegin(&b.pack, b.coverage.data(), b.width, b.height, 0, 1, nullptr);
        const int n = stbtt_PackFontRangesGatherRects(
            &b.pack, &b.info, ranges.data(), static_cast<int>(ranges.size()), b.boxes.data());
        stbtt_PackFontRangesPackRects(&b.pack, b.boxes.data(), n);
        const bool fits = std::all_of(b.boxes.begin(), b.boxes.begin() + n,
                                      [](const stbrp_rect& r) { return r.was_packed != 0; });
        if (fits || b.height >= 8192) break;
        stbtt_PackEnd(&b.pack);
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&b.info, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForMappingEmToPixels(&b.info, static_cast<float>(size));
    b.ascent = ascent * scale;
    b.lineHeight = (ascent - descent + gap) * scale;

    glGenTextures(1, &b.texture);
    glBindTexture(GL_TEXTURE_2D, b.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Nothing drawn yet: white, wholly transparent.
    const std::vector<std::uint32_t> clear(b.coverage.size(), 0x00FFFFFFu);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, b.width, b.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 clear.data());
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
        std::size_t range = 0;
        int k = 0;
        if (!b.Find(cp, range, k)) b.Find(kFallback, range, k);
        const stbtt_packedchar& g = b.Glyph(range, k);
        stbtt_aligned_quad q;
        float yCursor = y;
        stbtt_GetPackedQuad(&g, b.width, b.height, 0, &x, &yCursor, &q, 0);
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
