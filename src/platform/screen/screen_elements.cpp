/*
 * Turns object positions, given as screen fractions, into pixel rectangles and decides which
 * texture a touch reaches. Both rectangles are worked out afresh on each call, so they follow the
 * current screen size. A hit test checks the texture itself first and only then looks through the
 * scene's textures for one that covers it. The Describe functions list the fields for the
 * registry.
 */
#include "platform/screen/screen_elements.h"

#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/resources/resources.h"

namespace platform {

Vector2 ScreenTexture::Anchor() const {
    Vector3 p = transform().position();
    return {p.x * static_cast<float>(Screen::width()), p.y * static_cast<float>(Screen::height())};
}

// Spacing shifts the rectangle and leaves its size alone. With x at 0.9 on a screen 1000 wide, an
// inset of -60 and a spacing of 5, the left edge is 900 - 60 + 5 = 845.
Rect ScreenTexture::DrawnRect() const {
    Vector2 a = Anchor();
    return {a.x + pixelInset.x + spacing.x, a.y + pixelInset.y + spacing.y, pixelInset.width,
            pixelInset.height};
}

namespace {

// The scene's screen textures in scene order, listed again only when the scene changes which
// components take part: a touch held on a pedal tests them every frame.
const std::vector<const ScreenTexture*>& ScreenTexturesOf(Scene& scene) {
    static std::uint64_t listed = 0;
    // One list serves every scene; its pointers hold only while the change mark stays the same.
    static std::vector<const ScreenTexture*> textures;
    // A scene's change mark is never another scene's, so it names the list too.
    if (listed != scene.changes() || listed == 0) {
        listed = scene.changes();
        textures.clear();
        for (Component* c : scene.ComponentsInOrder())
            if (auto* t = dynamic_cast<const ScreenTexture*>(c)) textures.push_back(t);
    }
    return textures;
}

// Whether a shown control drawn over `below` (a larger z, or the same z later in the scene, as
// the renderer stacks them) takes touches at the point.
bool CoveredAt(const ScreenTexture& below, Vector2 point) {
    Scene* scene = below.gameObject().scene();
    if (!scene) return false;
    // The list is in scene order, so `after` turns true once the loop has passed `below`, and from
    // then on an equal z counts as above. A texture without an image covers nothing.
    const float z = below.transform().position().z;
    bool after = false;
    for (const ScreenTexture* over : ScreenTexturesOf(*scene)) {
        if (over == &below) {
            after = true;
            continue;
        }
        if (!over->blocksTouches || !over->texture || !over->Shown()) continue;
        const float overZ = over->transform().position().z;
        if ((overZ > z || (overZ == z && after)) && over->DrawnRect().Contains(point)) return true;
    }
    return false;
}

}  // namespace

bool ScreenTexture::HitTest(Vector2 screenPoint) const {
    return Shown() && DrawnRect().Contains(screenPoint) && !CoveredAt(*this, screenPoint);
}

Vector2 ScreenText::ScreenPosition() const {
    Vector3 p = transform().position();
    return {p.x * static_cast<float>(Screen::width()) + pixelOffset.x,
            p.y * static_cast<float>(Screen::height()) + pixelOffset.y};
}

Rect ScreenText::DrawnRect() const {
    const Vector2 at = ScreenPosition(), size = TextExtent(text, fontSize);
    // The anchor value splits into a column (left, centre, right) and a row (top, middle, bottom).
    // Value 4 gives column 1 and row 1: a 100 by 20 text at (400, 300) starts at (350, 290).
    const int column = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
    const float left = at.x - size.x * 0.5f * static_cast<float>(column);
    const float bottom = at.y - size.y + size.y * 0.5f * static_cast<float>(row);
    return {left, bottom, size.x, size.y};
}

void ScreenTexture::Describe(platform::ClassBuilder<ScreenTexture>& c) {
    c.field("texture", &ScreenTexture::texture)
        .field("pixelInset", &ScreenTexture::pixelInset)
        .field("color", &ScreenTexture::color)
        .field("blocksTouches", &ScreenTexture::blocksTouches)
        .dump([](const ScreenTexture& t, nlohmann::json& out) {
            // The rectangle depends on the screen size, so the dump leaves it out when no engine
            // is current.
            if (Engine::HasCurrent()) out["drawnRect"] = FieldCodec<Rect>::Write(t.DrawnRect());
        });
}

void ScreenText::Describe(platform::ClassBuilder<ScreenText>& c) {
    c.field("text", &ScreenText::text)
        .field("fontSize", &ScreenText::fontSize)
        .field("color", &ScreenText::color)
        .field("anchor", &ScreenText::anchor)
        .field("pixelOffset", &ScreenText::pixelOffset)
        .dump([](const ScreenText& t, nlohmann::json& out) {
            if (Engine::HasCurrent()) out["drawnRect"] = FieldCodec<Rect>::Write(t.DrawnRect());
        });
}

// This dump carries the fields alone, with no drawn rectangle.
void TextMesh::Describe(platform::ClassBuilder<TextMesh>& c) {
    c.field("text", &TextMesh::text)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor);
}

}  // namespace platform
