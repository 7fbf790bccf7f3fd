#pragma once

// Coroutines written as C++20 coroutines returning eng::Routine.
//
//     eng::Routine Blinker::Blink(int times) {
//         for (int i = 0; i < times; ++i) {
//             co_yield eng::WaitForSeconds{0.1f};
//             co_yield _wait;  // a member wait is copied at each yield, so each yield waits again
//         }
//     }
//     void Blinker::Start() { StartCoroutine(Blink(3)); }
//
// Rules for writing routines:
// - No routine takes reference parameters: the frame outlives the call that made it. Pass values,
//   Ref<T> or Pinned<T>.
// - No lambda is a coroutine: a lambda's captures live in the closure, not in the frame, and the closure
//   is usually gone before the routine resumes. Write a member or free function instead.
// - A member routine of an engine object pins that object while the routine exists, so `this` stays
//   valid after the object is destroyed (its engine members then raise MissingReferenceError). A member
//   routine of a plain class pins nothing: keep the instance alive yourself.
//
// Plain code can step a routine with MoveNext()/Current(); the engine's scheduler does the same and
// gives each kind of yielded value its meaning (see RoutineScheduler.h).
#include <any>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/AsyncOperationBase.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// Resumes in phase 6 of the first frame with at least `seconds` of scaled time since the yield; a
/// value of zero or less waits one frame; +infinity and NaN never resume.
struct WaitForSeconds {
    float seconds = 0.0f;
};

/// The same on real time (Time::realtimeSinceStartup), so it runs at time scale 0.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
};

/// Resumes after the physics callbacks of the next fixed step.
struct WaitForFixedUpdate {};

/// Resumes at the start of phase 12 of this frame (of the next one when yielded in phase 12).
struct WaitForEndOfFrame {};

/// Resumes in phase 6 once the predicate returns true, tested from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
};

/// Resumes in phase 6 once the predicate returns false, tested from the next frame on.
struct WaitWhile {
    std::function<bool()> predicate;
};

class Routine;

/// What a routine yields: nullptr, one of the waits above, a nested Routine (moved into the yield), the
/// Coroutine handle of another routine, an async operation, or any other value (std::any), which waits
/// one frame like nullptr. Default-made it holds nullptr; move-only, since it may hold a Routine.
using Yield = std::variant<std::nullptr_t, WaitForSeconds, WaitForSecondsRealtime, WaitForFixedUpdate,
                           WaitForEndOfFrame, WaitUntil, WaitWhile, Routine, Coroutine,
                           std::shared_ptr<AsyncOperationBase>, std::any>;

/// A lazily started coroutine. Move-only; destroying it disposes of the frame without running the rest.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Runs to the next co_yield; false once the body has returned (or when empty). A ScriptError (or any
    /// exception) thrown by the body ends the routine and is rethrown from here.
    bool MoveNext();
    /// The value of the last co_yield; nullptr before the first step and after the end.
    const Yield& Current() const;
    Yield& Current();

    /// Holds a frame (not moved from nor default-made).
    explicit operator bool() const { return static_cast<bool>(_handle); }
    /// The body has returned (or thrown), or there is no frame.
    bool IsDone() const { return !_handle || _handle.done(); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle = nullptr;
};

struct Routine::promise_type {
    Yield current;
    std::exception_ptr error;
    Pinned<Object> maker;  // the engine object whose member function made the routine

    // Frames come from a per-thread cache of freed frames of the same size class, so a routine
    // started again (an object spawned from a pool) allocates nothing once one of its size has ended.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    promise_type() = default;
    // For member functions the first argument is the object itself (some compilers deduce Self as a
    // reference, hence remove_cvref).
    template <class Self, class... A>
    explicit promise_type(Self& self, A&...) {
        using Plain = std::remove_cvref_t<Self>;
        if constexpr (std::is_base_of_v<Object, Plain>) {
            maker = Pinned<Object>(const_cast<Object*>(static_cast<const Object*>(&self)));
        }
    }

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() { current.emplace<std::nullptr_t>(); }
    void unhandled_exception() {
        current.emplace<std::nullptr_t>();
        error = std::current_exception();
    }

    std::suspend_always yield_value(std::nullptr_t) {
        current.emplace<std::nullptr_t>();
        return {};
    }
    std::suspend_always yield_value(WaitForSeconds wait) { return Store(wait); }
    std::suspend_always yield_value(WaitForSecondsRealtime wait) { return Store(wait); }
    std::suspend_always yield_value(WaitForFixedUpdate wait) { return Store(wait); }
    std::suspend_always yield_value(WaitForEndOfFrame wait) { return Store(wait); }
    std::suspend_always yield_value(WaitUntil wait) { return Store(std::move(wait)); }
    std::suspend_always yield_value(WaitWhile wait) { return Store(std::move(wait)); }
    std::suspend_always yield_value(Routine&& nested) { return Store(std::move(nested)); }
    std::suspend_always yield_value(Coroutine handle) { return Store(handle); }
    template <class Op>
    requires std::is_base_of_v<AsyncOperationBase, Op> std::suspend_always yield_value(
        std::shared_ptr<Op> op) {
        current.emplace<std::shared_ptr<AsyncOperationBase>>(std::move(op));
        return {};
    }
    std::suspend_always yield_value(Yield&& value) {
        current = std::move(value);
        return {};
    }
    // Anything else waits one frame and is kept as a payload plain code can read.
    template <class T>
    std::suspend_always yield_value(T&& value) {
        static_assert(std::is_copy_constructible_v<std::decay_t<T>>,
                      "a routine yields a nested Routine as an rvalue: co_yield Inner() or std::move");
        current.emplace<std::any>(std::forward<T>(value));
        return {};
    }

private:
    template <class T>
    std::suspend_always Store(T&& value) {
        current.emplace<std::decay_t<T>>(std::forward<T>(value));
        return {};
    }
};

}  // namespace eng

// MonoBehaviour::StartCoroutine(name, argument) needs both the component and the argument packing.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"

namespace eng {

template <class A>
Coroutine MonoBehaviour::StartCoroutine(std::string_view methodName, A&& argument) {
    const MessageArg arg = detail::MakeMessageArg(std::forward<A>(argument));
    return StartCoroutineByName(methodName, &arg);
}

}  // namespace eng
