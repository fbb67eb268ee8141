/*
 * Gives components free functions for the GUI and passes each call to the current engine's
 * GuiSystem, and reads and writes GUIStyle as JSON. Drawing calls go through Pass() and need a
 * running GUI pass, while the skin, colour, depth, matrix and focus go through System(), which
 * also finds the service between passes. With no service to ask, a call does nothing or returns a
 * neutral value.
 */
#include "platform/gui/gui.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gui/gui_system.h"

namespace platform {

// Only the keys present are written to `out`: {"fontSize": 20} leaves its colour and alignment as
// they were. A bad key throws, but keys read before it have already been applied.
void FieldCodec<GUIStyle>::Read(const nlohmann::json& j, GUIStyle& out, FieldContext& ctx) {
    if (!j.is_object()) ThrowWrongType("a style object", j);
    for (auto& [key, value] : j.items()) {
        try {
            if (key == "fontSize")
                FieldCodec<std::int32_t>::Read(value, out.fontSize, ctx);
            else if (key == "textColor")
                FieldCodec<Color>::Read(value, out.textColor, ctx);
            else if (key == "alignment")
                FieldCodec<TextAnchor>::Read(value, out.alignment, ctx);
            else
                throw FieldError("is not fontSize, textColor or alignment");
        } catch (const FieldError& e) {
            // Puts the key in front of the inner message, so the error tells which part of the
            // style is wrong.
            throw FieldError("style key '" + key + "' " + e.what());
        }
    }
}

nlohmann::json FieldCodec<GUIStyle>::Write(const GUIStyle& style) {
    return {{"fontSize", style.fontSize},
            {"textColor", FieldCodec<Color>::Write(style.textColor)},
            {"alignment", FieldCodec<TextAnchor>::Write(style.alignment)}};
}

namespace {

// The engine's GUI service, whether or not a pass runs.
GuiSystem* System() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    if (GuiSystem* gui = GuiSystem::PassOf(engine)) return gui;
    return engine.services.Get<GuiSystem>();
}

// The service while a pass runs: GUI calls outside OnGUI draw nothing.
GuiSystem* Pass() {
    return Engine::HasCurrent() ? GuiSystem::PassOf(Engine::Current()) : nullptr;
}

}  // namespace

namespace GUI {

void Box(Rect rect, std::string_view text) {
    if (auto* gui = Pass()) gui->Box(rect, text);
}

bool Button(Rect rect, std::string_view text) {
    auto* gui = Pass();
    return gui && gui->Button(rect, text, nullptr);
}

bool Button(Rect rect, const Image* image) {
    // A button without its picture still reacts, as an empty button.
    auto* gui = Pass();
    return gui && gui->Button(rect, {}, image);
}

void Label(Rect rect, std::string_view text) {
    if (auto* gui = Pass()) gui->Label(rect, text, gui->skin.label);
}

void Label(Rect rect, std::string_view text, const GUIStyle& style) {
    if (auto* gui = Pass()) gui->Label(rect, text, style);
}

std::string TextField(Rect rect, std::string_view text, bool selectAllOnFocus) {
    auto* gui = Pass();
    // Outside a pass the text comes back unchanged, so a caller that assigns the result to its own
    // string loses nothing.
    return gui ? gui->TextField(rect, text, selectAllOnFocus) : std::string(text);
}

void DrawTexture(Rect rect, const Image* image) {
    if (auto* gui = Pass()) gui->DrawTexture(rect, image);
}

void SetNextControlName(std::string_view name) {
    if (auto* gui = Pass()) gui->SetNextControlName(name);
}

void FocusControl(std::string_view name) {
    // Needs no pass: the request waits in the service until a text field of that name is drawn.
    if (auto* gui = System()) gui->FocusControl(name);
}

std::string GetNameOfFocusedControl() {
    auto* gui = System();
    return gui ? gui->focusedControl() : std::string();
}

GUISkin& skin() {
    // Without a GUI service the styles still read and write, to no effect.
    static GUISkin detached;
    auto* gui = System();
    return gui ? gui->skin : detached;
}

Color backgroundColor() {
    auto* gui = System();
    return gui ? gui->backgroundColor : Color{};
}

void SetBackgroundColor(Color color) {
    if (auto* gui = System()) gui->backgroundColor = color;
}

std::int32_t depth() {
    auto* gui = System();
    return gui ? gui->depth : 0;
}

void SetDepth(std::int32_t depth) {
    // Worth setting only within a component's OnGUI, since the start of a pass and each
    // component's turn put it back to 0. The same holds for the matrix.
    if (auto* gui = System()) gui->depth = depth;
}

Matrix4 matrix() {
    auto* gui = System();
    return gui ? gui->matrix : Matrix4(1.0f);
}

void SetMatrix(const Matrix4& matrix) {
    if (auto* gui = System()) gui->matrix = matrix;
}

}  // namespace GUI

namespace GUIUtility {

void RotateAroundPivot(float degrees, Vector2 pivot) {
    auto* gui = System();
    if (!gui) return;
    // With y downward, a positive turn about z is clockwise on screen.
    Matrix4 turn = glm::translate(Matrix4(1.0f), Vector3(pivot, 0)) *
                   glm::rotate(Matrix4(1.0f), degrees * Mathf::Deg2Rad, Vector3(0, 0, 1)) *
                   glm::translate(Matrix4(1.0f), Vector3(-pivot, 0));
    // The turn comes after the matrix already set, so the pivot is a point in that matrix's
    // output. The product reads right to left: pivot to the origin, turn, and back. With 90
    // degrees about (100, 100), the point (110, 100) goes to (100, 110), below the pivot.
    gui->matrix = turn * gui->matrix;
}

}  // namespace GUIUtility

}  // namespace platform
