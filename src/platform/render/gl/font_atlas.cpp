#include "platform/render/gl/font_atlas.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/base/log.h"
#include "platform/render/gl/gl_program.h"
#include "platform/text/font_file.h"

namespace platform {

namespace {

constexpr const auto& kRanges = kDrawnCodeRanges;
constexpr int kFallback = kFallbackCodePoint;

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

// A glyph of a laid out text: its range and place in it, or kNewLine for a line break.
constexpr std::size_t kNewLine = ~std::size_t(0);
using TextGlyph = std::pair<std::size_t, int>;

// A line of a text's quads, laid out from x = 0.
struct Line {
    std::size_t first, count;
    float width;
};

}  // namespace

// A pixel size's atlas. A glyph is drawn into it only when a text first shows it, and the
// atlas grows (doubling its width and its height in turn) only when the next glyph does not
// fit: the game's texts use a few dozen glyphs a size, where the whole character set took
// megabytes a size in the texture alone.
struct FontAtlas::Baked {
    // Atlases start this many texels square and grow up to kMaxSide.
    static constexpr int kFirstSide = 128;
    static constexpr int kMaxSide = 8192;
    // A texel of clear space above and left of every glyph, and along the atlas's far edges,
    // so that filtering never reaches a neighbour.
    static constexpr int kPadding = 1;

    GLuint texture = 0;
    int width = 0, height = 0;
    float scale = 0, ascent = 0, lineHeight = 0;
    stbtt_fontinfo info{};
    // The shelf that the next glyph goes on: rows filled from the left, each as tall as its
    // tallest glyph.
    int shelfX = 0, shelfY = 0, shelfBottom = 0;
    std::array<std::vector<stbtt_packedchar>, kRanges.size()> glyphs;
    std::array<std::vector<bool>, kRanges.size()> drawn;
    std::vector<std::pair<std::size_t, int>> drawnInOrder;  // range, place in it

    // The glyph of a code point: its range and place in it, or false for one outside them.
    bool Find(int cp, std::size_t& range, int& k) const {
        for (range = 0; range < kRanges.size(); ++range)
            if (cp >= kRanges[range].first && cp < kRanges[range].first + kRanges[range].count) {
                k = cp - kRanges[range].first;
                return true;
            }
        return false;
    }

    // Draws a glyph into the atlas the first time it is asked for; `replaced` gets the old
    // texture when the atlas has to grow for it.
    void Draw(std::size_t range, int k, std::vector<GLuint>& replaced) {
        if (drawn[range][static_cast<std::size_t>(k)]) return;
        drawn[range][static_cast<std::size_t>(k)] = true;
        stbtt_packedchar& glyph = glyphs[range][static_cast<std::size_t>(k)];
        while (!Place(kRanges[range].first + k, glyph))
            if (!Grow(replaced)) {
                glyph = {};  // larger than the largest atlas: it shows nothing
                return;
            }
        drawnInOrder.emplace_back(range, k);
    }

    void NewTexture(int w, int h) {
        width = w;
        height = h;
        shelfX = shelfY = shelfBottom = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Nothing drawn yet: white, wholly transparent, cleared a band of rows at a time.
        constexpr int kBandRows = 16;
        const std::vector<std::uint32_t> clear(std::size_t(w) * kBandRows, 0x00FFFFFFu);
        for (int y = 0; y < h; y += kBandRows)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, w, std::min(kBandRows, h - y), GL_RGBA,
                            GL_UNSIGNED_BYTE, clear.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Draws a code point's glyph on the current shelf; false when it does not fit.
    bool Place(int codePoint, stbtt_packedchar& placed) {
        const int glyph = stbtt_FindGlyphIndex(&info, codePoint);
        int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        const int boxW = w + kPadding, boxH = h + kPadding;
        if (shelfX + boxW > width - kPadding) {
            shelfX = 0;
            shelfY = shelfBottom;
        }
        if (boxW > width - kPadding || shelfY + boxH > height - kPadding) return false;
        const int gx = shelfX + kPadding, gy = shelfY + kPadding;
        shelfX += boxW;
        shelfBottom = std::max(shelfBottom, shelfY + boxH);
        placed = {static_cast<unsigned short>(gx),
                  static_cast<unsigned short>(gy),
                  static_cast<unsigned short>(gx + w),
                  static_cast<unsigned short>(gy + h),
                  static_cast<float>(x0),
                  static_cast<float>(y0),
                  scale * static_cast<float>(advance),
                  static_cast<float>(x0 + w),
                  static_cast<float>(y0 + h)};
        if (w <= 0 || h <= 0) return true;
        std::vector<std::uint8_t> coverage(std::size_t(w) * std::size_t(h));
        stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, glyph);
        // White glyphs whose coverage is their alpha, in the same format as every screen
        // image, so that one shader, built once, draws texts, images and the GUI alike.
        std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, gx, gy, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return true;
    }

    // A texture twice as large with every glyph drawn so far; false past the largest size.
    bool Grow(std::vector<GLuint>& replaced) {
        int w = width, h = height;
        (w > h ? h : w) *= 2;
        if (h > kMaxSide) return false;
        replaced.push_back(texture);
        NewTexture(w, h);
        for (auto [range, k] : drawnInOrder)
            if (!Place(kRanges[range].first + k, glyphs[range][static_cast<std::size_t>(k)]))
                return Grow(replaced);
        return true;
    }

    // The glyphs of a text, each drawn into the atlas. All are drawn before any is placed: a
    // glyph that makes the atlas grow moves those drawn before it.
    std::vector<TextGlyph> DrawGlyphsOf(std::string_view text, std::vector<GLuint>& replaced) {
        std::vector<TextGlyph> out;
        for (std::size_t i = 0; i < text.size();) {
            int cp = NextCodePoint(text, i);
            std::size_t range = kNewLine;
            int k = 0;
            if (cp != '\n') {
                if (!Find(cp, range, k)) Find(kFallback, range, k);
                Draw(range, k, replaced);
            }
            out.emplace_back(range, k);
        }
        return out;
    }

    // The glyphs' quads in `out`, each line from x = 0 on a baseline at y = 0 (stb's y grows
    // downward).
    std::vector<Line> LayOutLines(const std::vector<TextGlyph>& text,
                                  std::vector<GlyphQuad>& out) const {
        std::vector<Line> lines{{0, 0, 0}};
        float x = 0, y = 0;
        for (auto [range, k] : text) {
            if (range == kNewLine) {
                lines.push_back({out.size(), 0, 0});
                x = 0;
                y += lineHeight;
                continue;
            }
            stbtt_aligned_quad q;
            float yCursor = y;
            stbtt_GetPackedQuad(&glyphs[range][static_cast<std::size_t>(k)], width, height, 0, &x,
                                &yCursor, &q, 0);
            out.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1});
            lines.back().count++;
            lines.back().width = x;
        }
        return lines;
    }

    // The laid out lines moved to whole screen pixels, aligned by `anchor` to `at`.
    void Align(const std::vector<Line>& lines, TextAnchor anchor, Vector2 at,
               std::vector<GlyphQuad>& out) const {
        int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
        float block = lineHeight * static_cast<float>(lines.size());
        // Screen y of the block's top edge for each vertical anchor.
        float top = row == 0 ? at.y : row == 1 ? at.y + block * 0.5f : at.y + block;
        for (auto& line : lines) {
            float left = column == 0   ? at.x
                         : column == 1 ? at.x - line.width * 0.5f
                                       : at.x - line.width;
            for (std::size_t k = line.first; k < line.first + line.count; ++k) {
                GlyphQuad& q = out[k];
                // From stb's downward y below the first baseline to the screen's upward y.
                float y0 = top - ascent - q.y1, y1 = top - ascent - q.y0;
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
    }

    ~Baked() {
        if (texture && GlContextCurrent()) glDeleteTextures(1, &texture);
    }
};

FontAtlas::FontAtlas(std::span<const std::uint8_t> ttf, Log& log) {
    stbtt_fontinfo info;
    if (ttf.empty() ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        log.Error("Font '" + DefaultFontPath().string() +
                  "' could not be read; texts are not drawn");
        return;
    }
    ttf_ = ttf;
}

FontAtlas::~FontAtlas() {
    ReleaseReplacedTextures();
}

void FontAtlas::ReleaseReplacedTextures() {
    if (!replaced_.empty() && GlContextCurrent())
        glDeleteTextures(static_cast<GLsizei>(replaced_.size()), replaced_.data());
    replaced_.clear();
}

FontAtlas::Baked& FontAtlas::BakedFor(int size) {
    auto& slot = sizes_[size];
    if (slot) return *slot;
    slot = std::make_unique<Baked>();
    Baked& b = *slot;
    stbtt_InitFont(&b.info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0));
    for (std::size_t r = 0; r < kRanges.size(); ++r) {
        b.glyphs[r].resize(static_cast<std::size_t>(kRanges[r].count));
        b.drawn[r].assign(static_cast<std::size_t>(kRanges[r].count), false);
    }
    b.scale = stbtt_ScaleForMappingEmToPixels(&b.info, static_cast<float>(size));
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&b.info, &ascent, &descent, &gap);
    b.ascent = static_cast<float>(ascent) * b.scale;
    b.lineHeight = static_cast<float>(ascent - descent + gap) * b.scale;
    b.NewTexture(Baked::kFirstSide, Baked::kFirstSide);
    return b;
}

GLuint FontAtlas::Layout(std::string_view text, int size, TextAnchor anchor, Vector2 at,
                         std::vector<GlyphQuad>& out) {
    out.clear();
    if (!loaded()) return 0;
    Baked& b = BakedFor(size > 0 ? size : kDefaultSize);
    const std::vector<TextGlyph> glyphs = b.DrawGlyphsOf(text, replaced_);
    b.Align(b.LayOutLines(glyphs, out), anchor, at, out);
    return b.texture;
}

}  // namespace platform
