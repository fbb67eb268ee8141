/*
 * Keeps written lines in memory in the order they came, so that Contains can search them, and
 * repeats them on stderr while echo is on.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    // A string_view need not end in a zero byte, so its length is passed along.
    if (echo_)
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
}

bool Log::Contains(std::string_view fragment) const {
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace platform
