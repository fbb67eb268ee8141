#include "menus/components.h"

#include "menus/LoadLevelButton.h"
#include "menus/LoadLevelButton1.h"
#include "menus/MenuMusic.h"
#include "menus/SoundControls.h"
#include "menus/anamenuyadon.h"
#include "menus/anasayfaasil.h"
#include "menus/cikisyaziyaz.h"
#include "menus/corner_label.h"
#include "menus/f_mainmenu_dizayn.h"
#include "menus/girissayfasi.h"
#include "menus/gui_home.h"
#include "menus/ikincimenu.h"
#include "menus/mainmenu_dizayn.h"
#include "menus/net_panel.h"
#include "menus/telefonmenu.h"
#include "menus/text_scaler.h"
#include "menus/texture_home.h"
#include "menus/top_bar.h"
#include "menus/yaziyaz.h"
#include "platform/scene/registry.h"

namespace menus {

void RegisterComponents(platform::Registry& registry) {
    registry.Add<LoadLevelButton>("LoadLevelButton");
    registry.Add<LoadLevelButton1>("LoadLevelButton1");
    registry.Add<MenuMusic>("MenuMusic");
    registry.Add<SoundControls>("SoundControls");
    registry.Add<anamenuyadon>("anamenuyadon");
    registry.Add<anasayfaasil>("anasayfaasil");
    registry.Add<cikisyaziyaz>("cikisyaziyaz");
    registry.Add<cornerlabel::yazicozunurluk>("yazicozunurluk:label");
    registry.Add<f_mainmenu_dizayn>("f_mainmenu_dizayn");
    registry.Add<girissayfasi>("girissayfasi");
    registry.Add<gui::anasayfa>("anasayfa:gui");
    registry.Add<ikincimenu>("ikincimenu");
    registry.Add<mainmenu_dizayn>("mainmenu_dizayn");
    registry.Add<panel::ortala>("ortala");
    registry.Add<telefonmenu>("telefonmenu");
    registry.Add<textscale::yazicozunurluk>("yazicozunurluk:scaler");
    registry.Add<texture::anasayfa>("anasayfa:texture");
    registry.Add<bar::ORTALA>("ORTALA");
    registry.Add<yaziyaz>("yaziyaz");
}

}  // namespace menus
