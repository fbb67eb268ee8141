/*
 * Runs once, when the component starts: a name saved later shows only after a new start. The name
 * is put into a copy of the greeting, so the field keeps its placeholder.
 */
#include "menus/name_greeting.h"

#include "platform/core/facades.h"
#include "platform/core/registry.h"
#include "platform/screen/screen_elements.h"

namespace menus {

using namespace platform;

void NameGreeting::Start() {
    auto* text = GetComponent<ScreenText>();
    if (!text) return;
    const std::string& name = PlayerPrefs::GetString("yazi");
    text->SetEnabled(!name.empty());
    if (name.empty()) return;
    std::string line = greeting;
    static constexpr std::string_view kName = "{name}";
    // The first "{name}" alone is replaced; a greeting without one is shown unchanged.
    if (const auto at = line.find(kName); at != std::string::npos)
        line.replace(at, kName.size(), name);
    text->text = line;
}

void NameGreeting::Describe(platform::ClassBuilder<NameGreeting>& c) {
    c.field("greeting", &NameGreeting::greeting);
}

}  // namespace menus
