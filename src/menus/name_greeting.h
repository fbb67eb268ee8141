#pragma once
// NameGreeting: greets the player by the name saved on the name form, in its screen text.
// `greeting` holds the line with "{name}" where the name goes; without a saved name the text
// stays hidden.
#include <string>

#include "platform/core/object.h"

namespace menus {

class NameGreeting : public platform::Component {
  public:
    std::string greeting = "{name}";

    void Start() override;
    static void Describe(platform::ClassBuilder<NameGreeting>& c);
};

}  // namespace menus
