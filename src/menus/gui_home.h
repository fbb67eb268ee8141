#pragma once
// anasayfa (the GUI home screen): four GUI buttons, play, this game's store page, the maker's
// developer page and exit, with texts from a four-language table.
#include <string>

#include "platform/core/object.h"

namespace menus::gui {

class anasayfa : public platform::Component {
  public:
    void Awake() override;
    void Start() override;
    void OnGUI() override;

  private:
    std::string oyna;
    std::string dil;
    std::string more;
    std::string cikis;
    std::string hangidil;
    // Play was pressed: the level select opens once a pass has drawn the loading text.
    bool playPressed_ = false;

  public:
    static void Describe(platform::ClassBuilder<anasayfa>& c);
};

}  // namespace menus::gui
