/*
 * Turns log calls into entries and hands them in turn to the registered sinks. The public forms
 * differ only in how they obtain the type, text and context id before they meet in Write. The
 * sinks live in one shared state, whose delivering flag makes a nested Write return at once and
 * makes removals wait, so that slots keep their indices while Write walks them.
 */
#include "engine/core/Debug.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/runtime/LogText.h"

namespace eng {

namespace {

struct SinkSlot {
    int token = 0;
    std::shared_ptr<LogSink> sink;  // shared so a sink that removes itself outlives its own call
};

struct LogState {
    std::vector<SinkSlot> sinks;
    // Tokens start at 1, which leaves 0 to mean no sink, both in stderrToken and in blanked slots.
    int nextToken = 1;
    bool delivering = false;
    bool removedWhileDelivering = false;
    int stderrToken = 0;
};

// Never destroyed, so logging from static destructors stays safe.
LogState& State() {
    static LogState& state = *new LogState();
    return state;
}

// Ends a delivery: clears the flag and drops the slots removed meanwhile, even if a sink threw.
struct DeliveryScope {
    LogState& state;
    explicit DeliveryScope(LogState& s) : state(s) { state.delivering = true; }
    ~DeliveryScope() {
        state.delivering = false;
        if (state.removedWhileDelivering) {
            std::erase_if(state.sinks, [](const SinkSlot& slot) { return slot.sink == nullptr; });
            state.removedWhileDelivering = false;
        }
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
};

// Control characters other than line feeds and tabs are shown escaped, so a message quoting outside
// bytes that no caller escaped still cannot drive the terminal.
void WriteToStderr(const LogEntry& entry) {
    const std::string text = EscapeLogMessage(entry.text);
    std::string line;
    // The longest tag, exception, takes 9 characters, and the brackets, space and line feed take 4
    // more, so 16 extra is enough to avoid regrowth.
    line.reserve(text.size() + 16);
    line += '[';
    line += LogTypeName(entry.type);
    line += "] ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Error:
            return "error";
        case LogType::Assert:
            return "assert";
        case LogType::Warning:
            return "warning";
        case LogType::Log:
            return "log";
        case LogType::Exception:
            return "exception";
    }
    // Reached only for a value outside the cases above, which is then shown as a plain log.
    return "log";
}

void Debug::Log(std::string_view text, int context) { Write(LogType::Log, text, context); }

void Debug::LogWarning(std::string_view text, int context) { Write(LogType::Warning, text, context); }

void Debug::LogError(std::string_view text, int context) { Write(LogType::Error, text, context); }

void Debug::LogAssertion(std::string_view text, int context) { Write(LogType::Assert, text, context); }

void Debug::LogException(const std::exception& error, int context) {
    Write(LogType::Exception, error.what(), context);
}

int detail::LogContextId(const Object* context) { return context != nullptr ? context->GetInstanceID() : 0; }

void Debug::Log(std::string_view text, const Object* context) {
    Write(LogType::Log, text, detail::LogContextId(context));
}

void Debug::LogWarning(std::string_view text, const Object* context) {
    Write(LogType::Warning, text, detail::LogContextId(context));
}

void Debug::LogError(std::string_view text, const Object* context) {
    Write(LogType::Error, text, detail::LogContextId(context));
}

void Debug::LogAssertion(std::string_view text, const Object* context) {
    Write(LogType::Assert, text, detail::LogContextId(context));
}

void Debug::LogException(const std::exception& error, const Object* context) {
    Write(LogType::Exception, error.what(), detail::LogContextId(context));
}

void Debug::Write(LogType type, std::string_view text, int context) {
    LogState& state = State();
    // Leaving before the text is copied keeps a log call cheap when there is no sink.
    if (state.delivering || state.sinks.empty()) return;
    const LogEntry entry{type, std::string(text), context};
    // If a sink throws, the sinks after it miss this entry, but the flag is cleared on the way out
    // and the next Write delivers again.
    const DeliveryScope scope(state);
    const std::size_t count = state.sinks.size();  // sinks added meanwhile wait for the next entry
    for (std::size_t i = 0; i < count; ++i) {
        // The slot is looked up by index each round because a sink may call AddSink, whose
        // push_back can move the slots and would invalidate a reference or iterator.
        const std::shared_ptr<LogSink> sink = state.sinks[i].sink;
        if (sink != nullptr) (*sink)(entry);
    }
}

int Debug::AddSink(LogSink sink) {
    LogState& state = State();
    const int token = state.nextToken++;
    state.sinks.push_back({token, std::make_shared<LogSink>(std::move(sink))});
    return token;
}

void Debug::RemoveSink(int token) {
    // Blanked slots carry token 0 until the delivery ends, so a search for 0 could match one of
    // them.
    if (token == 0) return;
    LogState& state = State();
    const auto it = std::find_if(state.sinks.begin(), state.sinks.end(),
                                 [&](const SinkSlot& s) { return s.token == token; });
    if (it == state.sinks.end()) return;
    // Erasing during a delivery would shift the later slots: with sinks A, B and C, if A removed
    // itself, B would move to index 0 and the loop would go on with C at index 1, missing B.
    if (state.delivering) {
        // The delivery loop walks by index: blank the slot now, drop it when the delivery ends.
        it->token = 0;
        it->sink = nullptr;
        state.removedWhileDelivering = true;
    } else {
        state.sinks.erase(it);
    }
}

void InstallStderrLogSink() {
    LogState& state = State();
    if (state.stderrToken != 0) return;
    state.stderrToken = Debug::AddSink(WriteToStderr);
}

void RemoveStderrLogSink() {
    LogState& state = State();
    if (state.stderrToken == 0) return;
    Debug::RemoveSink(state.stderrToken);
    // Zeroing the token lets a later InstallStderrLogSink add the sink again.
    state.stderrToken = 0;
}

}  // namespace eng
