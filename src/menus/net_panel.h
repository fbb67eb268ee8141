#pragma once
// ortala: a screen that needs the network. When its scene starts it asks for a well-known web
// page; without an answer it leaves for the offline home "anasayfaa", with one it shows its
// picture panel, two buttons and title. Every frame it keeps the panel centred and sized to
// the screen. The check never holds the frame: the loading text stays while it waits, and the
// answer is acted on in the frame it arrives in (at once where it fails at once, as offline).
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/http/http.h"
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
    // Asks the probe page; the answer comes within the probe's time-out.
    void CheckForInternetConnection();
    static void Describe(platform::ClassBuilder<ortala>& c);

  private:
    void ActOnTheAnswer();

    platform::HttpRequest check_;
    bool checking_ = false;
};

}  // namespace menus::panel
