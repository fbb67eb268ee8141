/*
 * Decides by the text before an address's first colon whether it may be opened.
 */
#include <cctype>

#include "platform/os/os.h"

namespace platform::os {

std::string UrlScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    // Without the cast, a negative char would be undefined behaviour in tolower.
    for (char& ch : scheme) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return scheme;
}

bool IsOpenableUrl(const std::string& url) {
    std::string scheme = UrlScheme(url);
    return scheme == "http" || scheme == "https" || scheme == "market";
}

}  // namespace platform::os
