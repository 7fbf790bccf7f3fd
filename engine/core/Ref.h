#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace eng {

class Object;

namespace detail {

// One slot of the live object table. A free slot has id 0.
struct TableEntry {
    int id = 0;
    Object* object = nullptr;
};

// The current engine's table, read by every handle. Kept in one place so a lookup is two loads and a compare.
struct TableView {
    TableEntry* entries = nullptr;
    std::uint32_t size = 0;
};
extern TableView g_table;

inline Object* LookupObject(int id, std::uint32_t slot) {
    if (id == 0 || slot >= g_table.size) return nullptr;
    const TableEntry& entry = g_table.entries[slot];
    return entry.id == id ? entry.object : nullptr;
}

[[noreturn]] void ThrowUnsetReference();
[[noreturn]] void ThrowDestroyedReference(int id);
[[noreturn]] void ThrowInvalidRefCast(int id, const char* target);

int IdOf(const Object* object);
std::uint32_t SlotOf(const Object* object);

// Keeps a destroyed object's memory while pins exist; knows when the engine itself is gone.
struct PinAnchor {
    Object* object = nullptr;  // null once the engine freed everything
};
std::shared_ptr<PinAnchor> AcquirePin(Object* object);
void ReleasePin(const std::shared_ptr<PinAnchor>& anchor);
bool IsDestroyedObject(const Object* object);

// What a cross-cast from an Object with one virtual table pointer gave: whether it found the interface,
// and how far from the object it lies.
struct CrossCastEntry {
    const void* vtable = nullptr;
    std::ptrdiff_t offset = 0;
    bool found = false;
};

// The interface T of `object`. The object's virtual table pointer fixes its layout (the type being
// built, or the one whose parts are being destroyed, and where the Object part lies in it), so the
// dynamic cast is made once per table pointer and its offset reused: handles to interfaces are read
// every frame, where a cross-cast costs a walk of the type's bases.
template <class T>
T* CrossCastFromObject(Object* object) {
    static thread_local CrossCastEntry cache[8];
    const void* vtable = nullptr;
    std::memcpy(&vtable, static_cast<const void*>(object), sizeof vtable);
    CrossCastEntry& entry = cache[(reinterpret_cast<std::uintptr_t>(vtable) >> 4) & 7];
    if (entry.vtable == vtable) {
        if (!entry.found) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(object) + entry.offset);
    }
    T* cast = dynamic_cast<T*>(object);
    entry.vtable = vtable;
    entry.found = cast != nullptr;
    entry.offset = cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(object) : 0;
    return cast;
}

template <class T>
T* CastFromObject(Object* object) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return static_cast<T*>(object);
    } else {
        return CrossCastFromObject<T>(object);
    }
}

template <class T>
Object* CastToObject(T* pointer) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return pointer;
    } else {
        return dynamic_cast<Object*>(pointer);
    }
}

}  // namespace detail

/// A weak handle to an engine object: {instance id, table slot}, 8 bytes, trivially copyable.
/// Reads as null when never set or once the object is destroyed; `->` then raises
/// NullReferenceError (unset) or MissingReferenceError (destroyed). T may be incomplete where the
/// handle is only stored or compared, and may be an interface the object implements.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* pointer) {  // NOLINT: implicit like a pointer
        if (pointer != nullptr) {
            Object* object = detail::CastToObject(pointer);
            if (object != nullptr) {
                _id = detail::IdOf(object);
                _slot = detail::SlotOf(object);
            }
        }
    }
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Ref(const Ref<U>& other)
        : _id(other.id()), _slot(other.slot()) {}

    /// The object, or nullptr when unset or destroyed.
    T* Get() const {
        Object* object = detail::LookupObject(_id, _slot);
        return object != nullptr ? detail::CastFromObject<T>(object) : nullptr;
    }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    /// Set at some time, whether or not the object still lives.
    bool IsSet() const { return _id != 0; }
    bool IsAlive() const { return detail::LookupObject(_id, _slot) != nullptr; }
    explicit operator bool() const { return IsAlive(); }

    int id() const { return _id; }
    std::uint32_t slot() const { return _slot; }

    /// Identity: the same object (two dead handles are equal: both read as null).
    template <class U>
    bool operator==(const Ref<U>& other) const {
        const bool alive = IsAlive();
        if (alive != other.IsAlive()) return false;
        return !alive || _id == other.id();
    }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool operator==(const T* pointer) const { return Get() == pointer; }

    /// Same instance id, dead or alive.
    template <class U>
    bool SameObject(const Ref<U>& other) const {
        return _id == other.id();
    }

    /// Internal: a handle from raw parts.
    static Ref FromParts(int id, std::uint32_t slot) {
        Ref ref;
        ref._id = id;
        ref._slot = slot;
        return ref;
    }

private:
    T& Checked() const {
        if (_id == 0) detail::ThrowUnsetReference();
        Object* object = detail::LookupObject(_id, _slot);
        if (object == nullptr) detail::ThrowDestroyedReference(_id);
        T* pointer = detail::CastFromObject<T>(object);
        if (pointer == nullptr) detail::ThrowDestroyedReference(_id);
        return *pointer;
    }

    int _id = 0;
    std::uint32_t _slot = 0;
};

/// A handle that also keeps the object's memory after destruction, until the last pin goes.
/// Reads as null once destroyed, yet `->` still reaches the object: plain fields and methods work,
/// while engine members of a destroyed object raise MissingReferenceError. Once the engine is gone,
/// reads as unset and never touches freed memory.
template <class T>
class Pinned {
public:
    Pinned() = default;
    Pinned(std::nullptr_t) {}
    Pinned(const Ref<T>& ref) { Pin(ref.Get()); }  // NOLINT: implicit from a handle
    Pinned(T* pointer) { Pin(pointer); }           // NOLINT
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_convertible_v<U*, T*>) Pinned(const Pinned<U>& other) {
        Pin(other.pointerUnchecked());
    }
    Pinned(const Pinned& other) { Pin(other.pointerUnchecked()); }
    Pinned(Pinned&& other) noexcept
        : _anchor(std::move(other._anchor)), _pointer(other._pointer), _id(other._id) {
        other._pointer = nullptr;
        other._id = 0;
    }
    Pinned& operator=(Pinned other) noexcept {
        std::swap(_anchor, other._anchor);
        std::swap(_pointer, other._pointer);
        std::swap(_id, other._id);
        return *this;
    }
    ~Pinned() { Unpin(); }

    /// The object while it lives, else nullptr (use `->` to reach a destroyed pinned object).
    T* Get() const { return IsAlive() ? _pointer : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    bool IsSet() const { return _id != 0 && EngineAlive(); }
    bool IsAlive() const {
        return _pointer != nullptr && EngineAlive() &&
               !detail::IsDestroyedObject(detail::CastToObject(_pointer));
    }
    explicit operator bool() const { return IsAlive(); }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    template <class U>
    bool operator==(const Pinned<U>& other) const {
        return IsAlive() == other.IsAlive() && (!IsAlive() || _id == other.id());
    }
    int id() const { return _id; }

    /// A plain handle to the same object (null once destroyed).
    Ref<T> ref() const { return IsAlive() ? Ref<T>(_pointer) : Ref<T>::FromParts(_id, 0xFFFFFFFFu); }
    operator Ref<T>() const { return ref(); }  // NOLINT

    /// Internal: the pointer without checks (may be destroyed, never freed while pinned).
    T* pointerUnchecked() const { return EngineAlive() ? _pointer : nullptr; }

private:
    bool EngineAlive() const { return _anchor != nullptr && _anchor->object != nullptr; }
    void Pin(T* pointer) {
        if (pointer == nullptr) return;
        Object* object = detail::CastToObject(pointer);
        if (object == nullptr) return;
        _anchor = detail::AcquirePin(object);
        if (_anchor == nullptr) return;
        _pointer = pointer;
        _id = detail::IdOf(object);
    }
    void Unpin() {
        if (_anchor != nullptr) detail::ReleasePin(_anchor);
        _anchor.reset();
        _pointer = nullptr;
        _id = 0;
    }
    T& Checked() const {
        if (_pointer == nullptr || !EngineAlive()) detail::ThrowUnsetReference();
        return *_pointer;
    }

    std::shared_ptr<detail::PinAnchor> _anchor;
    T* _pointer = nullptr;
    int _id = 0;
};

/// Checked downcast or cross-cast: raises InvalidCastError when the live object is not a T;
/// an unset or dead handle gives an unset/dead handle of T.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& ref) {
    U* pointer = ref.Get();
    if (pointer == nullptr) return Ref<T>::FromParts(ref.id(), ref.slot());
    T* cast = dynamic_cast<T*>(pointer);
    if (cast == nullptr) detail::ThrowInvalidRefCast(ref.id(), typeid(T).name());
    return Ref<T>(cast);
}

/// Non-throwing cast: an unset handle when the object is not a T (or is gone).
template <class T, class U>
Ref<T> RefTryCast(const Ref<U>& ref) {
    U* pointer = ref.Get();
    if (pointer == nullptr) return {};
    return Ref<T>(dynamic_cast<T*>(pointer));
}

/// A handle to an object the caller holds by reference (typically `RefTo(*this)`).
template <class T>
Ref<T> RefTo(T& object) {
    return Ref<T>(&object);
}

}  // namespace eng

template <class T>
struct std::hash<eng::Ref<T>> {
    std::size_t operator()(const eng::Ref<T>& ref) const noexcept { return std::hash<int>{}(ref.id()); }
};
