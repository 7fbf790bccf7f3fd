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

// A multicast delegate of plain callables.
//
// Invoke calls the handlers in the order they were added, over the list as it was when the call
// began: a handler added during a call first runs on the next call, and one removed during a call
// still runs this time. A handler may invoke, change or destroy the delegate itself. An exception
// from a handler stops the call and reaches the invoker.
//
// The handler list is immutable and shared: invoking only takes a reference to it (no allocation),
// and changing the delegate while a call, or a copy of the delegate, holds the list builds a new one.
// Copies of a delegate are independent afterwards.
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
        const DelegateToken token{detail::NextDelegateTokenId()};
        Entry entry{token, Handler(std::forward<F>(f))};
        List& list = Writable(1);
        list.push_back(std::move(entry));
        return token;
    }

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
    Delegate& operator-=(DelegateToken token) {
        Remove(token);
        return *this;
    }

    void Invoke(Args... args) const {
        // Holding the list keeps it alive and unchanged while handlers add, remove or destroy.
        const std::shared_ptr<const List> list = _list;
        if (list == nullptr) return;
        for (const Entry& entry : *list) entry.handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

    int Count() const { return _list == nullptr ? 0 : static_cast<int>(_list->size()); }
    void Clear() { _list = nullptr; }

    friend bool operator==(const Delegate& d, std::nullptr_t) { return d._list == nullptr; }

private:
    // A bound member handler will later carry its target here and be dropped once the target is gone.
    struct Entry {
        DelegateToken token;
        Handler handler;
    };
    using List = std::vector<Entry>;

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

    std::shared_ptr<List> _list;  // null when empty; shared with running calls and copies
};

}  // namespace eng
