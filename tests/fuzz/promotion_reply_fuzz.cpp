// Any bytes as the promotion endpoint's reply: the split never fails, refuses exactly the replies
// without a comma, and gives the first two fields as they stand in the reply without its
// trailing line breaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ads/promotion_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto reply = ads::debe::SplitReply(text);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const bool hasComma = text.find(',') != std::string_view::npos;
    const char* fault = nullptr;
    if (reply.has_value() != hasComma)
        fault = hasComma ? "a reply with a comma was refused" : "a reply without a comma was split";
    else if (reply && (reply->marketlink.find(',') != std::string::npos ||
                       reply->url.find(',') != std::string::npos))
        fault = "a field holds a comma";
    else if (reply && !text.starts_with(reply->marketlink + "," + reply->url))
        fault = "the fields are not the reply's first two";
    else if (reply && text.size() > reply->marketlink.size() + 1 + reply->url.size() &&
             text[reply->marketlink.size() + 1 + reply->url.size()] != ',')
        fault = "the link address stops before the next comma";
    if (fault) {
        std::fprintf(stderr, "%s: '%.*s'\n", fault, int(text.size()), text.data());
        std::abort();
    }
    return 0;
}
