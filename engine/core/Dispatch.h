#pragma once

// How the engine calls into game code: a script error ends that call only and is logged with the
// receiving object as context; anything else is a bug, logged as fatal and rethrown.
#include <exception>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/Object.h"

namespace eng::detail {

void LogFatal(const std::exception* error, int context);

template <class F>
void GuardedCall(const Object& context, F&& fn) {
    try {
        std::forward<F>(fn)();
    } catch (const ScriptError& error) {
        Debug::LogException(error, context.GetInstanceID());
    } catch (const std::exception& error) {
        LogFatal(&error, context.GetInstanceID());
        throw;
    } catch (...) {
        LogFatal(nullptr, context.GetInstanceID());
        throw;
    }
}

}  // namespace eng::detail
