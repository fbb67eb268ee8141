#pragma once
// Store addresses built from the build settings.
#include <string>
#include <string_view>

namespace menus {

// "market://details?id=" and the package identifier held by setting `packageSetting`.
std::string StorePage(std::string_view packageSetting);
// The store's search for the maker's games: "market://search?q=pub:" and the publisher name
// in double quotes.
std::string PublisherSearch();

}  // namespace menus
