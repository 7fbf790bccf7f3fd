#pragma once

// Binding members of engine objects to a Delegate:
//   onHit += eng::Bind(RefTo(*this), &Health::TakeDamage);   // dropped once this is destroyed
//   onHit.Add(pinnedTarget, &Health::TakeDamage);              // keeps calling the destroyed object
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {

namespace detail {

constexpr std::uint64_t PackObjectKey(int id, std::uint32_t slot) {
    return (std::uint64_t{static_cast<std::uint32_t>(id)} << 32) | slot;
}

// The guard of a handler bound through a Ref: alive while the object table still holds that object.
inline bool ObjectKeyAlive(std::uint64_t key) {
    return LookupObject(static_cast<int>(static_cast<std::uint32_t>(key >> 32)),
                        static_cast<std::uint32_t>(key)) != nullptr;
}

inline bool NeverAlive(std::uint64_t) { return false; }

}  // namespace detail

/// A handler calling `method` on the target while it lives; a delegate skips it once the target is
/// destroyed and drops it at its next call. An unset or dead target gives a handler no delegate adds.
template <class T, class Method>
requires std::is_member_function_pointer_v<Method>
auto Bind(const Ref<T>& target, Method method) {
    auto call = [target, method](auto&&... args) -> void {
        if (T* object = target.Get()) std::invoke(method, *object, std::forward<decltype(args)>(args)...);
    };
    return GuardedHandler<decltype(call)>{
        std::move(call),
        DelegateGuard{detail::PackObjectKey(target.id(), target.slot()), &detail::ObjectKeyAlive}};
}

/// A handler calling `method` on the pinned object even after it is destroyed (its plain members still
/// work). Once the engine itself is gone the handler does nothing. An unset pin gives a handler no
/// delegate adds.
template <class T, class Method>
requires std::is_member_function_pointer_v<Method>
auto Bind(const Pinned<T>& target, Method method) {
    auto call = [target, method](auto&&... args) -> void {
        if (T* object = target.pointerUnchecked()) {
            std::invoke(method, *object, std::forward<decltype(args)>(args)...);
        }
    };
    const DelegateGuard guard = target.IsSet() ? DelegateGuard{} : DelegateGuard{0, &detail::NeverAlive};
    return GuardedHandler<decltype(call)>{std::move(call), guard};
}

}  // namespace eng
