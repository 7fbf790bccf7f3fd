#pragma once

#include <exception>
#include <string_view>

#include "engine/core/LogSink.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {

class Object;
template <class T>
class Ref;
template <class T>
class Pinned;

namespace detail {
// The instance id a log entry records for an engine object context: 0 for none. A destroyed object
// keeps its id, so an entry about it still names it.
int LogContextId(const Object* context);
template <class T>
int LogContextId(const Ref<T>& context) {
    return context.id();
}
template <class T>
int LogContextId(const Pinned<T>& context) {
    return context.IsSet() ? context.id() : 0;
}
}  // namespace detail

// The log. Every entry goes to each registered sink in the order they were added; with no sink an
// entry goes nowhere. Main thread only.
//
// A Log call made from inside a sink is dropped: sinks never see entries raised while an entry is
// being delivered, so a sink that logs cannot loop the log.
class Debug {
public:
    /// Debug lines for the frame (duration 0) or for that many seconds of unscaled time; see DebugDraw.
    static void DrawLine(const Vector3& start, const Vector3& end, const Color& color = Color::white(),
                         float duration = 0.0f, bool depthTest = true);
    static void DrawRay(const Vector3& start, const Vector3& direction, const Color& color = Color::white(),
                        float duration = 0.0f, bool depthTest = true);

    static void Log(std::string_view text, int context = 0);
    static void LogWarning(std::string_view text, int context = 0);
    static void LogError(std::string_view text, int context = 0);
    static void LogAssertion(std::string_view text, int context = 0);
    // Logs the exception's what() at Exception level.
    static void LogException(const std::exception& error, int context = 0);
    // Logs an entry of any type.
    static void Write(LogType type, std::string_view text, int context = 0);

    // The same with an engine object as context (its instance id is recorded; 0 for null). A literal
    // 0 still picks the id forms above.
    static void Log(std::string_view text, const Object* context);
    static void LogWarning(std::string_view text, const Object* context);
    static void LogError(std::string_view text, const Object* context);
    static void LogAssertion(std::string_view text, const Object* context);
    static void LogException(const std::exception& error, const Object* context);
    template <class H>
    requires requires(const H& h) { detail::LogContextId(h); }
    static void Log(std::string_view text, const H& context) {
        Write(LogType::Log, text, detail::LogContextId(context));
    }
    template <class H>
    requires requires(const H& h) { detail::LogContextId(h); }
    static void LogWarning(std::string_view text, const H& context) {
        Write(LogType::Warning, text, detail::LogContextId(context));
    }
    template <class H>
    requires requires(const H& h) { detail::LogContextId(h); }
    static void LogError(std::string_view text, const H& context) {
        Write(LogType::Error, text, detail::LogContextId(context));
    }
    template <class H>
    requires requires(const H& h) { detail::LogContextId(h); }
    static void LogAssertion(std::string_view text, const H& context) {
        Write(LogType::Assert, text, detail::LogContextId(context));
    }
    template <class H>
    requires requires(const H& h) { detail::LogContextId(h); }
    static void LogException(const std::exception& error, const H& context) {
        Write(LogType::Exception, error.what(), detail::LogContextId(context));
    }

    template <class... Args>
    static void LogFormat(FormatPattern<Args...> pattern, const Args&... args) {
        Write(LogType::Log, Format(pattern, args...));
    }
    template <class... Args>
    static void LogWarningFormat(FormatPattern<Args...> pattern, const Args&... args) {
        Write(LogType::Warning, Format(pattern, args...));
    }
    template <class... Args>
    static void LogErrorFormat(FormatPattern<Args...> pattern, const Args&... args) {
        Write(LogType::Error, Format(pattern, args...));
    }

    // Registers a sink and returns its token for RemoveSink. A sink added while an entry is being
    // delivered receives entries from the next one on.
    static int AddSink(LogSink sink);
    // Unregisters the sink; an unknown token does nothing. Safe from inside a sink.
    static void RemoveSink(int token);
};

// Adds the default sink, which writes one tagged line per entry to stderr ("[warning] text").
// Calling it again while it is installed does nothing.
void InstallStderrLogSink();
// Removes the default sink if it is installed.
void RemoveStderrLogSink();

}  // namespace eng
