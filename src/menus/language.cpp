/*
 * Picks one of two given names by the language preference, read at each call.
 */
#include "menus/language.h"

#include "platform/core/facades.h"

namespace menus {

std::string ByLanguage(const std::string& english, const std::string& turkish) {
    return platform::PlayerPrefs::GetString("dil") == "eng" ? english : turkish;
}

}  // namespace menus
