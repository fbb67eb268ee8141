/*
 * Copies a clipped part of the screen into an RGB image and encodes that image as PNG. ReadPixels
 * works out the visible overlap, fetches it as one tightly packed block from the engine's
 * ScreenPixelSource and copies it in row by row. Rows stay bottom-up in memory and are flipped
 * only while encoding.
 */
#include "platform/render/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace platform {

// Negative sides become 0 before the buffer is sized from the members, which relies on width_ and
// height_ being declared before pixels_.
RgbImage::RgbImage(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 3, 0) {}

void RgbImage::ReadPixels(Rect source, int destX, int destY) {
    Engine& engine = Engine::Current();
    // Rounds down, so a corner at -0.5 starts at pixel -1, where a plain cast would give 0.
    int x0 = static_cast<int>(std::floor(source.x)), y0 = static_cast<int>(std::floor(source.y));
    int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
    // Clip to the screen and to the image, moving the destination along.
    int left = std::max({0, -x0, -destX}), bottom = std::max({0, -y0, -destY});
    // w and h are end offsets from the unclipped corner, as left and bottom are start offsets.
    // With x0 = -10, width 100, a screen 800 wide, an image 50 wide and destX 0, left is 10 and w
    // is 50, so 40 columns are read from screen x 0 into image columns 10 to 49.
    w = std::min({w, engine.screen.width - x0, width_ - destX});
    h = std::min({h, engine.screen.height - y0, height_ - destY});
    if (w - left <= 0 || h - bottom <= 0) return;
    int cw = w - left, ch = h - bottom;
    // Zeroed, so without a pixel source the overlap is overwritten with black.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(cw) * ch * 3, 0);
    if (auto* source = engine.services.Get<ScreenPixelSource>())
        source->ReadScreen(x0 + left, y0 + bottom, cw, ch, block.data());
    for (int row = 0; row < ch; ++row) {
        std::size_t to =
            (static_cast<std::size_t>(destY + bottom + row) * width_ + destX + left) * 3;
        std::memcpy(&pixels_[to], &block[static_cast<std::size_t>(row) * cw * 3],
                    static_cast<std::size_t>(cw) * 3);
    }
}

std::vector<std::uint8_t> RgbImage::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (width_ == 0 || height_ == 0) return out;
    // PNG rows run top-down; ours bottom-up, so write from the last row with a negative stride.
    int stride = width_ * 3;
    const std::uint8_t* top = pixels_.data() + static_cast<std::size_t>(height_ - 1) * stride;
    // The callback appends, so the file comes out whole even if the writer delivers it in several
    // pieces.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            auto* begin = static_cast<std::uint8_t*>(data);
            bytes->insert(bytes->end(), begin, begin + size);
        },
        &out, width_, height_, 3, top, -stride);
    return out;
}

}  // namespace platform
