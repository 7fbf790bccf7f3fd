#pragma once

#include <string>

#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"

namespace eng::nrbf {

// A canonical text form of a record, one line per value, for comparing records across programs:
//   record WorldMapProgress
//   CurrentLives = int32 3
//   Scenes = array 2
//   Scenes[0] = record WorldMapScene
//   Scenes[0].SceneName = string "Level 1"
//   Scenes[0].CollectedStars = null
//   Scenes[1] = null
// Integers in decimal, floats as their bits in hex (`single 0x7FC00000`), Booleans `true`/`false`,
// strings quoted with `\"`, `\\` and `\uXXXX` (UTF-16 units) for everything outside printable ASCII.
// Every line ends in "\n".
std::string DumpObject(const ClassInfo& info, const void* object);

inline std::string Dump(const AnyRecord& record) { return DumpObject(record.classInfo(), record.object()); }

template <Record T>
std::string Dump(const T& record) {
    return DumpObject(ClassInfoOf<T>(), &record);
}

}  // namespace eng::nrbf
