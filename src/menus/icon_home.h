#pragma once
// anasayfaasil: a home screen of four GUI buttons (play, the sibling game, the maker's games,
// exit) and a pulsing icon that opens this game's store page.
#include <cstdint>

#include "platform/core/object.h"

namespace platform {
struct Image;
}

namespace menus {

class anasayfaasil : public platform::Component {
  public:
    const platform::Image* iconn = nullptr;
    float genislik = 0;
    bool durum = false;
    std::int32_t say = 0;

    void Start() override;
    void Update() override;
    void OnGUI() override;
    static void Describe(platform::ClassBuilder<anasayfaasil>& c);
};

}  // namespace menus
