/*
 * Enters the menu component classes into the platform's registry, each under a text name. The name
 * is the class's own without its namespace, plus a suffix after a colon where two namespaces hold
 * a class of the same name.
 */
#include "menus/components.h"

#include "menus/back_key_note.h"
#include "menus/back_to_home.h"
#include "menus/back_to_level_select.h"
#include "menus/corner_label.h"
#include "menus/entry_page_button.h"
#include "menus/gui_home.h"
#include "menus/icon_home.h"
#include "menus/level_button_16.h"
#include "menus/level_button_29.h"
#include "menus/menu_layout.h"
#include "menus/menu_layout_with_ad.h"
#include "menus/menu_music.h"
#include "menus/name_entry.h"
#include "menus/name_greeting.h"
#include "menus/net_panel.h"
#include "menus/phone_layout_switch.h"
#include "menus/scene_button.h"
#include "menus/sound_controls.h"
#include "menus/text_scaler.h"
#include "menus/texture_home.h"
#include "menus/top_bar.h"
#include "platform/core/registry.h"

namespace menus {

// A new component needs both its header included above and a line here.
void RegisterComponents(platform::Registry& registry) {
    registry.Add<LoadLevelButton>("LoadLevelButton");
    registry.Add<LoadLevelButton1>("LoadLevelButton1");
    registry.Add<MenuMusic>("MenuMusic");
    registry.Add<SoundControls>("SoundControls");
    registry.Add<anamenuyadon>("anamenuyadon");
    registry.Add<anasayfaasil>("anasayfaasil");
    registry.Add<cikisyaziyaz>("cikisyaziyaz");
    // The suffix keeps this class apart from textscale::yazicozunurluk, which is entered as
    // "yazicozunurluk:scaler".
    registry.Add<cornerlabel::yazicozunurluk>("yazicozunurluk:label");
    registry.Add<f_mainmenu_dizayn>("f_mainmenu_dizayn");
    registry.Add<girissayfasi>("girissayfasi");
    // Shares its class name with texture::anasayfa, hence the ":gui" here and ":texture" there.
    registry.Add<gui::anasayfa>("anasayfa:gui");
    registry.Add<ikincimenu>("ikincimenu");
    registry.Add<mainmenu_dizayn>("mainmenu_dizayn");
    // Differs from "ORTALA" below only in case, so the two names must not be folded together.
    registry.Add<panel::ortala>("ortala");
    registry.Add<telefonmenu>("telefonmenu");
    registry.Add<textscale::yazicozunurluk>("yazicozunurluk:scaler");
    registry.Add<texture::anasayfa>("anasayfa:texture");
    registry.Add<bar::ORTALA>("ORTALA");
    registry.Add<yaziyaz>("yaziyaz");
    registry.Add<NameGreeting>("NameGreeting");
    registry.Add<SceneButton>("SceneButton");
}

}  // namespace menus
