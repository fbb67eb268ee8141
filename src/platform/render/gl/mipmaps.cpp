/*
 * Builds a texture's smaller levels on the CPU by halving the image again and again, each level
 * made from the one before, and uploads each as it is made.
 */
#include "platform/render/gl/mipmaps.h"

#include <algorithm>

#include "platform/render/gl/gl_api.h"

namespace platform {

std::vector<std::uint8_t> HalvedRgba(const std::uint8_t* rgba, int width, int height) {
    const int w = std::max(width / 2, 1), h = std::max(height / 2, 1);
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    // Clamping repeats the last texel where a side is 1: at width 1, x = 1 reads column 0 again.
    auto texel = [&](int x, int y) {
        return rgba + (std::size_t(std::min(y, height - 1)) * std::size_t(width) +
                       std::size_t(std::min(x, width - 1))) *
                          4;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = texel(2 * x, 2 * y);
            const std::uint8_t* b = texel(2 * x + 1, 2 * y);
            const std::uint8_t* c = texel(2 * x, 2 * y + 1);
            const std::uint8_t* d = texel(2 * x + 1, 2 * y + 1);
            std::uint8_t* o = &out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            // The bytes add up as ints, so nothing overflows, and the + 2 rounds to nearest: 1, 2,
            // 2, 2 gives 9 / 4 = 2.
            for (int k = 0; k < 4; ++k)
                o[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    return out;
}

void UploadMipmaps(const std::uint8_t* rgba, int width, int height) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<std::uint8_t> level;
    // A 5 × 3 image gives level 1 of 2 × 1 and level 2 of 1 × 1; a 1 × 1 image uploads nothing.
    for (GLint n = 1; width > 1 || height > 1; ++n) {
        // From the second pass on, `rgba` points into `level`, so the new image must be complete
        // before it replaces the old buffer.
        level = HalvedRgba(rgba, width, height);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        glTexImage2D(GL_TEXTURE_2D, n, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        rgba = level.data();
    }
}

}  // namespace platform
