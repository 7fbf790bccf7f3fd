#pragma once

#include <optional>
#include <string>

#include "engine/persist/AtomicFile.h"
#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/Registry.h"

namespace eng::nrbf {

// Writes the encoded record through AtomicFile into an existing folder: a missing folder raises
// DirectoryNotFoundError, any other failure IOError, and the old file is then left as it was.
void Save(const std::string& path, const AnyRecord& record);

// Registers T on first use.
template <Record T>
void Save(const std::string& path, const T& record) {
    Register<T>();
    AtomicFile::WriteAllBytes(path, Encode(record));
}

// Reads the record file; only registered classes are known, so code that loads untyped registers its
// classes first.
// - A missing folder or file gives no record; nothing is logged or created.
// - A file that cannot be read (permission) raises IOError.
// - A file the reader rejects (truncated, corrupt, not this format, another library, an unregistered
//   class) is bad: one warning names it and the reason, it is renamed to `<file>.bad`, or the first
//   free `<file>.bad.1`, `<file>.bad.2`, ..., so nothing is deleted or replaced, and there is no
//   record. When the rename fails a second warning says so; there is still no record.
std::optional<AnyRecord> Load(const std::string& path, const DecodeLimits& limits = {});

// As the untyped Load, after registering T. A valid record of another class raises InvalidCastError
// and the file is left where it is.
template <Record T>
std::optional<T> Load(const std::string& path) {
    Register<T>();
    std::optional<AnyRecord> record = Load(path);
    if (!record) return std::nullopt;
    return RecordCast<T>(std::move(*record));
}

// The name a bad file at `path` is moved to now: the first of `<path>.bad`, `<path>.bad.1`, ... that
// does not exist.
std::string FreeBadPath(const std::string& path);

}  // namespace eng::nrbf
