#pragma once

#include "engine/core/Ref.h"

namespace combat {

/// The pointer behind a handle, kept while the handle names the same live object: a per-frame read costs
/// a table look-up instead of a cast (casts to interfaces compare type names).
template <class T>
class RefCache {
public:
    /// The object `ref` names, or null when it is unset or gone.
    T* From(const eng::Ref<T>& ref) {
        if (!ref.IsAlive()) return nullptr;
        if (ref.id() != _id || _pointer == nullptr) {
            _pointer = ref.Get();
            _id = ref.id();
        }
        return _pointer;
    }

private:
    int _id = 0;
    T* _pointer = nullptr;
};

}  // namespace combat
