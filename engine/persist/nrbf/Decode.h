#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/persist/nrbf/AnyRecord.h"

namespace eng::nrbf {

enum class DecodeErrorKind {
    Truncated,          // the data ends early, or the end record is missing
    NotThisFormat,      // no binary record stream header
    Corrupt,            // malformed, unknown or misplaced records, bad values or references
    OtherLibrary,       // a library other than the record classes' one
    UnregisteredClass,  // a class name nobody registered
    ShapeMismatch,      // a registered class with other members, member order or member types
    LimitExceeded,      // a size, length, count or depth over the reader's limits
};

// "truncated", "not this format", "corrupt", "another library", "unregistered class",
// "member mismatch" or "limit exceeded".
std::string_view DecodeErrorKindName(DecodeErrorKind kind);

struct DecodeError {
    DecodeErrorKind kind = DecodeErrorKind::Corrupt;
    std::string reason;
    std::size_t offset = 0;  // of the byte where the problem was found

    // "<reason> (<kind>) at byte <offset>".
    std::string ToString() const;
};

// What the reader accepts at most. Nothing is allocated from a count that was not checked first.
struct DecodeLimits {
    std::size_t maxBytes = 1 << 20;           // the whole stream
    std::size_t maxStringBytes = 64 << 10;    // one text (strings, class and member names)
    std::int32_t maxArrayLength = 1'000'000;  // and a primitive array never longer than the bytes left
    int maxDepth = 16;                        // records and arrays nested in each other
    std::int32_t maxObjects = 100'000;        // records, arrays and strings in the stream
    std::size_t maxDecodedBytes = 256 << 20;  // the built values, a record referenced twice counted twice
    // The built values are also bounded by the input: at most this many times its size, or
    // minDecodedBytes when that is larger, so a small file never makes a large allocation however often
    // it refers to one object.
    std::size_t decodedBytesPerInputByte = 64;
    std::size_t minDecodedBytes = 1 << 20;
};

struct DecodeResult {
    std::optional<AnyRecord> record;
    DecodeError error;  // when there is no record

    explicit operator bool() const { return record.has_value(); }
};

// Reads one record graph. The reader is closed: it only builds registered classes, whose names,
// member names, order and types must match the stream exactly; it never makes a type the stream
// names. It accepts every layout the format allows for these shapes (class records with or without
// metadata, objects inline or by reference in either direction, the three null forms, object or class
// arrays of records, shared strings) and rejects anything else, with the kind, reason and offset. A
// record referenced twice decodes to two equal values.
DecodeResult Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits = {});

}  // namespace eng::nrbf
