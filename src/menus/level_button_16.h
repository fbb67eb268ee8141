#pragma once
// The level-select button of the 16-level game; choosing a level by touch also hides the
// banner, through the object it activates.
#include "menus/level_select_button.h"
#include "platform/core/ref.h"

namespace menus {

class LoadLevelButton : public LevelSelectButton<16> {
  public:
    platform::Ref<platform::GameObject> banergizle;

  protected:
    void ChosenByTouch() override {
        if (banergizle) banergizle->SetActive(true);
    }

  public:
    static void Describe(platform::ClassBuilder<LoadLevelButton>& c);
};

}  // namespace menus
