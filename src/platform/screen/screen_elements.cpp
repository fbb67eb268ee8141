#include "platform/screen/screen_elements.h"

#include "platform/core/engine.h"
#include "platform/resources/resources.h"
#include "platform/scene/registry.h"

namespace platform {

Vector2 ScreenTexture::Anchor() const {
    Vector3 p = transform().position();
    return {p.x * static_cast<float>(Screen::width()), p.y * static_cast<float>(Screen::height())};
}

Rect ScreenTexture::DrawnRect() const {
    Vector2 a = Anchor();
    return {a.x + pixelInset.x, a.y + pixelInset.y, pixelInset.width, pixelInset.height};
}

bool ScreenTexture::HitTest(Vector2 screenPoint) const {
    return DrawnRect().Contains(screenPoint);
}

Vector2 ScreenText::ScreenPosition() const {
    Vector3 p = transform().position();
    return {p.x * static_cast<float>(Screen::width()) + pixelOffset.x,
            p.y * static_cast<float>(Screen::height()) + pixelOffset.y};
}

namespace {

const Registration<ScreenTexture> kScreenTexture("ScreenTexture", [](auto& c) {
    c.field("texture", &ScreenTexture::texture)
        .field("pixelInset", &ScreenTexture::pixelInset)
        .field("color", &ScreenTexture::color)
        .dump([](const ScreenTexture& t, nlohmann::json& out) {
            if (Engine::HasCurrent()) out["drawnRect"] = FieldCodec<Rect>::Write(t.DrawnRect());
        });
});

const Registration<ScreenText> kScreenText("ScreenText", [](auto& c) {
    c.field("text", &ScreenText::text)
        .field("fontSize", &ScreenText::fontSize)
        .field("color", &ScreenText::color)
        .field("anchor", &ScreenText::anchor)
        .field("pixelOffset", &ScreenText::pixelOffset);
});

const Registration<TextMesh> kTextMesh("TextMesh", [](auto& c) {
    c.field("text", &TextMesh::text)
        .field("fontSize", &TextMesh::fontSize)
        .field("characterSize", &TextMesh::characterSize)
        .field("color", &TextMesh::color)
        .field("anchor", &TextMesh::anchor);
});

}  // namespace

}  // namespace platform
