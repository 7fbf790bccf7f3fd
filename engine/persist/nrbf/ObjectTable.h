#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Wire.h"

// The reader's first pass: every record of a stream, checked and indexed, not yet built.
namespace eng::nrbf::detail {

using Kind = DecodeErrorKind;

// Thrown inside the reader and turned into a DecodeError at its boundary.
struct Failure {
    DecodeError error;
};

[[noreturn]] inline void Fail(Kind kind, std::string reason, std::size_t offset) {
    throw Failure{DecodeError{kind, std::move(reason), offset}};
}

enum class ObjectKind : std::uint8_t { String, Record, PrimitiveArray, StringArray, RecordArray };

inline std::string_view ObjectKindName(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::String:
            return "a string";
        case ObjectKind::Record:
            return "a record";
        case ObjectKind::PrimitiveArray:
            return "a primitive array";
        case ObjectKind::StringArray:
            return "a string array";
        default:
            return "a record array";
    }
}

// One object of the stream.
struct Object {
    ObjectKind kind;
    wire::PrimitiveCode code = wire::NoPrimitive;  // a primitive array's elements
    bool visiting = false;                         // on the path being built (cycle check)
    std::int32_t id = 0;
    std::uint32_t offset = 0;
    // Record: its class. RecordArray: the element class a class array names (null for an object array).
    const ClassInfo* info = nullptr;
    // Record: its member values; String and RecordArray: their elements. PrimitiveArray and String:
    // offset of the data in the stream.
    std::uint32_t first = 0;
    std::uint32_t count = 0;  // values, or bytes of a string
    std::int32_t length = 0;  // array length
};

// A member value or array element.
struct Value {
    enum Tag : std::uint8_t { Null, Nulls, Reference, Primitive };
    Tag tag = Null;
    std::int32_t number = 0;  // Reference: the id; Nulls: the run length
    std::uint32_t offset = 0;
    std::uint64_t bits = 0;  // Primitive: the raw little-endian value
};

// The objects of a stream by id, with their member values and elements.
struct ObjectTable {
    std::span<const std::uint8_t> data;
    std::vector<Object> objects;
    std::vector<Value> values;
    std::unordered_map<std::int32_t, std::uint32_t> ids;  // object id -> index in objects
    std::int32_t rootId = 0;

    // Reads and checks every record against the registry: layouts, lengths, limits, record kinds, ids
    // given twice or not positive where they must be, references to no object, the end record. Kinds
    // and cycles of what references reach are checked while building. Throws Failure.
    static ObjectTable Read(std::span<const std::uint8_t> data, const DecodeLimits& limits);
};

}  // namespace eng::nrbf::detail
