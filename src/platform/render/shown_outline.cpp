/*
 * Finds where an image's alpha is above 0 and turns that into a box with its corners cut off.
 * ShownShapeOf scans the rows for the box and four diagonal distances; ShownOutline widens both by
 * a margin and clips the box with four half-planes.
 */
#include "platform/render/shown_outline.h"

#include <algorithm>
#include <climits>

#include "platform/resources/resources.h"

namespace platform {

ShownShape ShownShapeOf(const Image& image) {
    const int w = image.width, h = image.height;
    // The answer when pixel data is absent or too short: the full box, with corner distances of 0
    // that cut nothing off.
    ShownShape s{w, h, 0, 0, w, h, {0, 0, 0, 0}};
    if (w <= 0 || h <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)
        return s;
    // The box starts inside out, so an image with no shown texel leaves x0 >= x1 and counts as
    // empty.
    s = {w, h, w, h, 0, 0, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = image.rgba.data() + static_cast<std::size_t>(y) * w * 4;
        // Of each row only its first and last shown texels matter, to the box and the corners;
        // most pictures show from their edges, so this reads few texels.
        int first = 0, last = w - 1;
        while (first < w && row[first * 4 + 3] == 0) ++first;
        // Also guarantees that the next loop stops, at `first` at the latest.
        if (first == w) continue;
        while (row[last * 4 + 3] == 0) --last;
        s.x0 = std::min(s.x0, first);
        s.y0 = std::min(s.y0, y);
        s.x1 = std::max(s.x1, last + 1);
        s.y1 = std::max(s.y1, y + 1);
        // In a 4 by 4 image whose one shown texel is (1, 2), the four distances come out as 3, 4,
        // 3 and 2.
        s.corners[0] = std::min(s.corners[0], first + y);
        s.corners[1] = std::min(s.corners[1], (w - last - 1) + y);
        s.corners[2] = std::min(s.corners[2], (w - last - 1) + (h - y - 1));
        s.corners[3] = std::min(s.corners[3], first + (h - y - 1));
    }
    return s;
}

namespace {
// The part of a convex polygon where a*x + b*y >= c.
std::vector<Vector2> Clip(const std::vector<Vector2>& in, float a, float b, float c) {
    std::vector<Vector2> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vector2 p = in[i], q = in[(i + 1) % in.size()];
        const float fp = a * p.x + b * p.y - c, fq = a * q.x + b * q.y - c;
        if (fp >= 0) out.push_back(p);
        // The edge crosses the line here: fp = 3 and fq = -1 put the point 0.75 of the way from p
        // to q. The signs differ, so the divisor is not zero.
        if ((fp < 0) != (fq < 0)) out.push_back(p + (q - p) * (fp / (fp - fq)));
    }
    return out;
}
}  // namespace

std::vector<Vector2> ShownOutline(const ShownShape& s, int margin) {
    if (s.empty()) return {};
    const float m = static_cast<float>(margin), w = static_cast<float>(s.width),
                h = static_cast<float>(s.height);
    const float x0 = std::max(0.0f, static_cast<float>(s.x0) - m),
                y0 = std::max(0.0f, static_cast<float>(s.y0) - m),
                x1 = std::min(w, static_cast<float>(s.x1) + m),
                y1 = std::min(h, static_cast<float>(s.y1) + m);
    std::vector<Vector2> outline{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Each corner cut along its diagonal, short of the nearest shown texel by the margin.
    const auto cut = [&](int corner) { return static_cast<float>(corner) - 2 * m; };
    // The margin counts twice because x and y may each move by it: a distance of 10 with margin 1
    // keeps x + y >= 8. The other three measure x from the right or y from the bottom, which moves
    // w and h into the constant.
    outline = Clip(outline, 1, 1, cut(s.corners[0]));
    outline = Clip(outline, -1, 1, cut(s.corners[1]) - w);
    outline = Clip(outline, -1, -1, cut(s.corners[2]) - w - h);
    outline = Clip(outline, 1, -1, cut(s.corners[3]) - h);
    return outline;
}

// Shoelace sum; the absolute value makes the winding irrelevant, and fewer than three points give
// 0.
float DoubledArea(const std::vector<Vector2>& polygon) {
    float sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        sum += p.x * q.y - q.x * p.y;
    }
    return std::abs(sum);
}

}  // namespace platform
