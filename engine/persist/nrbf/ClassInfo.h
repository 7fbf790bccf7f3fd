#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng::nrbf {

// The C++ form of each member type. Strings, arrays, the elements of string and record arrays, and
// nested records are nullable, and null stays distinct from empty.
using String = std::optional<std::string>;
template <class T>
using Array = std::optional<std::vector<T>>;
using StringArray = Array<String>;
template <class R>
using RecordArray = Array<std::optional<R>>;
template <class R>
using Nested = std::optional<R>;

enum class MemberKind : std::uint8_t {
    Int32,         // std::int32_t
    Int64,         // std::int64_t
    Boolean,       // bool
    Single,        // float
    Double,        // double
    String,        // String
    Int32Array,    // Array<std::int32_t>
    Int64Array,    // Array<std::int64_t>
    BooleanArray,  // Array<bool>
    SingleArray,   // Array<float>
    DoubleArray,   // Array<double>
    StringArray,   // StringArray
    RecordArray,   // RecordArray<R>
    Record,        // Nested<R>
};

struct ClassInfo;

// Type-erased access to a nested record (Nested<R>) or a record array (RecordArray<R>) member.
struct RecordFieldOps {
    // Nested<R>: the record, or null when the member is null.
    const void* (*record)(const void* field);
    // Nested<R>: makes the member hold a default R and returns it.
    void* (*emplaceRecord)(void* field);
    // Nested<R>: makes the member null.
    void (*resetRecord)(void* field);

    // RecordArray<R>: whether the array is non-null, its length, element i (null for a null element).
    bool (*hasArray)(const void* field);
    std::size_t (*size)(const void* field);
    const void* (*element)(const void* field, std::size_t index);
    // RecordArray<R>: makes the member an array of `count` null elements.
    void (*assignNulls)(void* field, std::size_t count);
    // RecordArray<R>: makes element i hold a default R and returns it.
    void* (*emplaceElement)(void* field, std::size_t index);
    // RecordArray<R>: makes the member null.
    void (*resetArray)(void* field);
};

// One member of a record class, in declared order.
struct MemberInfo {
    std::string name;
    MemberKind kind = MemberKind::Int32;
    // The member's field inside an object of the class.
    const void* (*field)(const void* object) = nullptr;
    void* (*mutableField)(void* object) = nullptr;
    // Record and RecordArray: the nested class and access to the member.
    const ClassInfo& (*nestedClass)() = nullptr;
    const RecordFieldOps* recordOps = nullptr;
};

// A record class: its stored name (no namespace), its members, and how to make one. There is one
// ClassInfo per C++ type; its address identifies the class.
struct ClassInfo {
    std::string name;
    std::vector<MemberInfo> members;
    std::size_t size = 0;  // sizeof the C++ type
    // A default object in an any, and the object inside an any made by it.
    std::any (*make)() = nullptr;
    void* (*object)(std::any& value) = nullptr;
    const void* (*constObject)(const std::any& value) = nullptr;
};

// A type declared with ENG_NRBF_RECORD.
template <class T>
concept Record = requires(const T* p) {
    { EngNrbfClassInfo(p) } -> std::same_as<const ClassInfo&>;
};

template <Record T>
const ClassInfo& ClassInfoOf() {
    return EngNrbfClassInfo(static_cast<const T*>(nullptr));
}

namespace detail {

template <class P>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
    using Class = C;
    using Field = F;
};

template <class F>
struct KindOf {
    static constexpr bool supported = false;
};
template <class F, MemberKind K>
struct KindIs {
    static constexpr bool supported = true;
    static constexpr MemberKind kind = K;
};
template <>
struct KindOf<std::int32_t> : KindIs<std::int32_t, MemberKind::Int32> {};
template <>
struct KindOf<std::int64_t> : KindIs<std::int64_t, MemberKind::Int64> {};
template <>
struct KindOf<bool> : KindIs<bool, MemberKind::Boolean> {};
template <>
struct KindOf<float> : KindIs<float, MemberKind::Single> {};
template <>
struct KindOf<double> : KindIs<double, MemberKind::Double> {};
template <>
struct KindOf<String> : KindIs<String, MemberKind::String> {};
template <>
struct KindOf<Array<std::int32_t>> : KindIs<Array<std::int32_t>, MemberKind::Int32Array> {};
template <>
struct KindOf<Array<std::int64_t>> : KindIs<Array<std::int64_t>, MemberKind::Int64Array> {};
template <>
struct KindOf<Array<bool>> : KindIs<Array<bool>, MemberKind::BooleanArray> {};
template <>
struct KindOf<Array<float>> : KindIs<Array<float>, MemberKind::SingleArray> {};
template <>
struct KindOf<Array<double>> : KindIs<Array<double>, MemberKind::DoubleArray> {};
template <>
struct KindOf<StringArray> : KindIs<StringArray, MemberKind::StringArray> {};
template <Record R>
struct KindOf<RecordArray<R>> : KindIs<RecordArray<R>, MemberKind::RecordArray> {
    using Nested = R;
};
template <Record R>
struct KindOf<Nested<R>> : KindIs<Nested<R>, MemberKind::Record> {
    using Nested = R;
};

template <class R>
struct NestedOps {
    using Slot = std::optional<R>;
    using Vector = std::vector<Slot>;
    using Field = std::optional<Vector>;

    static const void* Record(const void* field) {
        const auto& slot = *static_cast<const Slot*>(field);
        return slot ? &*slot : nullptr;
    }
    static void* EmplaceRecord(void* field) { return &static_cast<Slot*>(field)->emplace(); }
    static void ResetRecord(void* field) { static_cast<Slot*>(field)->reset(); }
    static bool HasArray(const void* field) { return static_cast<const Field*>(field)->has_value(); }
    static std::size_t Size(const void* field) { return (*static_cast<const Field*>(field))->size(); }
    static const void* Element(const void* field, std::size_t i) {
        const Slot& slot = (**static_cast<const Field*>(field))[i];
        return slot ? &*slot : nullptr;
    }
    static void AssignNulls(void* field, std::size_t count) { static_cast<Field*>(field)->emplace(count); }
    static void* EmplaceElement(void* field, std::size_t i) {
        return &(**static_cast<Field*>(field))[i].emplace();
    }
    static void ResetArray(void* field) { static_cast<Field*>(field)->reset(); }

    static constexpr RecordFieldOps ops{&Record,  &EmplaceRecord, &ResetRecord,    &HasArray,  &Size,
                                        &Element, &AssignNulls,   &EmplaceElement, &ResetArray};
};

// A member as NRBF_MEMBER names it; the pointer stays a template argument so access needs no state.
template <auto Ptr>
struct MemberDecl {
    const char* name;
};

template <class T, auto Ptr>
MemberInfo MakeMember(const char* name) {
    using Pointer = MemberPointer<decltype(Ptr)>;
    using C = typename Pointer::Class;
    using F = typename Pointer::Field;
    static_assert(std::is_base_of_v<C, T>, "NRBF_MEMBER names a member of another class");
    static_assert(
        KindOf<F>::supported,
        "unsupported member type: use int32/int64/bool/float/double, nrbf::String, nrbf::Array<...>, "
        "nrbf::StringArray, nrbf::RecordArray<R> or nrbf::Nested<R> of a declared record R");
    MemberInfo member;
    member.name = name;
    member.kind = KindOf<F>::kind;
    member.field = [](const void* object) -> const void* {
        return &(static_cast<const C&>(*static_cast<const T*>(object)).*Ptr);
    };
    member.mutableField = [](void* object) -> void* {
        return &(static_cast<C&>(*static_cast<T*>(object)).*Ptr);
    };
    if constexpr (KindOf<F>::kind == MemberKind::Record || KindOf<F>::kind == MemberKind::RecordArray) {
        using R = typename KindOf<F>::Nested;
        member.nestedClass = &ClassInfoOf<R>;
        member.recordOps = &NestedOps<R>::ops;
    }
    return member;
}

template <class T, auto... Ptrs>
ClassInfo MakeClassInfo(std::string_view name, MemberDecl<Ptrs>... members) {
    static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                  "a record is default-constructible and copyable");
    ClassInfo info;
    info.name = std::string(name);
    (info.members.push_back(MakeMember<T, Ptrs>(members.name)), ...);
    info.size = sizeof(T);
    info.make = [] { return std::any(T{}); };
    info.object = [](std::any& value) -> void* { return std::any_cast<T>(&value); };
    info.constObject = [](const std::any& value) -> const void* { return std::any_cast<T>(&value); };
    return info;
}

}  // namespace detail

}  // namespace eng::nrbf

// Declares a record class for the binary record format, at namespace scope in the class's namespace:
//   ENG_NRBF_RECORD(GameSaveRecord, "GameSaveRecord", NRBF_MEMBER("bankedPoints",
//   &GameSaveRecord::bankedPoints),
//                   ...);
// The name is the stored class name (no namespace); members are listed in declared order. The class
// names and member names are part of the stored format.
#define ENG_NRBF_RECORD(Type, Name, ...)                                                  \
    [[maybe_unused]] inline const ::eng::nrbf::ClassInfo& EngNrbfClassInfo(const Type*) { \
        static const ::eng::nrbf::ClassInfo info =                                        \
            ::eng::nrbf::detail::MakeClassInfo<Type>(Name __VA_OPT__(, ) __VA_ARGS__);    \
        return info;                                                                      \
    }                                                                                     \
    static_assert(true, "")

// One member: its stored name and the C++ member it maps to.
#define NRBF_MEMBER(Name, MemberPointer) \
    ::eng::nrbf::detail::MemberDecl<MemberPointer> { Name }
