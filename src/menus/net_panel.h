#pragma once
// ortala: a screen that needs the network. When its scene starts it asks for a well-known web
// page; without an answer it leaves for the offline home "anasayfaa", with one it shows its
// picture panel, two buttons and title. Every frame it keeps the panel centred and sized to
// the screen.
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace menus::panel {

class ortala : public platform::Component {
  public:
    platform::Ref<platform::GameObject> resim;
    platform::Ref<platform::GameObject> indir;
    platform::Ref<platform::GameObject> kapat;
    platform::Ref<platform::ScreenText> baslik;
    platform::Ref<platform::ScreenText> loading;

    void Start() override;
    void Update() override;
    // Blocks until the probe page answers or fails, at most the probe's time-out.
    bool CheckForInternetConnection();
    static void Describe(platform::ClassBuilder<ortala>& c);
};

}  // namespace menus::panel
