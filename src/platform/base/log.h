#pragma once
// The engine's log: every line is kept so tests and the simulator can read it,
// and echoed to standard error when asked.
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/enum_names.h"

namespace platform {

enum class LogLevel { Info, Warning, Error };
template <>
struct EnumNames<LogLevel> {
    static constexpr std::array names{"info", "warning", "error"};
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }
    void SetEcho(bool echo) { echo_ = echo; }

  private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
};

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

}  // namespace platform
