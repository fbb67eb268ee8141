#pragma once
// yaziyaz: the player-name form. A name of at most 13 UTF-16 units is saved under "yazi" and
// leads back to the entry page; a longer one only earns a warning.
#include <string>

#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/screen/screen_elements.h"

namespace menus {

class yaziyaz : public platform::Component {
  public:
    platform::Ref<platform::TextMesh> pano;
    std::string login = "Baba Yorgun";

    void Start() override;
    void OnGUI() override;

    // The length of UTF-8 `text` in UTF-16 code units: two for a character outside the basic
    // plane.
    static int Utf16Length(const std::string& text);
    static void Describe(platform::ClassBuilder<yaziyaz>& c);
};

}  // namespace menus
