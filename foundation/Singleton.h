#pragma once

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonSlot.h"

namespace foundation {

/// Base of a manager that lives in one scene: `class LevelManager : public Singleton<LevelManager>`.
/// The last instance to wake owns the static reference; nothing is destroyed and nothing is kept across
/// scene loads, so after an unload the reference reads as null until another instance wakes or
/// `Instance` finds or creates one.
template <class T>
class Singleton : public eng::MonoBehaviour {
    ENG_COMPONENT(Singleton, eng::MonoBehaviour)
public:
    /// The recorded instance; else the first active T in creation order (then recorded); else a new
    /// game object carrying a new T. Never null.
    static eng::Ref<T> Instance() { return SingletonSlot<T>::FindOrCreate(); }

    /// Whether `Instance` would return an existing object; creates nothing.
    static bool HasInstance() { return FindInstance() != nullptr; }

    /// The recorded instance, else the first active T (then recorded), else null; creates nothing.
    static eng::Ref<T> FindInstance() { return SingletonSlot<T>::Find(); }

protected:
    Singleton() = default;

    /// Takes over the static reference. Subclasses call it first from their own Awake.
    void Awake() override {
        if (!eng::Application::isPlaying()) return;
        Slot() = eng::Pinned<T>(static_cast<T*>(this));
    }

    /// The per-run static instance of this class, emptied by the static-state reset.
    static eng::Pinned<T>& Slot() { return SingletonSlot<T>::Get(); }
};

}  // namespace foundation
