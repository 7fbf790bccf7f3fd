#pragma once

#include <cstdint>
#include <vector>

#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"

namespace eng::nrbf {

// The bytes of the record's object graph in the binary record format, laid out as the reference
// formatter lays out the same values:
// - a header (root id 1), then the library record (id 2) before the first class record;
// - ids 3, 4, ... in the order objects are first met: an array or nested record when the member or
//   element referring to it is written, a string when it is written inline;
// - a class's first object carries its member names and types, later objects refer to it;
// - arrays and nested records follow the object referring to them, in first-reference order;
// - equal strings in one graph are written once and referred to afterwards;
// - runs of null array elements are written as one null record.
std::vector<std::uint8_t> EncodeObject(const ClassInfo& info, const void* object);

template <Record T>
std::vector<std::uint8_t> Encode(const T& record) {
    return EncodeObject(ClassInfoOf<T>(), &record);
}

inline std::vector<std::uint8_t> Encode(const AnyRecord& record) {
    return EncodeObject(record.classInfo(), record.object());
}

}  // namespace eng::nrbf
