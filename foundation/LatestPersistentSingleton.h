#pragma once

#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "foundation/SingletonSlot.h"

namespace foundation {

/// Base of a persistent component where the newest instance wins: `class MusicPlayer : public
/// LatestPersistentSingleton<MusicPlayer>`. Every instance is kept across scene loads as it wakes and
/// destroys the instances that woke before it (at the end of that frame). Until they are gone the
/// static reference may still name an older one; afterwards `Instance` finds the newest.
template <class T>
class LatestPersistentSingleton : public eng::MonoBehaviour {
    ENG_COMPONENT(LatestPersistentSingleton, eng::MonoBehaviour)
public:
    /// Game time of this instance's Awake.
    float InitializationTime = 0.0f;

    /// The recorded instance; else the first active T in creation order (then recorded); else a new
    /// hidden, unsaved game object (HideAndDontSave) carrying a new T. Never null.
    static eng::Ref<T> Instance() { return SingletonSlot<T>::FindOrCreate(eng::HideFlags::HideAndDontSave); }

    /// Whether `Instance` would return an existing object; creates nothing.
    static bool HasInstance() { return FindInstance() != nullptr; }

    /// The recorded instance, else the first active T (then recorded), else null; creates nothing.
    static eng::Ref<T> FindInstance() { return SingletonSlot<T>::Find(); }

protected:
    LatestPersistentSingleton() = default;

    /// Keeps this object across loads and destroys every instance that woke strictly earlier; one that
    /// woke in the same frame survives. Subclasses call it first from their own Awake.
    void Awake() override {
        if (!eng::Application::isPlaying()) return;
        InitializationTime = eng::Time::time();
        eng::Object::DontDestroyOnLoad(gameObject());
        T* self = static_cast<T*>(this);
        for (const eng::Ref<T>& other : eng::Object::FindObjectsOfType<T>()) {
            T* found = other.Get();
            if (found == nullptr || found == self) continue;
            if (found->InitializationTime < InitializationTime) eng::Object::Destroy(found->gameObject());
        }
        eng::Pinned<T>& slot = Slot();
        if (slot == nullptr) slot = eng::Pinned<T>(self);
    }

    /// The per-run static instance of this class, emptied by the static-state reset.
    static eng::Pinned<T>& Slot() { return SingletonSlot<T>::Get(); }
};

}  // namespace foundation
