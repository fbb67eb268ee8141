#include "menus/name_entry.h"

#include <algorithm>
#include <cstdint>

#include "menus/language.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace menus {

using namespace platform;

namespace {
constexpr int kMaxNameLength = 13;
constexpr float kRowOfHeight = 0.045f;  // a row's least height, of the screen's
constexpr float kTextOfRow = 0.7f;      // a text's size, of its row's height
constexpr float kRowGap = 2;            // pixels kept between the form's rows
constexpr float kEmsPerChar = 0.47f;    // a character's mean width, of the font's size
}  // namespace

int yaziyaz::Utf16Length(const std::string& text) {
    int units = 0;
    for (unsigned char byte : text) {
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        units += byte >= 0xF0 ? 2 : 1;        // four-byte sequences need a surrogate pair
    }
    return units;
}

void yaziyaz::Start() {
    const std::string& saved = PlayerPrefs::GetString("yazi");
    if (saved.empty()) return;
    if (pano) pano->text = saved;
    login = saved;
}

void yaziyaz::OnGUI() {
    const int Wi = Screen::width();
    const int Hi = Screen::height();
    const float W = static_cast<float>(Wi);
    const float H = static_cast<float>(Hi);
    const float left = static_cast<float>(Wi / 2) + W / -2.7f;
    // The rows keep their own heights where those hold a readable text, and grow on a tall
    // screen (a phone's, at its full density), so that the texts stay 3 % of its height.
    // On a low screen the rows would reach into one another: each then stops short of the next.
    const float fieldY = static_cast<float>(Hi / 3), labelY = H / 2.4f, buttonY = H / 2.1f;
    const float fieldRow = std::min(std::max(45.0f, H * kRowOfHeight), labelY - fieldY - kRowGap);
    const float row = std::max(40.0f, H * kRowOfHeight);
    const float labelRow = std::min(row, buttonY - labelY - kRowGap);
    const auto textOf = [](float rowHeight) {
        return static_cast<std::int32_t>(rowHeight * kTextOfRow);
    };

    GUI::Box({static_cast<float>(Wi / 2) + W / -2.5f, static_cast<float>(Hi / 2) + H / -5.0f,
              W / 3.0f, H / 3.0f},
             "");
    const GUISkin kept = GUI::skin();
    GUI::skin().textField.fontSize = textOf(fieldRow);
    GUI::skin().button.fontSize = textOf(row);
    // Enter on the keyboard that types in the field saves, as the button does.
    const bool typing = GUI::GetNameOfFocusedControl() == "user";
    GUI::SetNextControlName("user");
    // The field comes filled (a placeholder or the saved name): a tap selects it all, so the
    // player types a new name rather than adding to the old one.
    login = GUI::TextField({left, fieldY, W / 3.5f, fieldRow}, login, true);
    const bool entered = typing && Input::GetKeyDown(KeyCode::Return);

    const int length = Utf16Length(login);
    const std::string counter =
        std::to_string(length) + (length <= kMaxNameLength ? "/13" : "/13  En fazla 13 Karekter !");
    GUIStyle label = kept.label;
    // The warning is long: its size keeps it within the form.
    label.fontSize = std::min(
        textOf(labelRow), static_cast<std::int32_t>(
                              W / 3.5f / (kEmsPerChar * static_cast<float>(Utf16Length(counter)))));
    GUI::Label({left, labelY, W / 3.5f, labelRow}, counter, label);

    const bool saved = GUI::Button({left, buttonY, W / 3.5f, row}, "KAYDET") || entered;
    GUI::skin() = kept;
    if (!saved) return;
    if (length <= kMaxNameLength) {
        if (pano) pano->text = login;
        PlayerPrefs::SetString("yazi", login);
        SceneManager::LoadScene(ByLanguage("girissayfasieng", "girissayfasitr"));
    } else {
        Debug::Log("en fazla 14 karekter");
    }
}

void yaziyaz::Describe(platform::ClassBuilder<yaziyaz>& c) {
    c.field("pano", &yaziyaz::pano).field("login", &yaziyaz::login);
}

}  // namespace menus
