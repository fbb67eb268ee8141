#pragma once
// The promotion screen: the scene's own picture of another game over the menu, a touch area
// that opens its store page and a close button beside it. It shows every time its scene starts.
#include <cstdint>

#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace platform {
struct Image;
class ScreenTexture;
}  // namespace platform

namespace ads {

class tanitim : public platform::Component {
  public:
    const platform::Image* btnTexture = nullptr;
    platform::Ref<platform::ScreenTexture> tanitimTexture;
    platform::Ref<platform::ScreenTexture> dokunTexture;
    platform::Ref<platform::GameObject> elemanlar;
    std::int32_t goster = 1;
    std::int32_t gizle = 0;

    void Start() override;
    void Update() override;
    void OnGUI() override;

  private:
    void Dismiss();
    // The close button's GUI rectangle, beside the touch area.
    platform::Rect CloseButton() const;

  public:
    static void Describe(platform::ClassBuilder<tanitim>& c);
};

}  // namespace ads
