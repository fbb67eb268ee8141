#pragma once
// Menu tests build their objects in code on an empty scene. Every scene name loads (as an
// empty scene, unless the fixtures have it), so a test sees which scene a menu asked for.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gui_system.h"
#include "platform/screen/screen_elements.h"
#include "support/game_test.h"

namespace menus_test {

// Rectangles compared to two decimals, as the layouts are written down.
void ExpectRect(platform::Rect actual, platform::Rect expected);

class MenuTest : public testing_support::GameTest {
  protected:
    void SetUp() override;
    // Restarts on a screen of this size and platform, with the menu scene open.
    void Restart(int width, int height,
                 platform::RuntimePlatform platform = platform::RuntimePlatform::Android);

    platform::GameObject& Make(const std::string& name, bool active = true);
    // Adds a component to an object that is already in the scene.
    template <class T>
    T& Add(platform::GameObject& object) {
        T& c = object.AddComponent<T>();
        engine().MakeLive(object);
        return c;
    }
    // An object with a screen texture anchored at the bottom-left corner.
    platform::ScreenTexture& Button(const std::string& name, platform::Rect inset);

    void TouchBegin(platform::Vector2 at, int finger = 0);
    void Click(platform::Vector2 at);
    void SetSetting(const std::string& key, nlohmann::json value);
    const std::vector<platform::GuiCall>& Calls();
    std::string Scene() const;
};

}  // namespace menus_test
