#include "engine/core/SendMessage.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {

using detail::MessageReach;

const char* OperationName(MessageReach reach) {
    switch (reach) {
        case MessageReach::Self:
            return "SendMessage";
        case MessageReach::Descendants:
            return "BroadcastMessage";
        case MessageReach::Ancestors:
            return "SendMessageUpwards";
    }
    return "SendMessage";
}

std::string TypeName(const std::type_info& type) {
    if (type == typeid(std::string)) return "string";
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

std::string DescribeArgument(const MessageArg* arg) {
    if (arg == nullptr || !arg->value.has_value()) return "no argument";
    return "an argument of type " + TypeName(arg->value.type());
}

// Game code runs below: memory of what it destroys waits for the end of the frame.
class CallScope {
public:
    CallScope() : _internals(detail::EngineAccess::Of(Engine::current())) { ++_internals.callDepth; }
    ~CallScope() { --_internals.callDepth; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    detail::EngineAccess::Internals& _internals;
};

// The receivers of one message in delivery order. The first is called before any game code runs, so it
// needs no handle; the others are read through theirs, after the calls before them.
struct Receivers {
    Component* first = nullptr;
    const MessageHandler* firstHandler = nullptr;
    std::vector<MessageReceiver>& rest;
};

// Only components whose type has a handler of that name join: a type's handlers never change, so the
// rest would be skipped at delivery anyway. Most components list no handler at all.
void AddComponents(const GameObject& object, std::string_view name, Receivers& out) {
    for (Component* component : object.components()) {
        const TypeInfo& type = component->TypeRecord();
        if (!type.HasMessageHandlers()) [[likely]]
            continue;
        const MessageHandler* handler = type.FindMessage(name);
        if (handler == nullptr) continue;
        if (out.first == nullptr) {
            out.first = component;
            out.firstHandler = handler;
        } else {
            out.rest.push_back({Ref<Component>(component), handler});
        }
    }
}

void AddDescendants(const GameObject& object, std::string_view name, bool includeInactive, Receivers& out) {
    if (!includeInactive && !object.activeInHierarchy()) return;
    AddComponents(object, name, out);
    for (const Transform* child : object.transform()->children()) {
        AddDescendants(*child->owner(), name, includeInactive, out);
    }
}

// The receivers as the hierarchy stands now, in delivery order.
void Snapshot(const GameObject& object, MessageReach reach, std::string_view name, bool includeInactive,
              Receivers& receivers) {
    switch (reach) {
        case MessageReach::Self:
            if (includeInactive || object.activeInHierarchy()) AddComponents(object, name, receivers);
            break;
        case MessageReach::Descendants:
            AddDescendants(object, name, includeInactive, receivers);
            break;
        case MessageReach::Ancestors:
            for (const Transform* t = object.transform().Get(); t != nullptr; t = t->parentUnchecked()) {
                const GameObject& ancestor = *t->owner();
                if (includeInactive || ancestor.activeInHierarchy()) AddComponents(ancestor, name, receivers);
            }
            break;
    }
}

[[gnu::cold, gnu::noinline]] void ReportUnsuitedArgument(Component& component, const MessageHandler& handler,
                                                         MessageReach reach, const MessageArg* arg) {
    const std::string expected = handler.parameter != nullptr ? TypeName(*handler.parameter) : "nothing";
    Debug::LogError(std::string(OperationName(reach)) + ": " + handler.name + " of " +
                        component.GetType().name() + " on '" + component.owner()->name() + "' takes " +
                        expected + ", not " + DescribeArgument(arg),
                    &component);
}

// Calls the handler; false when the argument does not suit it. Out of line and with nothing to keep
// across the call: the caller has what an error needs at hand.
[[gnu::noinline]] bool CallHandler(Component& component, const MessageHandler& handler,
                                   const MessageArg* arg) {
    bool suited = true;
    detail::GuardedCall(component, [&] { suited = handler.invoke(component, arg, nullptr, nullptr); });
    return suited;
}

[[gnu::cold, gnu::noinline]] void ReportNoReceiver(const GameObject& object, MessageReach reach,
                                                   std::string_view name, bool includeInactive) {
    std::string text = std::string(OperationName(reach)) + ": no handler for '" + std::string(name) +
                       "' on '" + object.name() + "'";
    if (reach == MessageReach::Descendants) text += " or below";
    if (reach == MessageReach::Ancestors) text += " or above";
    if (object.isAsset()) {
        text += " (a prefab asset)";
    } else if (!object.activeInHierarchy() && !includeInactive) {
        text += " (the object is inactive)";
    }
    Debug::LogError(text, &object);
}

}  // namespace

namespace detail {

void DeliverMessage(GameObject& object, MessageReach reach, std::string_view name, const MessageArg* arg,
                    SendMessageOptions options) {
    const bool includeInactive = HasOption(options, SendMessageOptions::IncludeInactive);
    bool received = false;
    // A prefab asset never receives messages.
    if (!object.isAsset()) {
        // A kept list per nesting depth: handlers send messages too.
        const ScratchLists<MessageReceiver>::Lease list(
            detail::EngineAccess::Of(Engine::current()).scratchReceivers);
        Receivers receivers{nullptr, nullptr, *list};
        Snapshot(object, reach, name, includeInactive, receivers);
        const CallScope scope;
        if (receivers.first != nullptr) {
            // Found alive and active just now, with no game code run since.
            received = true;
            if (!CallHandler(*receivers.first, *receivers.firstHandler, arg)) [[unlikely]]
                ReportUnsuitedArgument(*receivers.first, *receivers.firstHandler, reach, arg);
            for (const MessageReceiver& receiver : receivers.rest) {
                // Skipped when an earlier receiver destroyed it or deactivated its object.
                Component* component = receiver.component.Get();
                if (component == nullptr) continue;
                if (!includeInactive && !component->owner()->activeInHierarchy()) continue;
                if (!CallHandler(*component, *receiver.handler, arg)) [[unlikely]]
                    ReportUnsuitedArgument(*component, *receiver.handler, reach, arg);
            }
        }
    }
    // No game code ran when nothing received it, so the object is still alive here.
    if (received || HasOption(options, SendMessageOptions::DontRequireReceiver)) return;
    ReportNoReceiver(object, reach, name, includeInactive);
}

}  // namespace detail

void GameObject::SendMessage(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    detail::DeliverMessage(*this, MessageReach::Self, name, nullptr, options);
}

void GameObject::BroadcastMessage(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    detail::DeliverMessage(*this, MessageReach::Descendants, name, nullptr, options);
}

void GameObject::SendMessageUpwards(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    detail::DeliverMessage(*this, MessageReach::Ancestors, name, nullptr, options);
}

void Component::SendMessage(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    owner()->SendMessage(name, options);
}

void Component::BroadcastMessage(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    owner()->BroadcastMessage(name, options);
}

void Component::SendMessageUpwards(std::string_view name, SendMessageOptions options) {
    CheckAlive();
    owner()->SendMessageUpwards(name, options);
}

}  // namespace eng
