#pragma once

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "foundation/SingletonSlot.h"

namespace foundation {

/// Base of a manager that lives for the whole run: `class GameManager : public
/// PersistentSingleton<GameManager>`. The first instance to wake is kept across scene loads; every
/// later instance destroys its own game object as it wakes (at the end of that frame).
template <class T>
class PersistentSingleton : public eng::MonoBehaviour {
    ENG_COMPONENT(PersistentSingleton, eng::MonoBehaviour)
public:
    /// The recorded instance; else the first active T in creation order (then recorded); else a new
    /// game object carrying a new T. Never null.
    static eng::Ref<T> Instance() { return SingletonSlot<T>::FindOrCreate(); }

    /// Whether `Instance` would return an existing object; creates nothing.
    static bool HasInstance() { return FindInstance() != nullptr; }

    /// The recorded instance, else the first active T (then recorded), else null; creates nothing.
    static eng::Ref<T> FindInstance() { return SingletonSlot<T>::Find(); }

protected:
    PersistentSingleton() = default;

    /// Adopts the first instance and keeps it across loads, or destroys a later one's game object.
    /// Subclasses call it first from their own Awake; the rest of theirs still runs for a duplicate.
    void Awake() override {
        if (!eng::Application::isPlaying()) return;
        eng::Pinned<T>& slot = Slot();
        T* self = static_cast<T*>(this);
        if (slot == nullptr) {
            slot = eng::Pinned<T>(self);
            Keep();
        } else if (slot.Get() != self) {
            eng::Object::Destroy(gameObject());
        } else if (!_enabled) {
            // Found through Instance before this Awake ran: still keep it across loads.
            Keep();
        }
    }

    /// Set once this object is the kept instance; a subclass may test it before unsubscribing in
    /// OnDisable, so a destroyed duplicate leaves the instance's subscriptions alone.
    bool _enabled = false;

    /// The per-run static instance of this class, emptied by the static-state reset.
    static eng::Pinned<T>& Slot() { return SingletonSlot<T>::Get(); }

private:
    void Keep() {
        eng::Object::DontDestroyOnLoad(gameObject());
        _enabled = true;
    }
};

}  // namespace foundation
