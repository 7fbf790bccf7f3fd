#pragma once

#include <type_traits>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"

namespace eng {

/// Base of data assets: named engine objects with listed fields, in no scene.
class ScriptableObject : public Object {
    ENG_OBJECT(ScriptableObject, Object)
public:
    /// A new instance; its OnEnable runs before this returns.
    template <class T>
    static Ref<T> CreateInstance() {
        static_assert(std::is_base_of_v<ScriptableObject, T>, "CreateInstance takes a data asset type");
        return Ref<T>(static_cast<T*>(CreateInstance(T::StaticType())));
    }
    static ScriptableObject* CreateInstance(const TypeInfo& type);

    /// Runs when the asset is created or cloned.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    ScriptableObject() = default;
};

}  // namespace eng
