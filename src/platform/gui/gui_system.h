#pragma once
// The GUI service behind the GUI facade: one Dear ImGui context per engine, run without a
// renderer, its pointer taken from the frame's input, and a recorder of every call of a pass.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/enum_names.h"
#include "platform/core/engine.h"
#include "platform/gui/gui.h"

struct ImDrawData;
struct ImFontAtlas;

namespace platform {

enum class GuiCallKind { Box, Button, ImageButton, Label, TextField, Texture };
template <>
struct EnumNames<GuiCallKind> {
    static constexpr std::array names{"box",   "button",    "imageButton",
                                      "label", "textField", "texture"};
};

// One call of a GUI pass as the game made it, for tests and the simulator's dump.
struct GuiCall {
    GuiCallKind kind = GuiCallKind::Box;
    Rect rect;         // GUI pixels, origin top-left
    std::string text;  // the text shown, or the image's name
    std::string name;  // the control name given just before, if any
    std::int32_t fontSize = 0;
    Color textColor{1, 1, 1, 1};
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color backgroundColor{1, 1, 1, 1};
    std::int32_t depth = 0;
    Matrix4 matrix{1.0f};
    bool pressed = false;  // a button that reported a press
};

// Shown in a corner of every GUI pass while some saved progress has not reached the disk.
inline constexpr std::string_view kProgressNotSaved = "progress not saved";

class GuiSystem : public Subsystem, public SimulatorHooks {
  public:
    // `onPress` is told of every press that a button reports, as it reports it: the layers
    // above the GUI answer presses (with the tap that each one sounds).
    explicit GuiSystem(Engine& engine, std::function<void()> onPress = {});
    ~GuiSystem() override;

    void BeginGuiPass() override;
    // Each component draws from depth 0 and the identity matrix.
    void BeforeComponentGui(Component&) override;
    void EndGuiPass() override;
    void DumpState(nlohmann::json& state) const override;

    // The calls of the pass in progress, or of the last one when none is.
    const std::vector<GuiCall>& calls() const { return calls_; }
    // A recorded button whose text or image name is `text`, from the last pass.
    const GuiCall* FindButton(std::string_view text) const;
    // What the last pass drew, for a renderer; texture ids are the `const Image*` drawn, and
    // the font atlas's id is whatever the renderer gives it.
    ImDrawData* drawData() const;
    // The font glyphs that the draw data's null texture stands for.
    ImFontAtlas* fontAtlas() const;

    // The facade's calls (gui.h), for the pass in progress.
    bool inPass() const { return inPass_; }
    // The service of `engine` while it runs a pass, found without a search of the engine's
    // services, which the facade would otherwise make for every call; null outside a pass.
    static GuiSystem* PassOf(const Engine& engine) {
        return passing_ && &passing_->engine_ == &engine ? passing_ : nullptr;
    }
    void Box(Rect rect, std::string_view text);
    bool Button(Rect rect, std::string_view text, const Image* image);
    void Label(Rect rect, std::string_view text, const GUIStyle& style);
    std::string TextField(Rect rect, std::string_view text, bool selectAllOnFocus = false);
    void DrawTexture(Rect rect, const Image* image);
    void SetNextControlName(std::string_view name) { nextName_ = name; }
    void FocusControl(std::string_view name) { focusRequest_ = name; }
    const std::string& focusedControl() const { return focused_; }

    // A text field that took the focus, for a keyboard that follows the fields (a phone's,
    // which a page opens for an input element of its own).
    struct FocusedField {
        std::string text;
        bool selectAll = false;  // the field comes all selected, for typing over
    };
    // Told of each field that takes the focus, and given null when no field has it any more.
    std::function<void(const FocusedField*)> onTextFocus;
    // The whole text of the field with the focus as such a keyboard edits it; the field takes
    // it in its next pass.
    void ReplaceFocusedText(std::string text) { replacement_ = std::move(text); }

    GUISkin skin;
    Color backgroundColor{1, 1, 1, 1};
    std::int32_t depth = 0;
    Matrix4 matrix{1.0f};

    struct Backend;

  private:
    GuiCall& Record(GuiCallKind kind, Rect rect, std::string_view text, const GUIStyle& style);
    // Moves what the call drew by the matrix in force.
    void Transform(int firstVertex) const;
    // Dear ImGui's text fields hold 16-bit characters only. Whatever they cannot hold unchanged
    // (characters beyond 16 bits, bytes that are no UTF-8, control characters of a stored text)
    // goes in as a stand-in character of a block kept for that, and comes back out as it was.
    // Typed control characters stay as they are, for the field to refuse.
    std::string ToFieldText(std::string_view text, bool typed);
    std::string FromFieldText(std::string_view text) const;

    Engine& engine_;
    std::function<void()> onPress_;
    static inline GuiSystem* passing_ = nullptr;  // the service whose pass runs
    std::unique_ptr<Backend> backend_;
    std::vector<GuiCall> calls_;
    bool inPass_ = false;
    std::string nextName_;
    std::string focusRequest_;
    std::string focused_;
    unsigned focusedField_ = 0;  // Dear ImGui's id of the field with the focus, 0 for none
    bool fieldActive_ = false;   // some field had the focus in the pass in progress
    std::optional<std::string> replacement_;
    std::vector<std::string> standIns_;  // the text that each stand-in character stands for
};

}  // namespace platform
