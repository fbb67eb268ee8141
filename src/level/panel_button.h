#pragma once
// A button of the end-of-level panel: back to the level select, play again, or the next level.
// It places itself as the panel's layout does and acts on a touch that begins on it.
#include <array>

#include "level/panel_settings.h"
#include "platform/core/field_codec.h"

namespace level {

enum class PanelAction { menu, repetir, siguiente };

class oyunskorekrni : public PanelSettings {
  public:
    PanelAction tipoBotton = PanelAction::menu;

    void Start() override;
    void Update() override;

  private:
    void Act();

  public:
    static void Describe(platform::ClassBuilder<oyunskorekrni>& c);
};

}  // namespace level

template <>
struct platform::EnumNames<level::PanelAction> {
    static constexpr std::array names{"menu", "repetir", "siguiente"};
};
