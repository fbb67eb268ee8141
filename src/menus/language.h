#pragma once
// The stored language code (preference "dil") picks a scene variant: "eng" the English one,
// anything else, nothing stored included, the Turkish one.
#include <string>

namespace menus {

std::string ByLanguage(const std::string& english, const std::string& turkish);

}  // namespace menus
