#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/FieldCopy.h"
#include "engine/core/MessageHandlers.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {

namespace detail {

template <class T>
struct IsPinned : std::false_type {};
template <class T>
struct IsPinned<Pinned<T>> : std::true_type {};

// The argument of a message sent by name (SendMessage, named event listeners). Handles also carry the
// object, so a handler taking a handle to a base class accepts them; a pointer to an engine object
// travels as a handle; text of any kind travels as std::string.
template <class A>
MessageArg MakeMessageArg(A&& argument) {
    using D = std::remove_cvref_t<A>;
    using Decayed = std::decay_t<A>;
    MessageArg arg;
    if constexpr (IsRef<D>::value || IsPinned<D>::value) {
        arg.object = CastToObject(argument.Get());
        arg.isHandle = true;
        arg.value = D(argument);
    } else if constexpr (std::is_pointer_v<Decayed> &&
                         std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<Decayed>>>) {
        using T = std::remove_cv_t<std::remove_pointer_t<Decayed>>;
        const Ref<T> ref(const_cast<T*>(argument));
        arg.object = ref.Get();
        arg.isHandle = true;
        arg.value = ref;
    } else if constexpr (std::is_array_v<D>) {
        static_assert(std::is_same_v<std::remove_cv_t<std::remove_extent_t<D>>, char>,
                      "arrays travel only as text");
        arg.value = std::string(argument);
    } else if constexpr (std::is_same_v<Decayed, const char*> || std::is_same_v<Decayed, char*>) {
        arg.value = argument != nullptr ? std::string(argument) : std::string();
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        arg.value = std::string(argument);
    } else {
        arg.value = Decayed(std::forward<A>(argument));
    }
    return arg;
}

// Calls a listener named by message: its handler from the target's message table, with `arg` (null when
// the event passes no argument, or two). A missing or unsuitable handler is logged, not thrown.
void InvokeNamedListener(Object& target, const std::string& method, const MessageArg* arg, int argumentCount);

[[noreturn]] void ThrowListenerIndex(int index, int count);

}  // namespace detail

/// The serialisable event: persistent listeners (a target and either one of its member functions or a
/// method named in its message table), then run-time listeners, in the order they were added.
///
/// Invoke calls the persistent listeners, then the run-time ones, over the lists as they were when the
/// call began: a listener added during a call first runs on the next call, one removed during a call
/// still runs this time. Listeners whose target is destroyed are skipped. An exception thrown by a
/// listener stops the call and reaches the invoker.
///
/// Persistent listeners are data: a copy made by Instantiate keeps them, with targets inside the copied
/// hierarchy remapped to their copies; run-time listeners are not copied.
template <class... Args>
class Event {
    static_assert(sizeof...(Args) <= 2, "an Event passes at most two arguments");

public:
    Event() = default;

    /// A persistent listener calling `method` on the target. `methodName` is what
    /// GetPersistentMethodName reports (a member pointer carries no name).
    template <class T, class Method>
    requires std::is_member_function_pointer_v<Method> && std::invocable<Method, T&, Args&...>
    void AddPersistentListener(const Ref<T>& target, Method method, std::string methodName = {}) {
        Persistent listener;
        listener.target = Ref<Object>::FromParts(target.id(), target.slot());
        listener.methodName = std::move(methodName);
        listener.call = [method](Object& object, Args&... args) {
            if (T* receiver = detail::CastFromObject<T>(&object)) std::invoke(method, *receiver, args...);
        };
        WritablePersistent().push_back(std::move(listener));
    }

    /// A persistent listener calling the handler of that name from the target's message table (0 or 1
    /// parameter; the argument of a one-argument event must suit it). It is looked up on every call; a
    /// missing or unsuitable handler logs an error and is skipped.
    void AddPersistentListener(const Ref<Object>& target, std::string methodName) {
        Persistent listener;
        listener.target = target;
        listener.methodName = std::move(methodName);
        WritablePersistent().push_back(std::move(listener));
    }

    int GetPersistentEventCount() const {
        return _persistent == nullptr ? 0 : static_cast<int>(_persistent->size());
    }
    /// Raises IndexOutOfRangeError out of range.
    Ref<Object> GetPersistentTarget(int index) const { return PersistentAt(index).target; }
    std::string GetPersistentMethodName(int index) const { return PersistentAt(index).methodName; }

    /// A run-time listener: a callable, or a bound member (eng::Bind). Returns its token.
    template <class F>
    requires requires(Delegate<Args...>& d, F&& f) { d.Add(std::forward<F>(f)); }
    DelegateToken AddListener(F&& listener) { return _runtime.Add(std::forward<F>(listener)); }
    /// Removes a run-time listener; false when the token names none here.
    bool RemoveListener(DelegateToken token) { return _runtime.Remove(token); }
    /// Removes every run-time listener; persistent ones stay.
    void RemoveAllListeners() { _runtime.Clear(); }
    /// Whether the event has a listener of either kind, counting listeners whose target is gone.
    bool HasListeners() const { return GetPersistentEventCount() > 0 || _runtime.Count() > 0; }

    void Invoke(Args... args) const {
        // Snapshots of both lists: listeners may add, remove or destroy while this runs.
        const std::shared_ptr<const PersistentList> persistent = _persistent;
        _runtime.DropDeadHandlers();
        const Delegate<Args...> runtime = _runtime;
        if (persistent != nullptr) {
            for (const Persistent& listener : *persistent) {
                Object* target = listener.target.Get();
                if (target == nullptr) continue;
                if (listener.call) {
                    listener.call(*target, args...);
                } else {
                    InvokeByName(*target, listener.methodName, args...);
                }
            }
        }
        runtime.Invoke(args...);
    }

    /// Internal (Instantiate): takes the source's persistent listeners, targets remapped through the
    /// copier; this event's run-time listeners stay as they are.
    void CopyPersistentListeners(const Event& source, FieldCopier& copier) {
        if (source._persistent == nullptr) {
            _persistent = nullptr;
            return;
        }
        auto copy = std::make_shared<PersistentList>(*source._persistent);
        for (Persistent& listener : *copy) {
            Object* original = listener.target.Get();
            if (original != nullptr) listener.target = Ref<Object>(copier.Remap(original));
        }
        _persistent = std::move(copy);
    }

private:
    struct Persistent {
        Ref<Object> target;
        std::string methodName;
        std::function<void(Object&, Args&...)> call;  // empty: resolved by name
    };
    using PersistentList = std::vector<Persistent>;

    static void InvokeByName(Object& target, const std::string& method, Args&... args) {
        if constexpr (sizeof...(Args) == 1) {
            const MessageArg arg = detail::MakeMessageArg(args...);
            detail::InvokeNamedListener(target, method, &arg, 1);
        } else {
            detail::InvokeNamedListener(target, method, nullptr, static_cast<int>(sizeof...(Args)));
        }
    }

    const Persistent& PersistentAt(int index) const {
        const int count = GetPersistentEventCount();
        if (index < 0 || index >= count) detail::ThrowListenerIndex(index, count);
        return (*_persistent)[static_cast<std::size_t>(index)];
    }

    // Copy on write, as in Delegate: a running call keeps the list it started with.
    PersistentList& WritablePersistent() {
        if (_persistent == nullptr || _persistent.use_count() > 1) {
            _persistent = _persistent == nullptr ? std::make_shared<PersistentList>()
                                                 : std::make_shared<PersistentList>(*_persistent);
        }
        return *_persistent;
    }

    std::shared_ptr<PersistentList> _persistent;
    Delegate<Args...> _runtime;
};

/// Field copy for Instantiate: persistent listeners with remapped targets, no run-time listeners.
template <class... Args>
void CopyField(Event<Args...>& destination, const Event<Args...>& source, FieldCopier& copier) {
    destination.CopyPersistentListeners(source, copier);
}

}  // namespace eng
