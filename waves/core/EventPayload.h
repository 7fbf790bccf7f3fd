#pragma once

#include <any>
#include <cstdint>
#include <type_traits>

#include "engine/core/Errors.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace waves {

/// The payload of a custom event being delivered: any value, and for an engine-object handle the
/// object itself, so that a handle to a derived object reads as a handle to its base.
struct EventPayload {
    std::any value;
    eng::Ref<eng::Object> handle;
    bool isHandle = false;

    template <class T>
    static EventPayload Of(T payload) {
        EventPayload result;
        if constexpr (IsRef<T>::value) {
            result.isHandle = true;
            result.handle = eng::Ref<eng::Object>(eng::detail::CastToObject(payload.Get()));
        }
        result.value = std::move(payload);
        return result;
    }

    /// The payload as T: the same type, an arithmetic conversion, or a handle cast to T's target.
    /// Raises InvalidCastError for anything else; an absent payload reads as a null handle.
    template <class T>
    T As() const;

private:
    template <class T>
    struct IsRef : std::false_type {};
    template <class U>
    struct IsRef<eng::Ref<U>> : std::true_type {
        using Target = U;
    };

    template <class T, class Source, class... Rest>
    bool ConvertArithmetic(T& out) const {
        if (const Source* source = std::any_cast<Source>(&value)) {
            out = static_cast<T>(*source);
            return true;
        }
        if constexpr (sizeof...(Rest) > 0) {
            return ConvertArithmetic<T, Rest...>(out);
        } else {
            return false;
        }
    }
};

template <class T>
T EventPayload::As() const {
    if (const T* same = std::any_cast<T>(&value)) return *same;
    if constexpr (std::is_arithmetic_v<T>) {
        T out{};
        if (ConvertArithmetic<T, bool, char, signed char, unsigned char, short, unsigned short, int, unsigned,
                              long, unsigned long, long long, unsigned long long, float, double>(out)) {
            return out;
        }
    }
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (!value.has_value()) return T{};
        if (isHandle) {
            eng::Object* object = handle.Get();
            if (object == nullptr) return T{};
            if (Target* cast = dynamic_cast<Target*>(object)) return T(cast);
        }
    }
    throw eng::InvalidCastError("The custom event's payload cannot be read as the requested type.");
}

}  // namespace waves
