#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"

namespace foundation {

/// The static instance shared by the three singleton bases, and the find-or-create steps of their
/// `Instance`. Only the bases' Awake rules differ.
template <class T>
class SingletonSlot {
public:
    /// The per-run static instance of T, emptied by the static-state reset.
    static eng::Pinned<T>& Get() {
        static eng::StaticState<eng::Pinned<T>> instance;
        return instance.get();
    }

    /// The recorded instance, else the first active T in creation order (then recorded), else null.
    static eng::Ref<T> Find() {
        eng::Pinned<T>& slot = Get();
        if (slot == nullptr) slot = eng::Pinned<T>(eng::Object::FindObjectOfType<T>());
        return slot.ref();
    }

    /// Find(), else a new game object (with these hide flags) carrying a new T, which becomes the
    /// instance. Never null.
    static eng::Ref<T> FindOrCreate(eng::HideFlags flags = eng::HideFlags::None) {
        if (Find() == nullptr) {
            eng::Ref<eng::GameObject> created = eng::GameObject::Create();
            if (flags != eng::HideFlags::None) created->SetHideFlags(flags);
            Get() = eng::Pinned<T>(created->AddComponent<T>());
        }
        return Get().ref();
    }
};

}  // namespace foundation
