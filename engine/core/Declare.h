/*
 * Generates the static type description and the field, message and requirement hooks that engine
 * classes carry. The type macro defines Self, Super and StaticType(), which on its first call
 * gathers the hooks into one TypeInfo linked to that of the base. The other macros supply those
 * hooks, and a class that leaves one out uses the version it inherits. Lists of names are walked
 * by a recursive preprocessor loop that applies a small per-item macro to each name.
 */
#pragma once

// Declaration macros for engine classes:
//   ENG_COMPONENT(Type, Base[, eng::ExecOrder(n)])  a MonoBehaviour: type info, factory, message mask
//   ENG_OBJECT(Type, Base) / ENG_ASSET(Type, Base)  other engine objects and data assets
//   ENG_FIELDS(a, b, ...)                            serialised fields (base fields come first)
//   ENG_RECORD_FIELDS(a, b, ...)                     fields of a plain record
//   ENG_MESSAGES(Pick, Hit, ...)                     methods callable by name (0 or 1 parameter)
//   ENG_REQUIRES(TypeA, ...), ENG_DISALLOW_MULTIPLE
// ENG_COMPONENT, ENG_OBJECT and ENG_ASSET end in `private:`, the default access of a class.
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/FieldCopy.h"
#include "engine/core/MessageHandlers.h"
#include "engine/core/TypeInfo.h"

namespace eng {

// A declaration is enough here, because the type is only compared and never used as a complete
// class.
class MonoBehaviour;

namespace detail {

// C is deduced as the class that declares the member, not the one named in the expression. For a
// class that does not redeclare Update, &Self::Update therefore still has the type of the ancestor
// that did. The signature matches non-const members only, and an overloaded name cannot be
// deduced.
template <class C, class R, class... A>
constexpr bool IsMonoBehaviourMember(R (C::*)(A...)) {
    return std::is_same_v<C, MonoBehaviour>;
}

// The traits are checked from outside T, so a non-public default constructor also yields a null
// factory. Component, whose constructor is protected, has none. The object made is a raw new,
// owned by whoever calls the factory.
template <class T>
TypeInfo::Factory FactoryOf() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        return []() -> Object* { return new T(); };
    } else {
        return nullptr;
    }
}

// Chosen when ENG_COMPONENT gets no third argument and its variadic part expands to an empty call.
constexpr int ExecOrderValue() { return 0; }
constexpr int ExecOrderValue(ExecOrder order) { return order.value; }

// "default_" names the field "default": a trailing underscore only dodges a keyword.
const char* FieldName(const char* declared);

}  // namespace detail
}  // namespace eng

#define ENG_PP_PARENS ()
// Each level nests four calls of the one below, so 4 * 4 * 4 = 64 innermost calls each force at
// least one more scan, and each scan can advance the loop by one item. The 51 names in
// ENG_DETAIL_ALL_MESSAGES fit. A list too long for the scans leaves unexpanded macro names in the
// output, which do not compile.
#define ENG_PP_EXPAND(...) ENG_PP_EXPAND3(ENG_PP_EXPAND3(ENG_PP_EXPAND3(ENG_PP_EXPAND3(__VA_ARGS__))))
#define ENG_PP_EXPAND3(...) ENG_PP_EXPAND2(ENG_PP_EXPAND2(ENG_PP_EXPAND2(ENG_PP_EXPAND2(__VA_ARGS__))))
#define ENG_PP_EXPAND2(...) ENG_PP_EXPAND1(ENG_PP_EXPAND1(ENG_PP_EXPAND1(ENG_PP_EXPAND1(__VA_ARGS__))))
#define ENG_PP_EXPAND1(...) __VA_ARGS__
// An empty list expands to nothing, because __VA_OPT__ drops the whole loop.
#define ENG_PP_FOR_EACH(macro, ...) __VA_OPT__(ENG_PP_EXPAND(ENG_PP_FOR_EACH_HELPER(macro, __VA_ARGS__)))
// A macro cannot expand inside itself, so the helper leaves ENG_PP_FOR_EACH_AGAIN apart from its
// parentheses. The two become a call only on the next scan, which brings the helper back for the
// remaining items.
#define ENG_PP_FOR_EACH_HELPER(macro, a1, ...) \
    macro(a1) __VA_OPT__(ENG_PP_FOR_EACH_AGAIN ENG_PP_PARENS(macro, __VA_ARGS__))
#define ENG_PP_FOR_EACH_AGAIN() ENG_PP_FOR_EACH_HELPER

// Sets the bit when any class below MonoBehaviour declares M, so handlers inherited from an
// intermediate class count too. The name must exist both as a member and as a Message enumerator.
#define ENG_DETAIL_DETECT_MESSAGE(M) \
    if (!::eng::detail::IsMonoBehaviourMember(&Self::M)) mask |= ::eng::MessageBit(::eng::Message::M);

// Each name here must be declared in MonoBehaviour, or &Self::M fails to compile for classes that
// lack it.
#define ENG_DETAIL_ALL_MESSAGES                                                                           \
    Awake, OnEnable, Start, FixedUpdate, Update, LateUpdate, OnDisable, OnDestroy, OnApplicationQuit,     \
        OnApplicationPause, OnApplicationFocus, OnBecameVisible, OnBecameInvisible, OnTriggerEnter2D,     \
        OnTriggerStay2D, OnTriggerExit2D, OnCollisionEnter2D, OnCollisionStay2D, OnCollisionExit2D,       \
        OnTriggerEnter, OnTriggerStay, OnTriggerExit, OnCollisionEnter, OnCollisionStay, OnCollisionExit, \
        OnMouseDown, OnMouseUp, OnMouseUpAsButton, OnMouseEnter, OnMouseExit, OnMouseOver, OnMouseDrag,   \
        OnGUI, OnDrawGizmos, OnDrawGizmosSelected, OnValidate, Reset, OnTransformParentChanged,           \
        OnTransformChildrenChanged, OnAnimatorIK, OnAnimatorMove, OnPreCull, OnPreRender, OnPostRender,   \
        OnRenderObject, OnWillRenderObject, OnRenderImage, OnRectTransformDimensionsChange,               \
        OnCanvasGroupChanged, OnBeforeSerialize, OnAfterDeserialize

// Base::StaticType() runs while this info is being built, so the base description is complete
// first. The address comparison keeps a class without its own ENG_MESSAGES from registering the
// inherited handlers a second time. The casts in copyFields are unchecked, so both objects must
// really be of this type or derived from it.
#define ENG_DETAIL_TYPE_INFO(Type, Base, messagesExpr, orderExpr)                                   \
public:                                                                                             \
    using Self = Type;                                                                              \
    using Super = Base;                                                                             \
    static const ::eng::TypeInfo& StaticType() {                                                    \
        static const ::eng::TypeInfo info = [] {                                                    \
            ::eng::TypeInfo::Init init;                                                             \
            init.name = #Type;                                                                      \
            init.base = &Base::StaticType();                                                        \
            init.cppType = &typeid(Type);                                                           \
            init.messages = messagesExpr;                                                           \
            init.execOrder = orderExpr;                                                             \
            init.disallowMultiple = Type::kEngDisallowMultiple;                                     \
            init.factory = ::eng::detail::FactoryOf<Type>();                                        \
            init.copyFields = [](::eng::Object& d, const ::eng::Object& s, ::eng::FieldCopier& c) { \
                Type::EngCopyFields(static_cast<Type&>(d), static_cast<const Type&>(s), c);         \
            };                                                                                      \
            Type::EngRequired(init.required);                                                       \
            if (&Type::EngRegisterMessages != &Base::EngRegisterMessages) {                         \
                Type::EngRegisterMessages(init.handlers);                                           \
            }                                                                                       \
            return ::eng::TypeInfo(std::move(init));                                                \
        }();                                                                                        \
        return info;                                                                                \
    }                                                                                               \
    const ::eng::TypeInfo& GetType() const override { return StaticType(); }

// EngDetectMessages is a member of the class so that &Self::M can also reach handlers that are
// private or protected.
#define ENG_COMPONENT(Type, Base, ...)                                                                      \
    ENG_DETAIL_TYPE_INFO(Type, Base, Type::EngDetectMessages(), ::eng::detail::ExecOrderValue(__VA_ARGS__)) \
    static std::uint64_t EngDetectMessages() {                                                              \
        std::uint64_t mask = 0;                                                                             \
        ENG_PP_FOR_EACH(ENG_DETAIL_DETECT_MESSAGE, ENG_DETAIL_ALL_MESSAGES)                                 \
        return mask;                                                                                        \
    }                                                                                                       \
                                                                                                            \
private:

// Message mask and execution order are both zero, so no life-cycle bits are recorded for these
// types.
#define ENG_OBJECT(Type, Base)             \
    ENG_DETAIL_TYPE_INFO(Type, Base, 0, 0) \
                                           \
private:

#define ENG_ASSET(Type, Base) ENG_OBJECT(Type, Base)

#define ENG_DETAIL_VISIT_FIELD(f) visitor(::eng::detail::FieldName(#f), f);
// The names d, s and c are the parameters of the enclosing copy function and must stay in step
// with it.
#define ENG_DETAIL_COPY_FIELD(f) ::eng::CopyField(d.f, s.f, c);

// Goes after the type macro, because the parameters of EngCopyFields use Self, which would
// otherwise be an alias inherited from the base. In a class that others derive from it must not be
// left private, since derived classes call these members through Super.
#define ENG_FIELDS(...)                                                        \
    template <class V>                                                         \
    void VisitFields(V& visitor) {                                             \
        Super::VisitFields(visitor);                                           \
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, __VA_ARGS__)                   \
    }                                                                          \
    template <class V>                                                         \
    void VisitFields(V& visitor) const {                                       \
        Super::VisitFields(visitor);                                           \
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, __VA_ARGS__)                   \
    }                                                                          \
    static void EngCopyFields(Self& d, const Self& s, ::eng::FieldCopier& c) { \
        Super::EngCopyFields(d, s, c);                                         \
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, __VA_ARGS__)                    \
    }

// A record has no Self or Super, so the copy function deduces its type from the arguments, and
// fields of a base record are not visited or copied.
#define ENG_RECORD_FIELDS(...)                                \
    template <class V>                                        \
    void VisitFields(V& visitor) {                            \
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, __VA_ARGS__)  \
    }                                                         \
    template <class V>                                        \
    void VisitFields(V& visitor) const {                      \
        ENG_PP_FOR_EACH(ENG_DETAIL_VISIT_FIELD, __VA_ARGS__)  \
    }                                                         \
    template <class S, class C>                               \
    static void EngCopyRecordFields(S& d, const S& s, C& c) { \
        ENG_PP_FOR_EACH(ENG_DETAIL_COPY_FIELD, __VA_ARGS__)   \
    }

// The method is a template argument, so each handler is tied to its method at compile time. The
// name is used as written, without the underscore trimming that fields get.
#define ENG_DETAIL_ADD_MESSAGE(m) out.push_back(::eng::detail::MakeMessageHandler<&Self::m>(#m));
// Lists this class's own methods only; unlike fields and requirements, those of Super are not
// added.
#define ENG_MESSAGES(...)                                                      \
    static void EngRegisterMessages(std::vector<::eng::MessageHandler>& out) { \
        ENG_PP_FOR_EACH(ENG_DETAIL_ADD_MESSAGE, __VA_ARGS__)                   \
    }

#define ENG_DETAIL_ADD_REQUIRED(T) out.push_back(&T::StaticType());
// Requirements of the base come first. Each listed type must be complete, and requirements must
// not form a cycle: StaticType() of the first type would be entered again while its static is
// still being initialised.
#define ENG_REQUIRES(...)                                               \
    static void EngRequired(std::vector<const ::eng::TypeInfo*>& out) { \
        Super::EngRequired(out);                                        \
        ENG_PP_FOR_EACH(ENG_DETAIL_ADD_REQUIRED, __VA_ARGS__)           \
    }

// Hides the inherited constant, and classes derived from this one inherit true in turn.
#define ENG_DISALLOW_MULTIPLE static constexpr bool kEngDisallowMultiple = true;
