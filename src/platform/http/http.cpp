// The parts of HTTP that every backend shares: body limits and which addresses are this machine.
#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/http/http.h"

namespace platform {

std::size_t MaxBodyBytes(HttpBody kind) {
    const std::size_t limit = kind == HttpBody::Text ? kMaxTextBodyBytes : kMaxPictureBodyBytes;
    const float setting = Settings::GetFloat("httpMaxBodyBytes", 0);
    return setting >= 1 && setting < float(limit) ? std::size_t(setting) : limit;
}

std::string TooLargeError(std::size_t limit) {
    return "The reply is larger than " + std::to_string(limit) + " bytes";
}

namespace {

bool IsLoopbackIpv4(std::string_view host) {
    int parts = 0;
    int first = -1;
    for (std::size_t begin = 0; begin <= host.size(); ++parts) {
        std::size_t end = std::min(host.find('.', begin), host.size());
        std::string_view part = host.substr(begin, end - begin);
        int value = -1;
        auto [rest, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || part.size() > 3 || ec != std::errc() ||
            rest != part.data() + part.size() || value > 255)
            return false;
        if (parts == 0) first = value;
        begin = end + 1;
    }
    return parts == 4 && first == 127;
}

}  // namespace

bool IsLoopbackUrl(std::string_view url) {
    std::string lower(url);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::string_view rest = lower;
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // Anything a URL parser might read differently from us counts as elsewhere.
    if (authority.find_first_of("@\\%") != std::string_view::npos) return false;
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = host.substr(close + 1);
        if (!after.empty() && !after.starts_with(':')) return false;
        return host.substr(0, close + 1) == "[::1]";
    }
    host = host.substr(0, host.find(':'));
    return host == "localhost" || IsLoopbackIpv4(host);
}

}  // namespace platform
