#pragma once
// Glyphs of one TrueType font baked into alpha textures, one texture per pixel size, with the
// Latin, Turkish and Cyrillic letters that the game's texts use, each drawn at its first use.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/gl/gl_api.h"

#include "platform/math/math.h"
#include "platform/screen/screen_elements.h"
#include "platform/text/font_file.h"

namespace platform {

class Log;

// One glyph's rectangle on screen (pixels, y up) and in the atlas (texture coordinates).
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class FontAtlas {
  public:
    // Unity-style default text size when a text gives none.
    static constexpr int kDefaultSize = 16;

    // `ttf`: the font file's bytes, which must outlive the atlas.
    FontAtlas(std::span<const std::uint8_t> ttf, Log& log);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool loaded() const { return !ttf_.empty(); }
    // Lays out UTF-8 `text` (lines split at '\n') at `size` pixels, aligned by `anchor` to the
    // screen point `at`. Returns the texture that holds the glyphs (0 without a font).
    GLuint Layout(std::string_view text, int size, TextAnchor anchor, Vector2 at,
                  std::vector<GlyphQuad>& out);

    // Deletes the textures that grown atlases replaced. Call once the frame that may have drawn
    // with them is drawn: texts laid out before an atlas grew keep its old texture until then.
    void ReleaseReplacedTextures();

  private:
    struct Baked;
    Baked& BakedFor(int size);

    std::span<const std::uint8_t> ttf_;
    std::map<int, std::unique_ptr<Baked>> sizes_;
    std::vector<GLuint> replaced_;  // textures of atlases that have grown since
};

}  // namespace platform
