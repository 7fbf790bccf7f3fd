#pragma once

#include <cstdint>
#include <string_view>

#include "engine/persist/nrbf/ClassInfo.h"

// Codes of the binary record layout, shared by the writer and the reader.
namespace eng::nrbf::wire {

// The one library every record class belongs to.
inline constexpr std::string_view LibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// The ids the writer gives: the root object, then the library.
inline constexpr std::int32_t RootId = 1;
inline constexpr std::int32_t LibraryId = 2;

enum Record : std::uint8_t {
    SerializedStreamHeader = 0x00,
    ClassWithId = 0x01,
    SystemClassWithMembers = 0x02,
    ClassWithMembers = 0x03,
    SystemClassWithMembersAndTypes = 0x04,
    ClassWithMembersAndTypes = 0x05,
    BinaryObjectString = 0x06,
    BinaryArray = 0x07,
    MemberPrimitiveTyped = 0x08,
    MemberReference = 0x09,
    ObjectNull = 0x0A,
    MessageEnd = 0x0B,
    BinaryLibrary = 0x0C,
    ObjectNullMultiple256 = 0x0D,
    ObjectNullMultiple = 0x0E,
    ArraySinglePrimitive = 0x0F,
    ArraySingleObject = 0x10,
    ArraySingleString = 0x11,
};

enum BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum PrimitiveCode : std::uint8_t {
    NoPrimitive = 0,
    Boolean = 1,
    Double = 6,
    Int32 = 8,
    Int64 = 9,
    Single = 11,
};

// BinaryArray kind of a one-dimensional array with lower bound 0.
inline constexpr std::uint8_t SingleArrayKind = 0;

// The binary type a member of this kind is stored with.
constexpr BinaryType BinaryTypeOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Int32:
        case MemberKind::Int64:
        case MemberKind::Boolean:
        case MemberKind::Single:
        case MemberKind::Double:
            return Primitive;
        case MemberKind::String:
            return String;
        case MemberKind::StringArray:
            return StringArray;
        case MemberKind::RecordArray:
        case MemberKind::Record:
            return Class;
        default:
            return PrimitiveArray;
    }
}

// The primitive code of a primitive member or of a primitive array's elements, else NoPrimitive.
constexpr PrimitiveCode PrimitiveCodeOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Int32:
        case MemberKind::Int32Array:
            return Int32;
        case MemberKind::Int64:
        case MemberKind::Int64Array:
            return Int64;
        case MemberKind::Boolean:
        case MemberKind::BooleanArray:
            return Boolean;
        case MemberKind::Single:
        case MemberKind::SingleArray:
            return Single;
        case MemberKind::Double:
        case MemberKind::DoubleArray:
            return Double;
        default:
            return NoPrimitive;
    }
}

// Bytes of one value of the primitive code.
constexpr std::size_t PrimitiveSize(PrimitiveCode code) {
    switch (code) {
        case Boolean:
            return 1;
        case Int32:
        case Single:
            return 4;
        case Int64:
        case Double:
            return 8;
        default:
            return 0;
    }
}

}  // namespace eng::nrbf::wire
