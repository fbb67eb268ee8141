#pragma once
// Reading the rendered screen back: an RGB image filled from the frame's pixels and its PNG
// encoding. The pixels come from whichever renderer draws the frame; with none (headless, no
// window) the screen reads as black.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/math.h"

namespace platform {

// 24-bit RGB, 8 bits per channel, no mipmaps; rows from the bottom up, as the screen's are.
class RgbImage {
  public:
    RgbImage(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    std::vector<std::uint8_t>& pixels() { return pixels_; }

    // Copies the screen rectangle `source` (pixels from the bottom-left) into the image with
    // its lower-left corner at (destX, destY); parts outside the screen or the image are left.
    void ReadPixels(Rect source, int destX, int destY);
    // Kept for the game's habit of committing pixel changes; the image has no GPU copy.
    void Apply() {}
    std::vector<std::uint8_t> EncodeToPNG() const;

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
};

// A renderer that can give back the pixels of the frame it has drawn.
class ScreenPixelSource : public Subsystem {
  public:
    // Fills `rgb` (w * h * 3 bytes, rows bottom-up) from the screen rectangle at (x, y).
    virtual void ReadScreen(int x, int y, int w, int h, std::uint8_t* rgb) = 0;
};

}  // namespace platform
