#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// One logged message. `context` is the instance id of the engine object it concerns, 0 for none.
struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
    int context = 0;
};

// Receives every entry logged while it is registered (Debug::AddSink).
using LogSink = std::function<void(const LogEntry&)>;

// "error", "assert", "warning", "log" or "exception".
std::string_view LogTypeName(LogType type);

}  // namespace eng
