// The outline a screen picture is drawn as: it holds every texel that shows, with the margin a
// filter reads around them, and cuts the transparent corners of a round picture.
#include "platform/render/shown_outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/resources/resources.h"

namespace {

using namespace platform;

// A picture of `size` texels square whose texels show where `shows(x, y)` says.
template <class F>
Image Picture(int size, F shows) {
    Image image{"picture", size, size, std::vector<std::uint8_t>(std::size_t(size * size) * 4, 0)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.rgba[std::size_t(y * size + x) * 4 + 3] = shows(x, y) ? 255 : 0;
    return image;
}

// Whether point p lies inside the convex outline (clockwise on a screen whose y grows down).
bool Inside(const std::vector<Vector2>& outline, Vector2 p) {
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-4f) return false;
    }
    return true;
}

TEST(ShownOutlineTest, HoldsWhatShowsAndCutsTheRest) {
    const int n = 32;
    const auto disc = [&](int x, int y) {
        return std::hypot(x + 0.5 - n / 2.0, y + 0.5 - n / 2.0) < n / 2.0;
    };
    struct Case {
        const char* what;
        Image image;
        int margin;
        float leastShare, mostShare;  // of the square's area
    };
    const Case cases[] = {
        {"opaque: the whole square", Picture(n, [](int, int) { return true; }), 0, 1, 1},
        {"a disc: its corners cut", Picture(n, disc), 0, 0.75f, 0.86f},
        {"a disc with a margin: cut less, and never past the square", Picture(n, disc), 2, 0.8f,
         0.97f},
        {"a dot in a corner, with its margin",
         Picture(n, [](int x, int y) { return x == 0 && y == 0; }), 1, 0.003f, 0.004f},
        {"no pixels known: the whole square", Image{"unknown", n, n, {}}, 1, 1, 1},
    };
    for (const Case& c : cases) {
        const ShownShape shape = ShownShapeOf(c.image);
        const std::vector<Vector2> outline = ShownOutline(shape, c.margin);
        const float share = DoubledArea(outline) / 2 / float(n * n);
        EXPECT_GE(share, c.leastShare) << c.what;
        EXPECT_LE(share, c.mostShare) << c.what;
        if (c.image.rgba.empty()) continue;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (c.image.rgba[std::size_t(y * n + x) * 4 + 3])
                    for (Vector2 corner : {Vector2(x - c.margin, y - c.margin),
                                           Vector2(x + 1 + c.margin, y - c.margin),
                                           Vector2(x + 1 + c.margin, y + 1 + c.margin),
                                           Vector2(x - c.margin, y + 1 + c.margin)})
                        EXPECT_TRUE(Inside(outline, glm::clamp(corner, Vector2(0), Vector2(n))))
                            << c.what << ": texel " << x << "," << y;
    }
    EXPECT_TRUE(ShownOutline(ShownShapeOf(Picture(n, [](int, int) { return false; })), 1).empty())
        << "nothing shows: nothing is drawn";
}

}  // namespace
