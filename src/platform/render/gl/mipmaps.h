#pragma once
// Mipmaps made on the CPU. On Mesa's software renderer glGenerateMipmap builds a blit shader
// through LLVM the first time, about a hundred milliseconds of a level's start; halving the
// game's small images here costs microseconds and gives the same box-filtered levels.
#include <cstdint>
#include <vector>

namespace platform {

// An RGBA image (8 bits a channel) half as wide and high, rounded down as GL sizes its levels,
// at least 1 × 1: each texel the mean of the 2 × 2 it covers (a side of 1 counts its texel
// twice; an odd side leaves its last one out).
std::vector<std::uint8_t> HalvedRgba(const std::uint8_t* rgba, int width, int height);

// Uploads levels 1 and on of the texture bound to GL_TEXTURE_2D, whose level 0 holds `rgba`.
void UploadMipmaps(const std::uint8_t* rgba, int width, int height);

}  // namespace platform
