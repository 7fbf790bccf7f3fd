#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

// Names one handler added to a Delegate, for removing it later. The default token names nothing.
struct DelegateToken {
    std::uint64_t id = 0;

    bool IsValid() const { return id != 0; }
    friend bool operator==(DelegateToken, DelegateToken) = default;
};

namespace detail {
// Tokens are unique across all delegates, so a token from one never removes another's handler.
inline std::uint64_t NextDelegateTokenId() {
    static std::uint64_t last = 0;
    return ++last;
}

template <class F>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
}  // namespace detail

// Ties a handler to something that can go away, such as an engine object (engine/core/DelegateBinding.h).
// Once `alive(key)` reads false the handler is skipped, and the next call drops it from the list.
// A null `alive` means the handler never goes away.
struct DelegateGuard {
    std::uint64_t key = 0;
    bool (*alive)(std::uint64_t key) = nullptr;

    bool IsAlive() const { return alive == nullptr || alive(key); }
};

// A callable with its guard, as made by Bind(target, &T::Method); added with `+=` or Add like a
// callable.
template <class F>
struct GuardedHandler {
    F call;
    DelegateGuard guard;
};

// A multicast delegate of callables and of engine-object members.
//
// Invoke calls the handlers in the order they were added, over the list as it was when the call
// began: a handler added during a call first runs on the next call, and one removed during a call
// still runs this time. A handler may invoke, change or destroy the delegate itself. An exception
// from a handler stops the call and reaches the invoker.
//
// Members of engine objects are bound with `d += Bind(target, &T::Method)` or, equivalently,
// `d.Add(target, &T::Method)` (both return the token). Bound through a Ref, the handler is skipped
// once its target is destroyed and dropped at the next call (Count() includes it until then); bound
// through a Pinned, it keeps being called on the destroyed object, whose plain members still work.
// An unset or dead target adds nothing and gives the default token.
//
// The handler list is immutable and shared: invoking only takes a reference to it (no allocation
// while the list is unchanged), and changing the delegate while a call, or a copy of the delegate,
// holds the list builds a new one. Copies of a delegate are independent afterwards.
template <class... Args>
class Delegate {
public:
    using Handler = std::function<void(Args...)>;

    Delegate() = default;

    // Adds a handler and returns its token. An empty std::function or null function pointer adds
    // nothing and returns the default token.
    template <class F>
    requires std::invocable < std::decay_t<F>
    &, Args... > DelegateToken Add(F&& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      detail::IsStdFunction<D>::value) {
            if (f == nullptr) return {};
        }
        return Append(Handler(std::forward<F>(f)), DelegateGuard{});
    }

    // Adds a guarded handler; one whose guard already reads dead adds nothing.
    template <class F>
    requires std::invocable<F&, Args...> DelegateToken Add(GuardedHandler<F> handler) {
        if (!handler.guard.IsAlive()) return {};
        return Append(Handler(std::move(handler.call)), handler.guard);
    }

    // Binds a member of an engine object: the same as Add(Bind(target, method)).
    template <class Target, class Method>
    requires requires(const Target& target, Method method) { Bind(target, method); }
    DelegateToken Add(const Target& target, Method method) { return Add(Bind(target, method)); }

    // Removes the handler; false (and nothing changes) if the token names no handler here.
    bool Remove(DelegateToken token) {
        if (!token.IsValid() || _list == nullptr) return false;
        const auto found = Position(token);
        if (found == _list->size()) return false;
        if (_list->size() == 1) {
            _list = nullptr;
            return true;
        }
        List& list = Writable(0);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(found));
        return true;
    }

    // `d += f` returns the handler's token; `d -= token` removes it.
    template <class F>
    requires std::invocable < std::decay_t<F>
    &, Args... > DelegateToken operator+=(F&& f) { return Add(std::forward<F>(f)); }
    template <class F>
    requires std::invocable<F&, Args...> DelegateToken operator+=(GuardedHandler<F> handler) {
        return Add(std::move(handler));
    }
    Delegate& operator-=(DelegateToken token) {
        Remove(token);
        return *this;
    }

    void Invoke(Args... args) const {
        DropDeadHandlers();
        // Holding the list keeps it alive and unchanged while handlers add, remove or destroy.
        const std::shared_ptr<const List> list = _list;
        if (list == nullptr) return;
        for (const Entry& entry : *list) {
            // A target destroyed by an earlier handler of this call is skipped now, dropped next time.
            if (entry.guard.IsAlive()) entry.handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Takes out the handlers whose target is gone (Invoke does it first). Dropping them changes
    // nothing a caller could see but Count(), so a const call may do it; running calls keep their list.
    void DropDeadHandlers() const {
        if (_list == nullptr) return;
        std::size_t dead = 0;
        for (const Entry& entry : *_list) dead += entry.guard.IsAlive() ? 0 : 1;
        if (dead == 0) return;
        if (dead == _list->size()) {
            _list = nullptr;
            return;
        }
        auto kept = std::make_shared<List>();
        kept->reserve(_list->size() - dead);
        for (const Entry& entry : *_list) {
            if (entry.guard.IsAlive()) kept->push_back(entry);
        }
        _list = std::move(kept);
    }

    int Count() const { return _list == nullptr ? 0 : static_cast<int>(_list->size()); }
    void Clear() { _list = nullptr; }

    friend bool operator==(const Delegate& d, std::nullptr_t) { return d._list == nullptr; }

private:
    struct Entry {
        DelegateToken token;
        Handler handler;
        DelegateGuard guard;
    };
    using List = std::vector<Entry>;

    DelegateToken Append(Handler handler, DelegateGuard guard) {
        const DelegateToken token{detail::NextDelegateTokenId()};
        Entry entry{token, std::move(handler), guard};
        List& list = Writable(1);
        list.push_back(std::move(entry));
        return token;
    }

    std::size_t Position(DelegateToken token) const {
        std::size_t i = 0;
        while (i < _list->size() && (*_list)[i].token != token) ++i;
        return i;
    }

    // The list, safe to change: changed in place when nothing else holds it, otherwise copied.
    List& Writable(std::size_t extra) {
        if (_list == nullptr || _list.use_count() > 1) {
            auto copy = std::make_shared<List>();
            if (_list != nullptr) {
                copy->reserve(_list->size() + extra);
                copy->assign(_list->begin(), _list->end());
            }
            _list = std::move(copy);
        }
        return *_list;
    }

    // Null when empty; shared with running calls and copies. Mutable so a call can drop dead handlers.
    mutable std::shared_ptr<List> _list;
};

}  // namespace eng

#include "engine/core/DelegateBinding.h"
