/*
 * Draws the game's immediate-mode GUI with a Dear ImGui context of its own. BeginGuiPass hands
 * over the frame's input, opens one window over the whole screen and splits its draw list into
 * channels by depth. Each control then goes through Record, which notes the call and picks the
 * channel, draws itself in plain coordinates, and has Transform move its vertices. EndGuiPass
 * merges the channels and renders the draw data. The noted calls stay until the next pass, for
 * FindButton and DumpState.
 */
#include "platform/gui/gui_system.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include "platform/prefs/prefs.h"
#include "platform/resources/resources.h"
#include "platform/text/font_file.h"

namespace platform {

using nlohmann::json;

namespace {

// Depths map onto draw-list channels; depths beyond this range draw as its ends.
constexpr int kChannels = 16;
// Channel 0 is drawn first, so it holds the highest depth. With 16 channels the depths run from 7
// in channel 0 down to -8 in channel 15, and depth 0 lands in channel 7.
constexpr int kDepthOfChannel0 = 7;

ImU32 ToColor(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

Color Times(Color a, ImVec4 b) {
    return {a.r * b.x, a.g * b.y, a.b * b.z, a.a * b.w};
}

// Orders the corners for a rectangle of negative size: x 100 with width -30 spans 70 to 100. Hit
// tests and clipping need Min to be the smaller corner.
ImRect Normalised(Rect r) {
    return {ImVec2(std::min(r.x, r.x + r.width), std::min(r.y, r.y + r.height)),
            ImVec2(std::max(r.x, r.x + r.width), std::max(r.y, r.y + r.height))};
}

bool IsIdentity(const Matrix4& m) {
    return m == Matrix4(1.0f);
}

float FontSizeOf(const GUIStyle& style) {
    return style.fontSize > 0 ? static_cast<float>(style.fontSize) : ImGui::GetFontSize();
}

// Draws `text` inside the rectangle, placed by the style's alignment and clipped to it.
void DrawText(const ImRect& box, std::string_view text, const GUIStyle& style) {
    if (text.empty()) return;
    ImFont* font = ImGui::GetFont();
    float size = FontSizeOf(style);
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, begin, end);
    // Relies on TextAnchor's values running row by row, three to a row: value 4 gives column 1 and
    // row 1, the centre. The column then takes none, half or all of the free width, so a text 40
    // wide in a box of 100 starts at 0, 30 or 60.
    int column = static_cast<int>(style.alignment) % 3;
    int row = static_cast<int>(style.alignment) / 3;
    ImVec2 at(box.Min.x + (box.GetWidth() - extent.x) * 0.5f * static_cast<float>(column),
              box.Min.y + (box.GetHeight() - extent.y) * 0.5f * static_cast<float>(row));
    // This clip is applied while the letters' vertices are made, before Transform moves them, so a
    // turned text is still cut at its own rectangle.
    ImVec4 clip(box.Min.x, box.Min.y, box.Max.x, box.Max.y);
    ImGui::GetWindowDrawList()->AddText(font, size, at, ToColor(style.textColor), begin, end, 0,
                                        &clip);
}

// The stand-in characters: CJK Extension A, rare in names and, unlike the private use area,
// accepted by a field as typed characters. A real character of the block is stood in for too.
constexpr char32_t kFirstStandIn = 0x3400;
constexpr char32_t kLastStandIn = 0x4DBF;

bool IsStandIn(char32_t c) {
    return c >= kFirstStandIn && c <= kLastStandIn;
}

// The code point at the start of `text` and its length in bytes; length 0 when the first byte
// starts no valid UTF-8 sequence.
std::pair<char32_t, std::size_t> DecodeUtf8(std::string_view text) {
    // `text` must not be empty. The byte is taken as unsigned because a plain char may be negative
    // from 0x80 on.
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return {lead, 1};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || text.size() < length) return {0, 0};
    // Keeps the lead byte's payload bits, then each following byte adds six. E2 82 AC gives 0x2,
    // 0x82 and at last 0x20AC, the euro sign.
    char32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3Fu);
    }
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses a code written in more bytes than it needs (C0 80 for 0), one past the end of
    // Unicode, and the surrogate halves.
    if (code < kShortest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {0, 0};
    return {code, length};
}

// A stand-in character (three bytes in UTF-8).
std::string EncodeStandIn(char32_t code) {
    return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
            static_cast<char>(0x80 | (code & 0x3F))};
}

}  // namespace

// Record follows `splitter` unchecked, so controls may be drawn only between BeginGuiPass and
// EndGuiPass. It points into the window's draw list and isn't owned here.
struct GuiSystem::Backend {
    ImGuiContext* context = nullptr;
    ImDrawListSplitter* splitter = nullptr;  // the window's, while a pass runs
};

GuiSystem::GuiSystem(Engine& engine, std::function<void()> onPress)
    : engine_(engine), onPress_(std::move(onPress)), backend_(std::make_unique<Backend>()) {
    // Remembered so that another context in use stays current after construction. If there was
    // none, this one remains current.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    backend_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    // The code points the game draws its texts in, baked large so that big texts stay sharp,
    // at ImGui's usual 13 pixels unless a style asks for more.
    static const auto kRanges = [] {
        // Dear ImGui reads the ranges as pairs of first and last code point, ended by a zero,
        // which is the extra element. A range from 0x20 with count 95 becomes 0x20, 0x7E. The
        // array is static because the atlas keeps the pointer and reads it when it is built.
        std::array<ImWchar, 2 * kDrawnCodeRanges.size() + 1> pairs{};
        for (std::size_t i = 0; i < kDrawnCodeRanges.size(); ++i) {
            pairs[2 * i] = static_cast<ImWchar>(kDrawnCodeRanges[i].first);
            pairs[2 * i + 1] =
                static_cast<ImWchar>(kDrawnCodeRanges[i].first + kDrawnCodeRanges[i].count - 1);
        }
        return pairs;
    }();
    // The game's one copy of the font file, which the atlas reads and never writes.
    ImFontConfig shared;
    // Otherwise the atlas would free memory that belongs to the font file's holder.
    shared.FontDataOwnedByAtlas = false;
    const std::span<const unsigned char> file = GameFontFile();
    // Baked at 32 pixels and scaled by 13/32 to show at 13. With no font file, Dear ImGui adds its
    // built-in font when the atlas is built.
    if (ImFont* f = file.empty() ? nullptr
                                 : io.Fonts->AddFontFromMemoryTTF(
                                       const_cast<unsigned char*>(file.data()),
                                       static_cast<int>(file.size()), 32, &shared, kRanges.data()))
        f->Scale = 13.0f / 32.0f;
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Called for its effect: it builds the atlas, which must be done before the first NewFrame.
    // The pixels themselves aren't used here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // KeysDown is filled by KeyCode in BeginGuiPass, so these entries must be KeyCode values as
    // well.
    io.KeyMap[ImGuiKey_Backspace] = static_cast<int>(KeyCode::Backspace);
    io.KeyMap[ImGuiKey_Enter] = static_cast<int>(KeyCode::Return);
    io.KeyMap[ImGuiKey_Escape] = static_cast<int>(KeyCode::Escape);
    io.KeyMap[ImGuiKey_LeftArrow] = static_cast<int>(KeyCode::Left);
    io.KeyMap[ImGuiKey_RightArrow] = static_cast<int>(KeyCode::Right);
    io.KeyMap[ImGuiKey_UpArrow] = static_cast<int>(KeyCode::Up);
    io.KeyMap[ImGuiKey_DownArrow] = static_cast<int>(KeyCode::Down);
    io.KeyMap[ImGuiKey_Space] = static_cast<int>(KeyCode::Space);
    ImGuiStyle& style = ImGui::GetStyle();
    // Without padding or border the window's clip rectangle covers the whole screen, up to its
    // edges.
    style.WindowPadding = ImVec2(0, 0);
    style.WindowBorderSize = 0;
    ImGui::SetCurrentContext(previous ? previous : backend_->context);
}

GuiSystem::~GuiSystem() {
    // Cleared first, so that no later GUI call is sent to a service that is gone.
    if (passing_ == this) passing_ = nullptr;
    if (inPass_) {
        ImGui::SetCurrentContext(backend_->context);
        // A frame left open is closed before its context is destroyed.
        ImGui::EndFrame();
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(backend_->context);
    if (previous != backend_->context) ImGui::SetCurrentContext(previous);
}

void GuiSystem::BeginGuiPass() {
    ImGui::SetCurrentContext(backend_->context);
    ImGuiIO& io = ImGui::GetIO();
    const float w = static_cast<float>(engine_.screen.width);
    const float h = static_cast<float>(engine_.screen.height);
    io.DisplaySize = ImVec2(std::max(w, 1.0f), std::max(h, 1.0f));
    float dt = engine_.timeState.unscaledDeltaTime;
    // Dear ImGui needs a time above zero, so a frame without one counts as a sixtieth of a second.
    // Unscaled time keeps the GUI going while the game stands still.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;

    // As on a phone, the first finger is the pointer; without fingers, the mouse.
    const InputState& in = engine_.input;
    std::fill(std::begin(io.MouseDown), std::end(io.MouseDown), false);
    if (!in.touches.empty()) {
        const Touch& t = in.touches.front();
        // Input has y growing upward and the GUI downward: at height 800, y 100 becomes 700.
        io.MousePos = ImVec2(t.position.x, h - t.position.y);
        // A lifted finger still gives its last position, with the button up, so the release is
        // seen where the finger was.
        io.MouseDown[0] = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    } else if (in.mouseHeld[0] || in.mouseDown[0] ||
               !IsTouchPlatform(engine_.application.platform)) {
        // On a touch platform the mouse counts only while its first button is down. Elsewhere it
        // also hovers.
        io.MousePos = ImVec2(in.mousePosition.x, h - in.mousePosition.y);
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = in.mouseHeld[b] || in.mouseDown[b];
    } else {
        // Dear ImGui's value for no pointer, so nothing is hovered after the last finger has gone.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    }
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) io.KeysDown[k] = in.keyHeld[k];
    // Converted first, since a field can't hold every character; control characters pass through
    // as typed.
    if (!in.typedText.empty()) io.AddInputCharactersUTF8(ToFieldText(in.typedText, true).c_str());

    // Dear ImGui opens a fallback window of its own in every frame, hidden unless drawn in: ours
    // never is, so it comes collapsed, which leaves it no background, borders or grips to lay out.
    ImGui::SetNextWindowCollapsed(true);
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::Begin("##screen", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_NoFocusOnAppearing);
    backend_->splitter = &ImGui::GetWindowDrawList()->_Splitter;
    // Must come before the first control, because Record selects one of these channels.
    backend_->splitter->Split(ImGui::GetWindowDrawList(), kChannels);

    // Cleared here rather than at the end of the pass, so the last pass can still be looked up and
    // dumped.
    calls_.clear();
    fieldActive_ = false;
    depth = 0;
    matrix = Matrix4(1.0f);
    nextName_.clear();
    inPass_ = true;
    passing_ = this;
}

void GuiSystem::BeforeComponentGui(Component&) {
    depth = 0;
    matrix = Matrix4(1.0f);
}

void GuiSystem::EndGuiPass() {
    if (!inPass_) return;
    ImGui::SetCurrentContext(backend_->context);
    // Over everything the game drew, while progress waits for the disk.
    if (engine_.prefs && engine_.prefs->unsavedCount() > 0) {
        // Depth and matrix are still those the last component left, and Label would take them
        // over.
        depth = 0;
        matrix = Matrix4{1.0f};
        // Readable on every screen: a little more than 3 % of its height, 14 px at the least.
        const float size = std::max(14.0f, std::ceil(float(engine_.screen.height) * 0.035f));
        Label({size * 0.5f, size * 0.5f, size * 12, size * 1.5f}, kProgressNotSaved,
              {std::int32_t(size), {1, 0.85f, 0.3f, 1}, TextAnchor::UpperLeft});
    }
    // No field was active in this pass, so the keyboard is let go. The listener hears of it once,
    // as focusedField_ is 0 from then on.
    if (!fieldActive_) {
        replacement_.reset();  // for no field, not for the next one to take the focus
        if (focusedField_ && onTextFocus) onTextFocus(nullptr);
        focusedField_ = 0;
    }
    // Joins the channels in rising order, so the lowest depths end up on top. It must come before
    // the window ends.
    backend_->splitter->Merge(ImGui::GetWindowDrawList());
    backend_->splitter = nullptr;
    ImGui::End();
    ImGui::Render();
    inPass_ = false;
    if (passing_ == this) passing_ = nullptr;
}

// GetIO answers for the current context, so this one is made current for the question and the
// caller's is put back.
ImFontAtlas* GuiSystem::fontAtlas() const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(backend_->context);
    ImFontAtlas* fonts = ImGui::GetIO().Fonts;
    ImGui::SetCurrentContext(previous);
    return fonts;
}

// The data belongs to the context and holds only until its next frame begins.
ImDrawData* GuiSystem::drawData() const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(backend_->context);
    ImDrawData* data = ImGui::GetDrawData();
    ImGui::SetCurrentContext(previous);
    return data;
}

// Every control starts here, before it draws, since this sets the channel its shapes go to. Use
// the returned reference only until the next Record, which adds to the same list.
GuiCall& GuiSystem::Record(GuiCallKind kind, Rect rect, std::string_view text,
                           const GUIStyle& style) {
    ImGui::SetCurrentContext(backend_->context);
    GuiCall& call = calls_.emplace_back();
    call.kind = kind;
    call.rect = rect;
    call.text = text;
    // The next control of whatever kind uses up the name, even one that can't take the focus.
    call.name = std::move(nextName_);
    nextName_.clear();
    call.fontSize = style.fontSize;
    call.textColor = style.textColor;
    call.alignment = style.alignment;
    call.backgroundColor = backgroundColor;
    call.depth = depth;
    call.matrix = matrix;
    // Depth 2 goes to channel 5, depth -3 to channel 10, and depth 50 is held at 7, channel 0.
    int channel =
        kDepthOfChannel0 - std::clamp(depth, kDepthOfChannel0 - (kChannels - 1), kDepthOfChannel0);
    backend_->splitter->SetCurrentChannel(ImGui::GetWindowDrawList(), channel);
    return call;
}

// Moves the vertices added since `firstVertex`, which a control notes just before it draws. The
// channels share one vertex buffer, so this works in whichever is selected. Only x and y of the
// result are kept, so the matrix should be affine, without perspective.
void GuiSystem::Transform(int firstVertex) const {
    if (IsIdentity(matrix)) return;
    auto& vertices = ImGui::GetWindowDrawList()->VtxBuffer;
    for (int i = firstVertex; i < vertices.Size; ++i) {
        Vector4 p = matrix * Vector4(vertices[i].pos.x, vertices[i].pos.y, 0, 1);
        vertices[i].pos = ImVec2(p.x, p.y);
    }
}

void GuiSystem::Box(Rect rect, std::string_view text) {
    Record(GuiCallKind::Box, rect, text, skin.box);
    int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    ImRect box = Normalised(rect);
    ImGui::GetWindowDrawList()->AddRectFilled(
        box.Min, box.Max,
        ToColor(Times(backgroundColor, ImGui::GetStyleColorVec4(ImGuiCol_WindowBg))));
    DrawText(box, text, skin.box);
    Transform(first);
}

bool GuiSystem::Button(Rect rect, std::string_view text, const Image* image) {
    // An image button is noted under its image's name, and FindButton finds it by that.
    GuiCall& call = Record(image ? GuiCallKind::ImageButton : GuiCallKind::Button, rect,
                           image ? std::string_view(image->name) : text, skin.button);
    int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    ImRect box = Normalised(rect);
    // The id is the control's place in the pass, since texts may repeat. A press is followed from
    // one pass to the next only while the same number of controls comes before the button.
    ImGuiID id = ImGui::GetID(reinterpret_cast<void*>(static_cast<std::intptr_t>(calls_.size())));
    bool hovered = false, held = false, pressed = false;
    // Reports a press on release, if the pointer went down and came up inside the box. The box is
    // the unmoved one: the matrix changes only what is drawn.
    if (ImGui::ItemAdd(box, id)) pressed = ImGui::ButtonBehavior(box, id, &hovered, &held);
    ImGuiCol shade = held      ? ImGuiCol_ButtonActive
                     : hovered ? ImGuiCol_ButtonHovered
                               : ImGuiCol_Button;
    ImGui::GetWindowDrawList()->AddRectFilled(
        box.Min, box.Max, ToColor(Times(backgroundColor, ImGui::GetStyleColorVec4(shade))));
    if (image)
        ImGui::GetWindowDrawList()->AddImage(const_cast<Image*>(image), box.Min, box.Max);
    else
        DrawText(box, text, skin.button);
    Transform(first);
    call.pressed = pressed;
    if (pressed && onPress_) onPress_();
    return pressed;
}

void GuiSystem::Label(Rect rect, std::string_view text, const GUIStyle& style) {
    Record(GuiCallKind::Label, rect, text, style);
    int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    DrawText(Normalised(rect), text, style);
    Transform(first);
}

namespace {
// Puts the text that a keyboard edited as a whole (user data: the optional text) in place of the
// field's, the cursor after it.
int TakeReplacement(ImGuiInputTextCallbackData* data) {
    // Runs in each pass for the active field. Emptying the optional is how TextField learns that
    // the text was taken.
    auto* with = static_cast<std::optional<std::string>*>(data->UserData);
    if (!*with) return 0;
    data->DeleteChars(0, data->BufTextLen);
    data->InsertChars(0, (*with)->c_str());
    with->reset();
    return 0;
}
}  // namespace

std::string GuiSystem::TextField(Rect rect, std::string_view text, bool selectAllOnFocus) {
    GuiCall& call = Record(GuiCallKind::TextField, rect, text, skin.textField);
    int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    ImRect box = Normalised(rect);
    float size = FontSizeOf(skin.textField);
    // Sets the scale at which the window's font comes out at `size`: 26 over a default of 13 gives
    // 2. The present scale is multiplied back in because GetFontSize already contains it. It
    // returns to 1 below, or later texts of default size would grow too.
    ImGui::SetWindowFontScale(size / ImGui::GetFontSize() *
                              ImGui::GetCurrentWindow()->FontWindowScale);
    // The padding makes the field as high as the box and centres its line: height 40 with size 20
    // leaves 10 above and below. A box lower than its text gets none.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(4, std::max(0.0f, (box.GetHeight() - size) * 0.5f)));
    ImGui::PushStyleColor(ImGuiCol_Text,
                          ImVec4(skin.textField.textColor.r, skin.textField.textColor.g,
                                 skin.textField.textColor.b, skin.textField.textColor.a));
    ImGui::SetCursorScreenPos(box.Min);
    ImGui::SetNextItemWidth(box.GetWidth());
    if (!call.name.empty() && call.name == focusRequest_) {
        // Applies to the next widget, so it must stay ahead of InputText. The request is then
        // spent.
        ImGui::SetKeyboardFocusHere();
        focusRequest_.clear();
    }
    std::string edited = ToFieldText(text, false);
    // Taken only by the field with the focus, in Dear ImGui's own copy of the text it edits.
    std::optional<std::string> replacement;
    if (replacement_) replacement = ToFieldText(*replacement_, false);
    // As with buttons, the place in the pass tells apart fields that share one label.
    ImGui::PushID(static_cast<int>(calls_.size()));
    ImGui::InputText("##field", &edited,
                     ImGuiInputTextFlags_CallbackAlways |
                         (selectAllOnFocus ? ImGuiInputTextFlags_AutoSelectAll : 0),
                     TakeReplacement, &replacement);
    // Asks about the last item, so nothing may be added between InputText and this line.
    bool active = ImGui::IsItemActive();
    if (active) {
        fieldActive_ = true;
        // Either the callback took the text or none was waiting. An inactive field leaves it for
        // the one with the focus.
        if (!replacement) replacement_.reset();
    }
    // A field whose text got shorter may leave the string's old length, padded with NULs.
    edited.resize(std::strlen(edited.c_str()));
    ImGui::PopID();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar();
    ImGui::SetWindowFontScale(1);
    // A field that isn't active clears the name only if it is its own, so it can't wipe out
    // another field's focus.
    if (active && !call.name.empty())
        focused_ = call.name;
    else if (!active && focused_ == call.name)
        focused_.clear();
    Transform(first);
    std::string shown = FromFieldText(edited);
    // Tells the listener once, when the focus reaches a different field. `field` is a local, so
    // the pointer is good only during the call.
    if (active && ImGui::GetItemID() != focusedField_) {
        focusedField_ = ImGui::GetItemID();
        FocusedField field{shown, selectAllOnFocus};
        if (onTextFocus) onTextFocus(&field);
    }
    return shown;
}

std::string GuiSystem::ToFieldText(std::string_view text, bool typed) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        auto [code, length] = DecodeUtf8(text.substr(at));
        const bool control = code < 0x20 || code == 0x7F;
        const bool held = length > 0 && code <= 0xFFFF && !IsStandIn(code) && (typed || !control);
        // An invalid byte is taken alone, so it comes back unchanged and the loop moves on.
        const std::string_view piece = text.substr(at, length > 0 ? length : 1);
        at += piece.size();
        if (held) {
            out += piece;
            continue;
        }
        auto known = std::find(standIns_.begin(), standIns_.end(), piece);
        if (known == standIns_.end()) {
            // Once every stand-in is taken (thousands of different rare characters in one run)
            // a new one is dropped.
            if (standIns_.size() > kLastStandIn - kFirstStandIn) continue;
            known = standIns_.insert(standIns_.end(), std::string(piece));
        }
        out += EncodeStandIn(kFirstStandIn + static_cast<char32_t>(known - standIns_.begin()));
    }
    return out;
}

std::string GuiSystem::FromFieldText(std::string_view text) const {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        auto [code, length] = DecodeUtf8(text.substr(at));
        const std::string_view piece = text.substr(at, length > 0 ? length : 1);
        at += piece.size();
        // Wraps round for a code below the block, which does no harm because IsStandIn is tested
        // before the index is used.
        const std::size_t index = code - kFirstStandIn;
        if (length > 0 && IsStandIn(code) && index < standIns_.size())
            out += standIns_[index];
        else
            out += piece;
    }
    return out;
}

void GuiSystem::DrawTexture(Rect rect, const Image* image) {
    Record(GuiCallKind::Texture, rect, image ? std::string_view(image->name) : "", skin.label);
    // A missing image is still noted, with an empty text, but draws nothing.
    if (!image) return;
    int first = ImGui::GetWindowDrawList()->VtxBuffer.Size;
    // The corners are deliberately not put in order: with a negative width they change sides, and
    // the image comes out mirrored.
    ImGui::GetWindowDrawList()->AddImage(const_cast<Image*>(image), ImVec2(rect.x, rect.y),
                                         ImVec2(rect.x + rect.width, rect.y + rect.height));
    Transform(first);
}

// Returns the first match in drawing order. The pointer holds only until the list next changes.
const GuiCall* GuiSystem::FindButton(std::string_view text) const {
    for (const GuiCall& c : calls_)
        if ((c.kind == GuiCallKind::Button || c.kind == GuiCallKind::ImageButton) && c.text == text)
            return &c;
    return nullptr;
}

void GuiSystem::DumpState(json& state) const {
    json calls = json::array();
    for (const GuiCall& c : calls_) {
        json entry = {{"kind", EnumName(c.kind)},
                      {"rect", FieldCodec<Rect>::Write(c.rect)},
                      {"text", c.text},
                      {"fontSize", c.fontSize},
                      {"depth", c.depth},
                      {"backgroundColor", FieldCodec<Color>::Write(c.backgroundColor)}};
        if (!c.name.empty()) entry["name"] = c.name;
        if (c.kind == GuiCallKind::Label) {
            entry["textColor"] = FieldCodec<Color>::Write(c.textColor);
            entry["alignment"] = FieldCodec<TextAnchor>::Write(c.alignment);
        }
        // Name, press and matrix are written only when there is something to tell, so a missing
        // key means unnamed, not pressed or unmoved.
        if (c.pressed) entry["pressed"] = true;
        if (!IsIdentity(c.matrix)) {
            json m = json::array();
            // Written column by column: a shift by (5, 7) puts 5 and 7 at indices 12 and 13.
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) m.push_back(c.matrix[col][row]);
            entry["matrix"] = std::move(m);
        }
        calls.push_back(std::move(entry));
    }
    state["gui"] = {{"calls", std::move(calls)},
                    {"backgroundColor", FieldCodec<Color>::Write(backgroundColor)},
                    {"buttonFontSize", skin.button.fontSize},
                    {"focusedControl", focused_}};
}

}  // namespace platform
