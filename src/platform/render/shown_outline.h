#pragma once
// Where an image shows, as a convex outline: a software renderer blends every pixel of a quad,
// those of transparent corners too, so a round picture (a steering wheel, a gauge) is drawn as
// the octagon that holds its shown texels rather than as its whole square.
#include <vector>

#include "platform/math/math.h"

namespace platform {

struct Image;

// The box of an image's texels with alpha above 0 ([x0, x1) by [y0, y1), rows from the top),
// and how far in each corner can be cut along a diagonal: the least x + y over the shown texels
// from the top-left corner, and the same from the top-right, bottom-right and bottom-left.
struct ShownShape {
    int width = 0, height = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int corners[4] = {0, 0, 0, 0};
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};
// An image without pixels shows whole.
ShownShape ShownShapeOf(const Image& image);

// The outline, in texel coordinates (x right, y down), of every point within `margin` texels of
// a shown texel, clockwise on screen from the top-left; empty when nothing shows.
std::vector<Vector2> ShownOutline(const ShownShape& shape, int margin);

// Twice the area of a polygon.
float DoubledArea(const std::vector<Vector2>& polygon);

}  // namespace platform
