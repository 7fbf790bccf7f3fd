#pragma once

// Messages by name, as GameObject and Component send them.
//
// SendMessage calls the handler of that name on every component of the object that lists one in its
// ENG_MESSAGES table (or a base's), disabled components included, in component order.
// BroadcastMessage does the same for the object and its descendants in pre-order, SendMessageUpwards
// for the object and then its ancestors. The name only ever selects a handler from those tables.
//
// - Receivers are the components present when the call begins (held as handles): one destroyed at once
//   or whose object is deactivated by an earlier receiver is skipped; objects and components created
//   during the call are not reached. Components pending destruction at the end of the frame still receive.
// - Inactive objects receive nothing unless IncludeInactive; a prefab asset never receives anything.
// - With no receiver at all, one error naming the message is logged, unless DontRequireReceiver.
// - The argument must suit the handler: the same type, an int for a float, a handle (or a pointer to an
//   engine object) for a handle to one of its bases; text of any kind reaches a std::string parameter; a
//   parameterless handler ignores it. Otherwise that handler is skipped with an error naming it and the
//   argument, while the other receivers still run.
// - A ScriptError thrown by a handler is logged with that component as context and ends that handler
//   only.
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/SendMessageOptions.h"
#include "engine/core/TypeInfo.h"

namespace eng {
namespace detail {

enum class MessageReach { Self, Descendants, Ancestors };

// Delivers a message to the object (and its descendants or ancestors); `arg` is null when none is sent.
void DeliverMessage(GameObject& object, MessageReach reach, std::string_view name, const MessageArg* arg,
                    SendMessageOptions options);

}  // namespace detail

template <class A>
void GameObject::SendMessage(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    const MessageArg arg = detail::MakeMessageArg(std::forward<A>(argument));
    detail::DeliverMessage(*this, detail::MessageReach::Self, name, &arg, options);
}

template <class A>
void GameObject::BroadcastMessage(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    const MessageArg arg = detail::MakeMessageArg(std::forward<A>(argument));
    detail::DeliverMessage(*this, detail::MessageReach::Descendants, name, &arg, options);
}

template <class A>
void GameObject::SendMessageUpwards(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    const MessageArg arg = detail::MakeMessageArg(std::forward<A>(argument));
    detail::DeliverMessage(*this, detail::MessageReach::Ancestors, name, &arg, options);
}

template <class A>
void Component::SendMessage(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    owner()->SendMessage(name, std::forward<A>(argument), options);
}

template <class A>
void Component::BroadcastMessage(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    owner()->BroadcastMessage(name, std::forward<A>(argument), options);
}

template <class A>
void Component::SendMessageUpwards(std::string_view name, A&& argument, SendMessageOptions options) {
    CheckAlive();
    owner()->SendMessageUpwards(name, std::forward<A>(argument), options);
}

}  // namespace eng
