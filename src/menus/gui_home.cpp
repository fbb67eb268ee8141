#include "menus/gui_home.h"

#include <array>

#include "menus/home_style.h"
#include "menus/store_links.h"
#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/gui/gui.h"

namespace menus::gui {

using namespace platform;

namespace {

struct Texts {
    const char* code;
    const char* oyna;
    const char* dil;
    const char* more;
    const char* cikis;
    const char* loading;
};

// The second button names the game in English and Turkish and the language elsewhere; it opens
// the game's store page in every language.
constexpr std::array<Texts, 4> kLanguages{{
    {"eng", "PLAY", "ROAD HAULER", "MORE", "EXIT", "LOADING.."},
    {"tr", "OYNA", "ROAD HAULER", "MORE", "ÇIKIŞ", "YÜKLENİYOR.."},
    {"ru", "играть", "ЯЗЫК", "MORE", "ВЫХОД", "НАГРУЗКА.."},
    {"alman", "PLAY", "SPRACHE", "MORE", "AUSFAHRT", "LADEN.."},
}};

const Texts* Row(const std::string& code) {
    for (const Texts& row : kLanguages)
        if (code == row.code) return &row;
    return nullptr;
}

}  // namespace

void anasayfa::Awake() {
    hangidil = "eng";
}

void anasayfa::Start() {
    hangidil = "eng";
    if (const Texts* row = Row(hangidil)) {
        oyna = row->oyna;
        dil = row->dil;
        more = row->more;
        cikis = row->cikis;
    }
}

void anasayfa::OnGUI() {
    const float W = static_cast<float>(Screen::width());
    const float H = static_cast<float>(Screen::height());
    UseHomeStyle();
    const float width = H / 1.9f;
    const float x = HomeColumnX(W / 1.6f, width);
    const float height = H * 0.125f;
    // The press is known only once the button has drawn, so the scene changes after the next
    // pass, which shows the loading text.
    const bool loadNow = playPressed_;
    if (GUI::Button({x, H / 5.0f, width, height}, oyna) && !playPressed_) {
        if (const Texts* row = Row(hangidil)) oyna = row->loading;
        playPressed_ = true;
    }
    if (loadNow) SceneManager::LoadScene("main_menu");
    if (GUI::Button({x, H / 2.6f, width, height}, dil))
        Application::OpenURL(StorePage("gamePackageId"));
    if (GUI::Button({x, H / 1.77f, width, height}, more))
        Application::OpenURL(Settings::GetString("developerPageUrl"));
    if (GUI::Button({x, H / 1.35f, width, height}, cikis)) Application::Quit();
}

void anasayfa::Describe(platform::ClassBuilder<anasayfa>& c) {
    c.field("oyna", &anasayfa::oyna)
        .field("dil", &anasayfa::dil)
        .field("more", &anasayfa::more)
        .field("cikis", &anasayfa::cikis)
        .field("hangidil", &anasayfa::hangidil);
}

}  // namespace menus::gui
