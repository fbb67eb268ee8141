/*
 * Keeps log lines as valid UTF-8 and searches them. Write repairs each text through ValidUtf8
 * before storing it, and the echo prints the stored copy. Contains therefore matches the repaired
 * text, which can differ from the bytes the caller passed.
 */
#include "platform/base/log.h"

#include <cstdio>

namespace platform {

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        // A length of 0 marks a byte that cannot lead: 0x80 to 0xbf only continue a sequence, 0xc0
        // and 0xc1 would start overlong forms, and 0xf5 upward would pass U+10FFFF.
        std::size_t length = lead < 0x80                   ? 1
                             : lead >= 0xc2 && lead < 0xe0 ? 2
                             : lead >= 0xe0 && lead < 0xf0 ? 3
                             : lead >= 0xf0 && lead < 0xf5 ? 4
                                                           : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) valid = (byte(i + k) & 0xc0) == 0x80;
        // Overlong forms, surrogates and code points past U+10FFFF.
        if (valid && length == 3) {
            const unsigned char next = byte(i + 1);
            valid = !(lead == 0xe0 && next < 0xa0) && !(lead == 0xed && next >= 0xa0);
        }
        if (valid && length == 4) {
            const unsigned char next = byte(i + 1);
            valid = !(lead == 0xf0 && next < 0x90) && !(lead == 0xf4 && next >= 0x90);
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\xef\xbf\xbd";  // U+FFFD
            // Skipping a single byte keeps whatever follows a broken lead: the bytes e2 41 become
            // U+FFFD and then "A".
            ++i;
        }
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    // Lines may quote a server's reply or a stored value; the log stays valid text.
    lines_.push_back({level, ValidUtf8(text)});
    const std::string& line = lines_.back().text;
    if (echo_) std::fprintf(stderr, "[%s] %s\n", EnumName(level).c_str(), line.c_str());
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
