#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class Engine;
class FieldCopier;
class TypeInfo;
struct MessageHandler;

/// Editor visibility and saving flags; kept with their values, they never hide objects from finds.
enum class HideFlags : int {
    None = 0,
    HideInHierarchy = 1,
    HideInInspector = 2,
    DontSaveInEditor = 4,
    NotEditable = 8,
    DontSaveInBuild = 16,
    DontUnloadUnusedAsset = 32,
    DontSave = 52,
    HideAndDontSave = 61,
};
constexpr HideFlags operator|(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr HideFlags operator&(HideFlags a, HideFlags b) {
    return static_cast<HideFlags>(static_cast<int>(a) & static_cast<int>(b));
}

/// Base of every engine object: game objects, components and data assets. The engine's object table
/// owns every instance; code outside one call refers to objects through Ref or Pinned only.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// Unique for the run, from 1 up, never reused; kept after destruction.
    int GetInstanceID() const { return _id; }

    virtual const std::string& name() const;
    virtual void SetName(std::string name);
    HideFlags hideFlags() const;
    void SetHideFlags(HideFlags flags);

    virtual const TypeInfo& GetType() const = 0;
    static const TypeInfo& StaticType();
    /// GetType without the virtual call: the record is kept when the engine registers the object.
    const TypeInfo& TypeRecord() const { return _type != nullptr ? *_type : GetType(); }

    // Roots of what the declaration macros generate for every engine class.
    template <class V>
    void VisitFields(V&) {}
    template <class V>
    void VisitFields(V&) const {}
    static void EngCopyFields(Object&, const Object&, FieldCopier&) {}
    static void EngRequired(std::vector<const TypeInfo*>&) {}
    static void EngRegisterMessages(std::vector<MessageHandler>&) {}
    static constexpr bool kEngDisallowMultiple = false;

    /// Marked for destruction at the end of the frame, still alive until then.
    bool IsPendingDestroy() const { return _state == State::PendingDestroy; }
    /// Past the destruction step: handles read null; only pinned memory remains.
    bool IsDestroyed() const { return _state == State::Destroyed; }

    /// Destroys the object at the end of the frame (a game object with its children and components).
    static void Destroy(Ref<Object> object);
    /// Destroys it at the end of the first frame with at least t scaled seconds since the call.
    static void Destroy(Ref<Object> object, float t);
    /// Destroys it now; the memory still waits for the end of the frame.
    static void DestroyImmediate(Ref<Object> object);
    /// Moves a root game object (or a component's root) into the kept scene.
    static void DontDestroyOnLoad(Ref<Object> target);

    /// T (subclasses and interfaces) on active objects of every loaded scene and the kept scene,
    /// disabled components included, objects pending destruction included, in creation order.
    /// Defined in engine/core/Find.h.
    template <class T>
    static Ref<T> FindObjectOfType();
    template <class T>
    static std::vector<Ref<T>> FindObjectsOfType();

protected:
    Object();

    /// Raises MissingReferenceError once the object is destroyed; engine members call it first.
    void CheckAlive() const {
        if (_state == State::Destroyed) [[unlikely]]
            detail::ThrowDestroyedReference(_id);
    }

private:
    friend class Engine;
    friend int detail::IdOf(const Object*);
    friend std::uint32_t detail::SlotOf(const Object*);
    friend std::shared_ptr<detail::PinAnchor> detail::AcquirePin(Object*);
    friend void detail::ReleasePin(const std::shared_ptr<detail::PinAnchor>&);
    friend bool detail::IsDestroyedObject(const Object*);

    enum class State : std::uint8_t { Alive, PendingDestroy, Destroyed };

    int _id = 0;
    std::uint32_t _slot = 0;
    State _state = State::Alive;
    HideFlags _hideFlags = HideFlags::None;
    int _pins = 0;
    const TypeInfo* _type = nullptr;
    std::shared_ptr<detail::PinAnchor> _anchor;
    std::string _name;
};

}  // namespace eng
