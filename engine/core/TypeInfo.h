#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace eng {

class Object;
class FieldCopier;

/// Messages the engine sends to behaviours. A type's mask says which ones it overrides, so only
/// overriding components enter the dispatch lists.
enum class Message : std::uint8_t {
    Awake,
    OnEnable,
    Start,
    FixedUpdate,
    Update,
    LateUpdate,
    OnDisable,
    OnDestroy,
    OnApplicationQuit,
    OnApplicationPause,
    OnApplicationFocus,
    OnBecameVisible,
    OnBecameInvisible,
    OnTriggerEnter2D,
    OnTriggerStay2D,
    OnTriggerExit2D,
    OnCollisionEnter2D,
    OnCollisionStay2D,
    OnCollisionExit2D,
    OnTriggerEnter,
    OnTriggerStay,
    OnTriggerExit,
    OnCollisionEnter,
    OnCollisionStay,
    OnCollisionExit,
    OnMouseDown,
    OnMouseUp,
    OnMouseUpAsButton,
    OnMouseEnter,
    OnMouseExit,
    OnMouseOver,
    OnMouseDrag,
    OnGUI,
    OnDrawGizmos,
    OnDrawGizmosSelected,
    OnValidate,
    Reset,
    OnTransformParentChanged,
    OnTransformChildrenChanged,
    OnAnimatorIK,
    OnAnimatorMove,
    OnPreCull,
    OnPreRender,
    OnPostRender,
    OnRenderObject,
    OnWillRenderObject,
    OnRenderImage,
    OnRectTransformDimensionsChange,
    OnCanvasGroupChanged,
    OnBeforeSerialize,
    OnAfterDeserialize,
    Count
};
static_assert(static_cast<int>(Message::Count) <= 64, "the message mask is 64 bits");

constexpr std::uint64_t MessageBit(Message m) { return std::uint64_t{1} << static_cast<int>(m); }

/// The argument of a message sent by name. `object` is set when the value is a handle, so a handler
/// taking a handle to a base class can accept a handle to a derived one.
struct MessageArg {
    std::any value;
    Object* object = nullptr;
    bool isHandle = false;
};

/// One method callable by name, from a class's ENG_MESSAGES list.
struct MessageHandler {
    std::string name;
    int arity = 0;                              // 0 or 1
    const std::type_info* parameter = nullptr;  // decayed parameter type, null for arity 0
    bool returnsRoutine = false;                // started as a coroutine by name
    // The name's first and last 8 characters (the type record sets them): a name of 8 to 16
    // characters equals another of its length when both words do.
    std::uint64_t nameHead = 0;
    std::uint64_t nameTail = 0;
    // Calls the method; returns false (and sets *error) when the argument does not suit it.
    bool (*invoke)(Object& target, const MessageArg* arg, void* result, std::string* error) = nullptr;
};

/// Execution order of a component type: lower runs first for every engine callback and batch.
struct ExecOrder {
    int value = 0;
    constexpr explicit ExecOrder(int v) : value(v) {}
};

/// Run-time description of an engine object type, built lazily on first use.
class TypeInfo {
public:
    using Factory = Object* (*)();
    using CopyFields = void (*)(Object& destination, const Object& source, FieldCopier& copier);

    struct Init {
        const char* name = "";
        const TypeInfo* base = nullptr;
        int execOrder = 0;
        std::uint64_t messages = 0;
        bool disallowMultiple = false;
        Factory factory = nullptr;
        CopyFields copyFields = nullptr;
        const std::type_info* cppType = nullptr;
        std::vector<const TypeInfo*> required;
        std::vector<MessageHandler> handlers;
    };
    explicit TypeInfo(Init init);
    // The chain of bases and the inherited handlers point at other records: a record stays where it
    // was built (a function-local static).
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;

    const std::string& name() const { return _name; }
    const TypeInfo* base() const { return _base; }
    int execOrder() const { return _execOrder; }
    std::uint64_t messages() const { return _messages; }
    bool Overrides(Message m) const { return (_messages & MessageBit(m)) != 0; }
    bool disallowMultiple() const { return _disallowMultiple; }
    /// Component types added before this one when missing (its own list, then its bases').
    const std::vector<const TypeInfo*>& required() const { return _required; }
    Factory factory() const { return _factory; }
    CopyFields copyFields() const { return _copyFields; }
    const std::type_info& cppType() const { return *_cppType; }

    /// This type or one of its bases: one look at the chain of bases, kept from the root down.
    bool IsSubclassOf(const TypeInfo& other) const {
        return &other == this || (other._depth < _depth && _bases[other._depth] == &other);
    }
    /// The handler of that name in this class or the nearest base that lists it, or null.
    const MessageHandler* FindMessage(std::string_view name) const {
        if (!_hasHandlers) return nullptr;
        const std::size_t size = name.size();
        if (size - 8 > 8) return FindOddMessage(name);
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, name.data(), 8);
        std::memcpy(&tail, name.data() + size - 8, 8);
        for (const MessageHandler* handler : _listed) {
            if (handler->name.size() == size &&
                ((handler->nameHead ^ head) | (handler->nameTail ^ tail)) == 0)
                return handler;
        }
        return nullptr;
    }
    /// Whether this class or a base lists any method callable by name.
    bool HasMessageHandlers() const { return _hasHandlers; }

    template <class T>
    static const TypeInfo& Of() {
        return T::StaticType();
    }

private:
    // FindMessage for a name shorter than 8 or longer than 16 characters.
    const MessageHandler* FindOddMessage(std::string_view name) const;

    std::string _name;
    const TypeInfo* _base;
    // The bases from Object (index 0) to the direct base; _depth is their number.
    std::vector<const TypeInfo*> _bases;
    std::size_t _depth = 0;
    // This class's handlers, then its bases', nearest base first; an inherited name only where no nearer
    // class lists it.
    std::vector<const MessageHandler*> _listed;
    bool _hasHandlers = false;
    int _execOrder;
    std::uint64_t _messages;
    bool _disallowMultiple;
    Factory _factory;
    CopyFields _copyFields;
    const std::type_info* _cppType;
    std::vector<const TypeInfo*> _required;
    std::vector<MessageHandler> _handlers;
};

}  // namespace eng
