#include "menus/store_links.h"

#include "platform/core/facades.h"

namespace menus {

using platform::Settings::GetString;

std::string StorePage(std::string_view packageSetting) {
    return "market://details?id=" + GetString(packageSetting);
}

std::string PublisherSearch() {
    return "market://search?q=pub:\"" + GetString("publisherName") + "\"";
}

}  // namespace menus
