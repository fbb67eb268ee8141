#pragma once
// The immediate-mode GUI that components draw in OnGUI: boxes, buttons with a text or an image,
// labels, a one-line text field, drawn textures, the skin's styles, the background colour, the
// drawing depth and the transformation matrix. Rectangles are in pixels with the origin at the
// top-left of the screen and y growing downward. A button reports a press as a phone does: the
// pointer went down inside it and came up inside it. Calls made outside a GUI pass do nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/field_codec.h"
#include "platform/math/math.h"
#include "platform/text/text_anchor.h"

namespace platform {

struct Image;

// How a text is drawn. A font size of 0 is the GUI's default size.
struct GUIStyle {
    std::int32_t fontSize = 0;
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool operator==(const GUIStyle&) const = default;
};

// Styles are written {"fontSize": 20, "textColor": [1, 1, 1, 1], "alignment": "MiddleCenter"};
// any key may be left out.
template <>
struct FieldCodec<GUIStyle> {
    static std::string TypeName() { return "GUIStyle"; }
    static void Read(const nlohmann::json& j, GUIStyle& out, FieldContext& ctx);
    static nlohmann::json Write(const GUIStyle& style);
};

// The styles of the built-in controls; changes last until they are changed again.
struct GUISkin {
    GUIStyle box{0, {1, 1, 1, 1}, TextAnchor::UpperCenter};
    GUIStyle button{0, {1, 1, 1, 1}, TextAnchor::MiddleCenter};
    GUIStyle label{0, {1, 1, 1, 1}, TextAnchor::UpperLeft};
    GUIStyle textField{0, {1, 1, 1, 1}, TextAnchor::MiddleLeft};
};

namespace GUI {
void Box(Rect rect, std::string_view text = {});
bool Button(Rect rect, std::string_view text);
bool Button(Rect rect, const Image* image);
void Label(Rect rect, std::string_view text);
void Label(Rect rect, std::string_view text, const GUIStyle& style);
// Shows `text` and returns it as edited in this pass. `selectAllOnFocus`: a tap that gives the
// field the keyboard selects its whole text, so that typing replaces it.
std::string TextField(Rect rect, std::string_view text, bool selectAllOnFocus = false);
// Stretches the image over the rectangle; a negative size draws it mirrored backwards.
void DrawTexture(Rect rect, const Image* image);

// Names the next control, so that it can be focused and its focus asked for by name.
void SetNextControlName(std::string_view name);
// Gives the keyboard to the control of that name when it is next drawn.
void FocusControl(std::string_view name);
std::string GetNameOfFocusedControl();

GUISkin& skin();
// Tints the backgrounds of boxes and buttons; kept from pass to pass.
Color backgroundColor();
void SetBackgroundColor(Color color);
// Lower depths draw over higher ones. Each component's OnGUI starts at depth 0.
std::int32_t depth();
void SetDepth(std::int32_t depth);
// Maps GUI coordinates to the screen for what is drawn; buttons and text fields take their
// pointer in unmoved GUI coordinates. Each component's OnGUI starts with the identity.
Matrix4 matrix();
void SetMatrix(const Matrix4& matrix);
}  // namespace GUI

namespace GUIUtility {
// Turns what is drawn next by `degrees` about `pivot` (GUI pixels); positive is clockwise on
// screen.
void RotateAroundPivot(float degrees, Vector2 pivot);
}  // namespace GUIUtility

}  // namespace platform
