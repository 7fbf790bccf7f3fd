/*
 * Runs event listeners that are stored by method name: the handler is looked up in the target's
 * message table at each call, and a mismatch is logged so that the event goes on to its next
 * listener.
 */
#include "engine/core/Event.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"

namespace eng::detail {

namespace {

std::string Describe(const Object& target, const std::string& method) {
    return "Event listener " + method + " on " + target.GetType().name() + " '" + target.name() + "'";
}

}  // namespace

void InvokeNamedListener(Object& target, const std::string& method, const MessageArg* arg,
                         int argumentCount) {
    const MessageHandler* handler = target.GetType().FindMessage(method);
    if (handler == nullptr) {
        Debug::LogError(Describe(target, method) + ": no such method in its message table", &target);
        return;
    }
    // A handler without parameters suits any event, so the arguments are dropped, even two.
    if (handler->arity == 0) {
        handler->invoke(target, nullptr, nullptr, nullptr);
        return;
    }
    // Past this check arg is not null: a two-argument event passes null with a count of 2 and
    // stops here.
    if (argumentCount != 1) {
        Debug::LogError(Describe(target, method) + " takes one argument; the event passes " +
                            std::to_string(argumentCount),
                        &target);
        return;
    }
    std::string error;
    if (!handler->invoke(target, arg, nullptr, &error)) {
        Debug::LogError(Describe(target, method) + " cannot take the event's argument (" + error + ")",
                        &target);
    }
}

void ThrowListenerIndex(int index, int count) {
    throw IndexOutOfRangeError("Persistent listener index " + std::to_string(index) + " is out of range (" +
                               std::to_string(count) + " listeners)");
}

}  // namespace eng::detail
