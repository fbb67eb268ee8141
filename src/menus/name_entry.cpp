#include "menus/name_entry.h"

#include "menus/language.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace menus {

using namespace platform;

namespace {
constexpr int kMaxNameLength = 13;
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

    GUI::Box({static_cast<float>(Wi / 2) + W / -2.5f, static_cast<float>(Hi / 2) + H / -5.0f,
              W / 3.0f, H / 3.0f},
             "");
    GUI::SetNextControlName("user");
    // The field comes filled (a placeholder or the saved name): a tap selects it all, so the
    // player types a new name rather than adding to the old one.
    login = GUI::TextField({left, static_cast<float>(Hi / 3), W / 3.5f, 45}, login, true);

    const int length = Utf16Length(login);
    GUI::Label({left, H / 2.4f, W / 3.5f, 40},
               std::to_string(length) +
                   (length <= kMaxNameLength ? "/13" : "/13  En fazla 13 Karekter !"));

    if (GUI::Button({left, H / 2.1f, W / 3.5f, 40}, "KAYDET")) {
        if (length <= kMaxNameLength) {
            if (pano) pano->text = login;
            PlayerPrefs::SetString("yazi", login);
            SceneManager::LoadScene(ByLanguage("girissayfasieng", "girissayfasitr"));
        } else {
            Debug::Log("en fazla 14 karekter");
        }
    }
}

void yaziyaz::Describe(platform::ClassBuilder<yaziyaz>& c) {
    c.field("pano", &yaziyaz::pano).field("login", &yaziyaz::login);
}

}  // namespace menus
