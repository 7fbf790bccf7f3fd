#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace eng {

/// The table exposed references resolve against: the playing director's.
class IExposedPropertyTable {
public:
    virtual ~IExposedPropertyTable() = default;
    /// The value stored under the name; none when unset.
    virtual Ref<Object> GetReferenceValue(std::string_view name) const = 0;
};

/// A reference an asset makes to a scene object by name, resolved through the director playing it.
template <class T>
struct ExposedReference {
    std::string exposedName;

    /// The director's value under the name when it is a T, else none.
    Ref<T> Resolve(const IExposedPropertyTable& resolver) const {
        const Ref<Object> value = resolver.GetReferenceValue(exposedName);
        return Ref<T>(dynamic_cast<T*>(value.Get()));
    }
};

}  // namespace eng
