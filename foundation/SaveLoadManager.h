#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/persist/nrbf/AnyRecord.h"
#include "engine/persist/nrbf/ClassInfo.h"
#include "engine/persist/nrbf/Registry.h"

namespace foundation {

// Stores one record per (folder name, file name) under the persistent data path, in the binary record
// format, and reads and deletes it. It keeps no state; everything runs on the main thread and is done
// when the call returns.
//
// Folder and file names become path components: a name that is not a safe component (empty, absolute,
// holding a separator, "..", NUL or a drive prefix) is refused with an error logged, and nothing is
// read, written or deleted.
class SaveLoadManager {
public:
    // The save folder: persistent data path + base folder + folder name + separator.
    static std::string DetermineSavePath(std::string_view folderName);
    // The file name followed by the save extension.
    static std::string DetermineSaveFileName(std::string_view fileName);

    // Writes the record, creating the save folder with its parents when needed and replacing an
    // earlier record atomically. Registers the record's class, so a later untyped Load knows it. A
    // failure never raises: the old file stays as it was, no temporary file is left, and one error
    // naming the path is logged. A bad file that Load could not move aside is not written over in this
    // run (its warning said so): the save does nothing.
    template <eng::nrbf::Record T>
    static void Save(const T& saveObject, const std::string& fileName, const std::string& folderName) {
        Save(eng::nrbf::AnyRecord(saveObject), fileName, folderName);
    }
    static void Save(const eng::nrbf::AnyRecord& saveObject, const std::string& fileName,
                     const std::string& folderName);

    // The stored record, or none when nothing is saved there: a missing folder or file gives none
    // without a trace. Only registered classes are read, so callers register theirs first. A file the
    // reader rejects (damaged, or naming a class nobody registered) or that cannot be read at all
    // (permission, a device error) also gives none, with one warning naming it and the reason, and is
    // moved aside unchanged as `<file>.bad` (or `.bad.1`, `.bad.2`, ...), so nothing is lost. When it
    // cannot even be moved, the one warning says so, and for the rest of the run the file is neither
    // read again nor written over. Temporary files that killed writers left beside the file are
    // removed first.
    static std::optional<eng::nrbf::AnyRecord> Load(const std::string& fileName,
                                                    const std::string& folderName);

    // As Load, after registering T; a stored record of another class raises InvalidCastError and the
    // file stays where it is.
    template <eng::nrbf::Record T>
    static std::optional<T> Load(const std::string& fileName, const std::string& folderName) {
        eng::nrbf::Register<T>();
        std::optional<eng::nrbf::AnyRecord> record = Load(fileName, folderName);
        if (!record) return std::nullopt;
        return eng::nrbf::RecordCast<T>(std::move(*record));
    }

    // Deletes the record's file. A missing file, or a missing save folder, is nothing to delete.
    static void DeleteSave(const std::string& fileName, const std::string& folderName);

    // Deletes the save folder with everything in it; nothing when it does not exist. Only a folder
    // strictly inside the save base is ever deleted, judged on the resolved path; a link in its place
    // is removed itself and never followed.
    static void DeleteSaveFolder(const std::string& folderName);
};

}  // namespace foundation
