#pragma once
// girissayfasi: one button of the entry page (play, language, store or name entry). Touched on
// phones and desktops; clicked in the editor on Windows.
#include <array>

#include "platform/core/field_codec.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace menus {

enum class EntryAction { oyna = 0, ayar = 1, market = 2, arka = 3 };

}  // namespace menus

template <>
struct platform::EnumNames<menus::EntryAction> {
    static constexpr std::array names{"oyna", "ayar", "market", "arka"};
};

namespace menus {

class girissayfasi : public platform::Component {
  public:
    EntryAction tipoBotonn = EntryAction::oyna;
    platform::Ref<platform::GameObject> kamyon;
    platform::Ref<platform::GameObject> menu;
    platform::Ref<platform::ScreenTexture> yuklen;

    void Update() override;
    // Swaps the entry page for its loading picture.
    void calis();

  private:
    void Act();

  public:
    static void Describe(platform::ClassBuilder<girissayfasi>& c);
};

}  // namespace menus
